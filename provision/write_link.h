// The line a verified write runs on: the write and its "OK", a pause while the unit restarts, the
// read-back, and a question with a one-line answer. The engine's device link is one; the window
// has its own over the port it shows. Results come back through callbacks from the event loop.
#pragma once

#include <QByteArray>

#include <chrono>
#include <functional>
#include <string>
#include <string_view>

struct ReadBackPolicy;

class WriteLink {
public:
    enum class Expect {
        Reply,     // one line: the first one that Ask's accept takes, else the first non-empty one
        Ok,        // a line "OK" anywhere in the reply; a line "ERROR" fails
        Document,  // a whole configuration document, however many packages it takes
    };
    struct Result {
        bool ok = false;
        std::string bytes;         // the reply line (without its line end) or the document, as received
        std::string error;         // one line, when !ok; never holds a configuration value
        bool portTrouble = false;  // the port failed (took no data, disappeared), not the device
        bool refused = false;      // the device answered "ERROR"
    };
    using Done = std::function<void(Result)>;
    using Accept = std::function<bool(std::string_view line)>;

    virtual ~WriteLink() = default;

    // Sends the bytes and calls done once with the reply or a failure.
    virtual void Exchange(const QByteArray& command, Expect expect, std::chrono::milliseconds timeout, Done done) = 0;
    // The read-back after a restart, as the read-back policy has it; done with the document.
    virtual void ReadBack(const QByteArray& command, const ReadBackPolicy& policy, Done done) = 0;
    // done gets the first line that accept takes (without its line end).
    virtual void Ask(const QByteArray& command, Accept accept, std::chrono::milliseconds timeout, Done done) = 0;
    // Lets time pass while the device restarts, dropping whatever it sends.
    virtual void Pause(std::chrono::milliseconds wait, Done done) = 0;

protected:
    WriteLink() = default;
    WriteLink(const WriteLink&) = delete;
    WriteLink& operator=(const WriteLink&) = delete;
};

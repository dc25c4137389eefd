// The simulated KX9 device's protocol core: command lines in, replies out, each with the time it
// is due. No I/O and no clock of its own, so the program, the in-process twin and the tests drive
// it the same way (the tests with a fake clock).
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kx9sim {

// A point on the caller's monotonic clock, counted from any origin.
using Time = std::chrono::microseconds;

// What the seven "rrpc" queries report. Each reply is one line: "+KEY: value" CR LF.
struct DeviceFacts {
    std::string imei = "861234567890123";  // 15 digits
    std::string csq = "23,0";              // signal strength, bit error rate
    std::string version = "KX9-LA V1.2.7";
    std::string iccid = "89860123456789012345";  // 20 digits
    std::string project = "KX9_DEMO";
    std::string location = "121.473701,31.230416";  // longitude, latitude of the serving cell
    std::string vbatt = "4012mV";
};

struct DeviceOptions {
    DeviceFacts facts;
    std::string factoryDocument;                  // empty: the built-in one
    Time restartTime = std::chrono::seconds(30);  // input ignored after a write was accepted
    std::size_t splitAfter = 0;                   // 0: the configuration reply goes in one piece
    Time splitPause{0};
    int paceBaud = 0;          // 0: output is due at once
    Time unsolicitedEvery{0};  // 0: never speaks unasked
    std::string unsolicitedText = "+CSQ: 23,0";
    bool silent = false;      // answers nothing (unsolicited lines still go)
    bool storeOther = false;  // "OK" to a valid write, but the old document stays
    // After the first accepted write another unit stands on the line: it reports this IMEI and
    // holds its factory document (a unit swapped while the first one restarts). Empty: never.
    std::string swapImei;
    // After the first accepted write the unit answers no query (rrpc,...), only the read command
    // (a unit whose modem stopped answering while it restarted).
    bool queriesMuteAfterWrite = false;
    // Each signal answer moves the CSQ a step up or down (it stays between 8 and 31), as it does
    // while an antenna is turned; the CSQ of facts is where it starts. The demo device's.
    bool csqWanders = false;
    Time writeIdleLimit = std::chrono::seconds(3);  // a write document that stops arriving
    std::size_t commandSizeLimit = 64 * 1024;       // a line or write command longer than this
    // Replies in place of the device's own, by command ("rrpc,getimei", "config,readconfig",
    // "+++", and "config,writeconfig" for a write that is accepted); the command's effect stays.
    // The pieces go one after another with a pause of answerPause between them, so each arrives
    // as a package of its own; the last piece is sent answerRepeat times in all, back to back.
    // For trying hostile units: replies among other lines, control characters, floods.
    std::map<std::string, std::vector<std::string>, std::less<>> answers;
    Time answerPause = std::chrono::milliseconds(100);
    std::size_t answerRepeat = 1;
};

// Feed received bytes with Receive(); fetch what is due with TakeOutput(); NextWakeup() tells
// when TakeOutput() next has something or a timed event (unsolicited line, write time-out) falls.
// Time must not go backwards between calls.
class DeviceCore {
public:
    // Called with every command received, in order: a line without its line end, or the whole
    // write command ("config,writeconfig," and the document as received, accepted or not).
    // Input ignored during a restart is not a command and is not reported.
    using TranscriptHook = std::function<void(std::string_view command)>;

    explicit DeviceCore(DeviceOptions options = {}, Time start = Time{0});

    void Receive(std::string_view bytes, Time now);
    std::string TakeOutput(Time now);
    std::optional<Time> NextWakeup() const;

    // The line went away (port closed): drop partial input and output not yet sent. The stored
    // document and a running restart stay, as they would on a real unit.
    void ResetLine(Time now);

    void SetTranscript(TranscriptHook hook) { transcript_ = std::move(hook); }
    const std::string& Document() const { return document_; }
    bool Restarting(Time now) const { return now < restartUntil_; }

private:
    struct Segment {
        Time start;
        std::string bytes;
        std::size_t sent = 0;
    };

    void RunTimedEvents(Time now);
    void Consume(unsigned char byte, Time now);
    void FinishLine(Time now);
    void FinishWrite(Time now);
    void RejectAndDrain(const std::string& command, Time now);
    void Send(std::string bytes, Time now);
    bool SendAnswer(std::string_view command, Time now);
    void SendConfigReply(Time now);
    void WanderCsq();
    void Record(std::string_view command) const;
    Time ByteDue(const Segment& segment, std::size_t index) const;
    Time SegmentEnd(const Segment& segment) const;

    DeviceOptions options_;
    std::string factory_;
    std::string document_;
    TranscriptHook transcript_;

    // Input state.
    std::string line_;
    bool inWrite_ = false;
    int depth_ = 0;  // brace depth of the write document, outside strings
    bool inString_ = false;
    bool escaped_ = false;
    bool gbkTrail_ = false;  // the next byte completes a two-byte character
    Time lastReceived_{0};
    bool draining_ = false;  // dropping the rest of a burst after a rejected write
    Time restartUntil_{0};
    bool written_ = false;  // a write was accepted

    // Output state.
    std::deque<Segment> output_;
    Time lineFree_{0};  // when the last scheduled byte is out
    Time nextUnsolicited_{0};
    std::uint32_t wander_ = 1;  // the signal's pseudo-random walk
};

// The device default: a plausible configuration in the tool's own document form, GBK texts.
const std::string& BuiltInFactoryDocument();

// True when the document is what the device accepts: JSON once its GBK texts are read as
// characters and raw CR, LF and TAB inside strings are taken as escaped. A lone high byte, a
// control character, an unescaped quote or anything after the closing brace makes it invalid.
bool IsAcceptableDocument(std::string_view document);

// A configuration file's content (the write command or a bare document; surrounding white space
// ignored) to the document it carries. nullopt when it carries no acceptable document.
std::optional<std::string> DocumentFromFile(std::string_view content);

}  // namespace kx9sim

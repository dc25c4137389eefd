// One device on one port for kx9ctl: the serial component, the reply routing the window uses
// (whole packages, documents joined across packages), and one wait for a reply at a time.
// Lives on the thread of the event loop; results come back through callbacks run by that loop.
#pragma once

#include "cli/port_options.h"
#include "link/reply_router.h"
#include "link/serial_component.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

class DeviceLink : public QObject {
    Q_OBJECT
public:
    enum class Expect {
        Reply,     // the reply text of a query, up to its line end
        Ok,        // "OK" (the restart countdown reply); "ERROR" fails
        Document,  // a whole configuration document, however many packages it takes
    };
    struct Result {
        bool ok = false;
        std::string bytes;  // the reply or the document, as received
        std::string error;  // one line, when !ok; never holds a configuration value
    };
    using Done = std::function<void(Result)>;

    // port as given (a system name or a path), with the line settings of options.
    DeviceLink(std::string_view port, const LinkOptions& options, QObject* parent = nullptr);

    const QString& Port() const { return port_; }

    // Opens the port; on failure returns false and sets error (the component's text).
    bool Open(std::string& error);

    // Sends the bytes as they are and calls done once, from the event loop: with the reply, or
    // with a failure (no reply within timeout, "ERROR", a document that stayed incomplete, the
    // port lost). Packages that do not answer the wait (lines the device sends unasked) are passed
    // over. The time the line takes to carry the command and the reply comes on top of timeout:
    // at 9600 baud a document of 4 KB takes over 4 s each way.
    void Exchange(const QByteArray& command, Expect expect, std::chrono::milliseconds timeout, Done done);

    // As Exchange, but the command goes again every `every` while no document is arriving: for a
    // device that ignores its line until it has restarted.
    void ExchangeRepeating(const QByteArray& command, Expect expect, std::chrono::milliseconds timeout,
                           std::chrono::milliseconds every, Done done);

    // As Exchange with Expect::Reply, but done gets the first whole line that accept takes (without
    // its line end); lines it does not take (sent unasked, an echo) are passed over.
    void Ask(const QByteArray& command, std::function<bool(std::string_view line)> accept,
             std::chrono::milliseconds timeout, Done done);

    // Lets time pass while the device restarts, dropping whatever it sends; done fails only when
    // the port is lost meanwhile.
    void Pause(std::chrono::milliseconds wait, Done done);

private:
    void OnPackage();
    void Route(const ReplyOutcome& outcome, unsigned generation);
    void ArmRouterTimer();
    void Finish(Result result);
    bool TakeAcceptedLine(bool atEnd);
    void FailSoon(std::string error);

    QString port_;
    std::chrono::microseconds byteTime_;
    TYbCommDevice device_;
    ReplyRouter router_;
    QTimer waitTimer_;    // the reply time-out, or the pause
    QTimer routerTimer_;  // gives up a document that stopped arriving
    QTimer repeatTimer_;  // ExchangeRepeating: sends the command again
    QByteArray repeated_;
    enum class Mode { Idle, Waiting, Pausing } mode_ = Mode::Idle;
    Expect expect_ = Expect::Reply;
    Done done_;
    std::function<bool(std::string_view)> accept_;  // Ask: the line that answers
    std::string reply_;
    std::string timeoutText_;
    unsigned generation_ = 0;  // bumped by every Finish: actions of an older wait are dropped
    bool lost_ = false;
};

// Runs one exchange to its end in a local event loop.
DeviceLink::Result ExchangeAndWait(DeviceLink& link, const QByteArray& command, DeviceLink::Expect expect,
                                   std::chrono::milliseconds timeout);

// "5 s", "0.5 s".
std::string SecondsText(std::chrono::milliseconds ms);

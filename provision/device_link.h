// One device on one port for kx9ctl: the serial component, the reply routing the window uses
// (whole packages, documents joined across packages), and one wait for a reply at a time.
// Lives on the thread of the event loop; results come back through callbacks run by that loop.
//
// Every wait is bounded. The device must start answering within the time-out (plus the line time
// of the command); an answer that is still arriving then is waited for while its bytes keep
// coming, but never longer than the time-out plus the line time of 64 KiB, so a device that
// trickles an endless reply cannot hold a command.
#pragma once

#include "provision/link_options.h"
#include "provision/read_back_policy.h"
#include "provision/write_link.h"
#include "link/device_query.h"
#include "link/reply_router.h"
#include "link/serial_component.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <chrono>
#include <functional>
#include <string>

class DeviceLink : public QObject, public WriteLink {
    Q_OBJECT
public:
    // The longest reply a wait takes in, in line time: the device refuses longer documents.
    static constexpr std::size_t kMaxReplyBytes = 64 * 1024;

    // port as given (a system name or a path), with the line settings of options.
    DeviceLink(std::string_view port, const LinkOptions& options, QObject* parent = nullptr);

    const QString& Port() const { return port_; }

    // Opens the port; on failure returns false and sets error (the component's text).
    bool Open(std::string& error);

    // Sends the bytes as they are and calls done once, from the event loop: with the reply, or
    // with a failure (no reply, "ERROR", a document that stayed incomplete, a reply that does not
    // end, the port lost). Lines that do not answer the wait (sent unasked) are passed over.
    void Exchange(const QByteArray& command, Expect expect, std::chrono::milliseconds timeout, Done done) override;

    // The read-back after a restart, as the read-back policy has it: the read command now, and
    // again whenever policy.retryAfter passed without a byte (a document arriving is waited
    // for), none after policy.readFor; done with the document or a failure. For a unit that
    // ignores its line until it has restarted.
    void ReadBack(const QByteArray& command, const ReadBackPolicy& policy, Done done) override;

    // As Exchange with Expect::Reply, but done gets the first line that accept takes (without its
    // line end); lines it does not take (sent unasked, an echo) are passed over. The line taken
    // must be printable text of at most kMaxAnswerBytes, and no line may grow past that: the
    // device failed otherwise ("not a reply").
    void Ask(const QByteArray& command, Accept accept, std::chrono::milliseconds timeout, Done done) override;

    // Lets time pass while the device restarts, dropping whatever it sends; done fails only when
    // the port is lost meanwhile.
    void Pause(std::chrono::milliseconds wait, Done done) override;

private:
    void Start(const QByteArray& command, Expect expect, std::chrono::milliseconds timeout, Done done);
    void OnPackage();
    void OnReplyDue();
    void Route(const ReplyOutcome& outcome, unsigned generation);
    void TakeText(std::string_view text);
    void TakeLine(std::string_view line);
    void TakePendingLine();
    void ArmRouterTimer();
    bool LineBusy() const;
    void Finish(Result result);
    void FailSoon(std::string error);

    QString port_;
    std::chrono::microseconds byteTime_;
    TYbCommDevice device_;
    ReplyRouter router_;
    QTimer replyTimer_;   // the reply time-out, or the pause
    QTimer limitTimer_;   // the latest end of the wait, however busy the line
    QTimer routerTimer_;  // gives up a document that stopped arriving
    QTimer repeatTimer_;  // ReadBack: asks the schedule whether the command goes again
    QByteArray repeated_;
    ReadBackSchedule schedule_;
    enum class Mode { Idle, Waiting, Pausing } mode_ = Mode::Idle;
    Expect expect_ = Expect::Reply;
    Accept accept_;
    Done done_;
    std::string line_;       // the line being received (Reply, Ok)
    bool skipLine_ = false;  // the line being received grew too long to answer (Ok)
    std::string timeoutText_;
    std::string limitText_;
    unsigned generation_ = 0;  // bumped by every Finish: actions of an older wait are dropped
    bool lost_ = false;
};

// Runs one exchange to its end in a local event loop.
DeviceLink::Result ExchangeAndWait(DeviceLink& link, const QByteArray& command, DeviceLink::Expect expect,
                                   std::chrono::milliseconds timeout);

// Sends the query's command and waits for the line that answers it (QueryAnswerValue); the
// result's bytes are that line.
DeviceLink::Result QueryAndWait(DeviceLink& link, DeviceQuery query, std::chrono::milliseconds timeout);

// The command line for a command word: the text and CR LF.
QByteArray CommandLine(std::string_view command);

// "5 s", "0.5 s".
std::string SecondsText(std::chrono::milliseconds ms);

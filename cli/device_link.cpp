/*
 * Sends a command over a serial port and turns the packages that come back into one call of done.
 * Exchange starts a wait, OnPackage feeds the packages to router_, and Route picks the action that
 * answers expect_. Timers, a lost port and Route all end a wait through Finish, which puts the
 * object back to Idle before it calls done, so done may start the next request. Open has to come
 * first, and the thread's event loop must run for any result to arrive.
 */
#include "cli/device_link.h"

#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

constexpr const char* kPortLost = "the port disappeared (device unplugged or port removed)";

// Tests the start only: "ERROR\r\n" matches, an ERROR later in the text does not.
bool IsErrorReply(std::string_view text) { return text.starts_with("ERROR"); }

}  // namespace

std::string SecondsText(std::chrono::milliseconds ms)
{
    char text[32];
    // %g drops trailing zeros: 1500 ms gives "1.5 s" and 2000 ms gives "2 s".
    std::snprintf(text, sizeof text, "%g s", double(ms.count()) / 1000.0);
    return text;
}

DeviceLink::DeviceLink(std::string_view port, const LinkOptions& options, QObject* parent)
    : QObject(parent), port_(QString::fromLocal8Bit(port.data(), qsizetype(port.size()))),
      byteTime_(options.ByteTime())
{
    device_.SetPortParams(options.PortParams(port));
    waitTimer_.setSingleShot(true);
    routerTimer_.setSingleShot(true);
    connect(&device_, &TYbCommDevice::OnPackage, this, [this](QObject*, int notifyType) {
        if (notifyType == 1)
            OnPackage();
    });
    // lost_ is never cleared, so each later Exchange or Pause on this object fails too. It is set
    // before Finish, so a request started by done already sees it.
    connect(&device_, &TYbCommDevice::PortLost, this, [this](const QString&) {
        lost_ = true;
        router_.Reset();
        if (mode_ != Mode::Idle)
            Finish({false, {}, kPortLost});
    });
    // The order of the branches matters: a pause ends well, a document under way is left to
    // routerTimer_, and text without a line end gets its chance before the time-out is reported.
    connect(&waitTimer_, &QTimer::timeout, this, [this] {
        if (mode_ == Mode::Pausing)
            Finish({true, {}, {}});
        else if (mode_ == Mode::Waiting && expect_ == Expect::Document && router_.Holding())
            ArmRouterTimer();  // a document is arriving: its own quiet rule decides
        else if (mode_ == Mode::Waiting && expect_ == Expect::Reply && accept_ && TakeAcceptedLine(true))
            return;
        else if (mode_ == Mode::Waiting && expect_ == Expect::Reply && !accept_ && !reply_.empty())
            Finish({true, reply_, {}});  // a reply without a line end is still the reply
        else if (mode_ == Mode::Waiting)
            Finish({false, {}, timeoutText_});
    });
    // Not single-shot, so it fires until Finish stops it. The result of Write is not looked at:
    // the next repeat follows anyway, and waitTimer_ bounds the whole wait.
    connect(&repeatTimer_, &QTimer::timeout, this, [this] {
        if (mode_ == Mode::Waiting && !router_.Holding() && !lost_)
            device_.Write(repeated_);
    });
    connect(&routerTimer_, &QTimer::timeout, this, [this] {
        Route(router_.OnTimer(ReplyRouter::Clock::now()), generation_);
        ArmRouterTimer();
    });
}

bool DeviceLink::Open(std::string& error)
{
    try {
        device_.SetActive(true);
    } catch (const PortError& e) {
        error = e.what();
        return false;
    }
    return true;
}

void DeviceLink::FailSoon(std::string error)
{
    // Never call back from inside the request: the caller may not be waiting yet.
    QMetaObject::invokeMethod(this, [this, error = std::move(error)] { Finish({false, {}, error}); },
                              Qt::QueuedConnection);
}

// Call it only when no wait is running: done_ is overwritten, and the callback of an unfinished
// wait would be lost.
void DeviceLink::Exchange(const QByteArray& command, Expect expect, std::chrono::milliseconds timeout, Done done)
{
    mode_ = Mode::Waiting;
    expect_ = expect;
    done_ = std::move(done);
    accept_ = nullptr;
    reply_.clear();
    timeoutText_ = "no reply within " + SecondsText(timeout);
    router_.Reset();  // a piece of an earlier document is no start for this one
    if (lost_ || !device_.Active()) {
        FailSoon(lost_ ? kPortLost : "the port is not open");
        return;
    }
    if (device_.Write(command) != command.size()) {
        FailSoon("the port took no data");
        return;
    }
    // A package reaches us only when it is complete: a document may take up to a whole package
    // of line time, a short reply a few hundred bytes.
    const qsizetype replyBytes = expect == Expect::Document ? TYbCommDevice::PackageSize : 256;
    // With a byteTime_ of 1042 µs, a 6-byte command and 256 reply bytes give 262 * 1042 = 273004
    // µs, rounded up to 274 ms. A timeout of 5000 ms then becomes 5274 ms.
    const auto lineTime =
        std::chrono::ceil<std::chrono::milliseconds>(byteTime_ * (command.size() + replyBytes));
    waitTimer_.start(int(std::min<std::chrono::milliseconds::rep>(timeout.count() + lineTime.count(), INT_MAX)));
}

void DeviceLink::ExchangeRepeating(const QByteArray& command, Expect expect, std::chrono::milliseconds timeout,
                                   std::chrono::milliseconds every, Done done)
{
    Exchange(command, expect, timeout, std::move(done));
    if (mode_ != Mode::Waiting)
        return;
    repeated_ = command;
    repeatTimer_.start(int(every.count()));
}

void DeviceLink::Ask(const QByteArray& command, std::function<bool(std::string_view line)> accept,
                     std::chrono::milliseconds timeout, Done done)
{
    Exchange(command, Expect::Reply, timeout, std::move(done));
    // Set after Exchange, which clears accept_.
    accept_ = std::move(accept);
}

// With reply_ "a\r\nb" and atEnd false, accept_ sees "a" and, if it refuses it, "b" stays in
// reply_ for the next package. With atEnd true "b" is offered as well.
bool DeviceLink::TakeAcceptedLine(bool atEnd)
{
    // Whole lines, and at the end of the wait the unfinished one too.
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = reply_.find('\n', start);
        if (end == std::string::npos && !atEnd)
            break;
        std::string_view line = std::string_view(reply_).substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (line.ends_with('\r'))
            line.remove_suffix(1);
        if (accept_(line)) {
            // line points into reply_, which a request started by done clears; hence the copy, and
            // the return without touching reply_ again.
            Finish({true, std::string(line), {}});
            return true;
        }
        if (end == std::string::npos) {
            start = reply_.size();
            break;
        }
        start = end + 1;
    }
    reply_.erase(0, start);
    return false;
}

// mode_ Pausing makes Route drop every action, and the end of waitTimer_ counts as success.
void DeviceLink::Pause(std::chrono::milliseconds wait, Done done)
{
    mode_ = Mode::Pausing;
    done_ = std::move(done);
    router_.Reset();
    if (lost_) {
        FailSoon(kPortLost);
        return;
    }
    waitTimer_.start(int(wait.count()));
}

void DeviceLink::OnPackage()
{
    const QByteArray package = device_.ReadPackage();
    if (package.isEmpty())
        return;
    // Everything goes through the router, so a document is joined the same way in every mode.
    Route(router_.OnPackage(std::string_view(package.constData(), std::size_t(package.size())),
                            ReplyRouter::Clock::now()),
          generation_);
    ArmRouterTimer();
}

void DeviceLink::ArmRouterTimer()
{
    const auto deadline = router_.Deadline();
    if (!deadline) {
        routerTimer_.stop();
        return;
    }
    // Rounded up so the timer does not fire before the deadline: 1.2 ms left gives 2 ms. A
    // deadline already past gives 0.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ReplyRouter::Clock::now());
    routerTimer_.start(int(std::max<std::chrono::milliseconds::rep>(0, left.count())));
    // While a document arrives the reply time-out no longer applies.
    if (mode_ == Mode::Waiting && expect_ == Expect::Document)
        waitTimer_.stop();
}

void DeviceLink::Route(const ReplyOutcome& outcome, unsigned generation)
{
    for (const ReplyAction& action : outcome.actions) {
        // mode_ alone is not enough: done may have started a new wait inside Finish, so mode_ is
        // Waiting again. The generation, copied at the call, tells the two waits apart.
        if (generation != generation_ || mode_ != Mode::Waiting)
            return;  // the wait ended with an earlier action; the rest answers nothing
        switch (action.kind) {
        case ReplyAction::Kind::Log:
            // Checked before expect_, so ERROR ends a wait of any kind.
            if (IsErrorReply(action.bytes)) {
                Finish({false, {}, "the device answered ERROR"});
            } else if (expect_ == Expect::Reply) {
                reply_ += action.bytes;
                if (accept_)
                    TakeAcceptedLine(false);
                else if (reply_.ends_with('\n'))
                    Finish({true, reply_, {}});
            }
            break;
        case ReplyAction::Kind::RestartCountdown:
            if (expect_ == Expect::Ok)
                Finish({true, "OK", {}});
            break;
        case ReplyAction::Kind::ReadDocument:
            if (expect_ == Expect::Document)
                Finish({true, action.bytes, {}});
            break;
        case ReplyAction::Kind::DocumentIncomplete:
            if (expect_ == Expect::Document)
                Finish({false, {}, std::string(kDocumentIncompleteText)});
            break;
        }
    }
}

// A late timer or queued failure finds mode_ Idle and does nothing, so done runs once. done_ is
// moved out before the call because done may store a new callback there.
void DeviceLink::Finish(Result result)
{
    if (mode_ == Mode::Idle)
        return;
    mode_ = Mode::Idle;
    ++generation_;
    waitTimer_.stop();
    repeatTimer_.stop();
    Done done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(std::move(result));
}

DeviceLink::Result ExchangeAndWait(DeviceLink& link, const QByteArray& command, DeviceLink::Expect expect,
                                   std::chrono::milliseconds timeout)
{
    QEventLoop loop;
    DeviceLink::Result result;
    bool finished = false;
    link.Exchange(command, expect, timeout, [&](DeviceLink::Result r) {
        result = std::move(r);
        finished = true;
        loop.quit();
    });
    // If done already ran inside Exchange, quit came before exec and had no effect, so entering
    // the loop would wait for nothing. The lambda refers to locals, which live until the loop
    // ends.
    if (!finished)
        loop.exec();
    return result;
}

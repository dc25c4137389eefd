#include "provision/device_link.h"

#include "document/redact.h"
#include "document/text_rules.h"
#include "link/text_codec.h"

#include <QEventLoop>
#include <QMetaObject>

#include <algorithm>
#include <climits>
#include <cstdio>

namespace {

using std::chrono::milliseconds;

constexpr const char* kPortLost = "the port disappeared (device unplugged or port removed)";
constexpr const char* kErrorAnswer = "the device answered ERROR";
// How often a read-back asks its schedule.
constexpr int kReadBackTick = 100;

// A document reply that the device refused: its package starts with the word.
bool IsErrorPackage(std::string_view text) { return text.starts_with("ERROR"); }

int TimerMs(milliseconds ms) { return int(std::clamp<milliseconds::rep>(ms.count(), 0, INT_MAX)); }

std::string NotAReply(std::string_view why, std::string_view line)
{
    constexpr std::size_t kShown = 60;
    const std::string shown = RedactCredentials(line);  // whole: a cut piece would hide where a value stands
    std::string text = "not a reply (" + std::string(why) +
                       "): " + EscapeControls(GbkToUtf8(std::string_view(shown).substr(0, kShown)));
    if (shown.size() > kShown)
        text += "...";
    return text;
}

}  // namespace

std::string SecondsText(milliseconds ms)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g s", double(ms.count()) / 1000.0);
    return text;
}

QByteArray CommandLine(std::string_view command) { return ToByteArray(command) + "\r\n"; }

DeviceLink::DeviceLink(std::string_view port, const LinkOptions& options, QObject* parent)
    : QObject(parent), port_(QString::fromLocal8Bit(port.data(), qsizetype(port.size()))), byteTime_(options.ByteTime())
{
    device_.SetPortParams(options.PortParams(port));
    for (QTimer* timer : {&replyTimer_, &limitTimer_, &routerTimer_}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
    }
    connect(&device_, &TYbCommDevice::OnPackage, this, [this](QObject*, int notifyType) {
        if (notifyType == 1)
            OnPackage();
    });
    connect(&device_, &TYbCommDevice::PortLost, this, [this](const QString&) {
        lost_ = true;
        router_.Reset();
        if (mode_ != Mode::Idle)
            Finish({false, {}, kPortLost, true});
    });
    connect(&replyTimer_, &QTimer::timeout, this, [this] { OnReplyDue(); });
    connect(&limitTimer_, &QTimer::timeout, this, [this] {
        if (mode_ == Mode::Waiting)
            Finish({false, {}, limitText_});
    });
    repeatTimer_.setInterval(kReadBackTick);
    connect(&repeatTimer_, &QTimer::timeout, this, [this] {
        if (mode_ != Mode::Waiting || lost_)
            return;
        switch (schedule_.Tick(ReadBackSchedule::Clock::now(), device_.LastDataTime(), router_.Holding())) {
            case ReadBackStep::Wait:
                break;
            case ReadBackStep::SendRead:
                device_.Write(repeated_);
                break;
            case ReadBackStep::GiveUp:
                Finish({false, {}, "no configuration read back within " + SecondsText(schedule_.Policy().readFor)});
                break;
        }
    });
    connect(&routerTimer_, &QTimer::timeout, this, [this] {
        router_.OnData(device_.LastDataTime());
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
    QMetaObject::invokeMethod(
        this,
        [this, error = std::move(error)] {
            Finish({false, {}, error, true});
        },
        Qt::QueuedConnection);
}

void DeviceLink::Exchange(const QByteArray& command, Expect expect, milliseconds timeout, Done done)
{
    accept_ = nullptr;
    Start(command, expect, timeout, std::move(done));
}

void DeviceLink::ReadBack(const QByteArray& command, const ReadBackPolicy& policy, Done done)
{
    // The schedule decides when the wait ends; the limit stays as the last guard.
    Exchange(command, Expect::Document, policy.readFor + policy.retryAfter, std::move(done));
    if (mode_ != Mode::Waiting)
        return;
    replyTimer_.stop();
    repeated_ = command;
    schedule_.SetPolicy(policy);
    schedule_.StartReading(ReadBackSchedule::Clock::now());
    repeatTimer_.start();
}

void DeviceLink::Ask(const QByteArray& command, Accept accept, milliseconds timeout, Done done)
{
    accept_ = std::move(accept);
    Start(command, Expect::Reply, timeout, std::move(done));
}

void DeviceLink::Start(const QByteArray& command, Expect expect, milliseconds timeout, Done done)
{
    mode_ = Mode::Waiting;
    expect_ = expect;
    done_ = std::move(done);
    line_.clear();
    skipLine_ = false;
    router_.Reset();  // a piece of an earlier document is no start for this one
    if (lost_ || !device_.Active()) {
        FailSoon(lost_ ? kPortLost : "the port is not open");
        return;
    }
    if (device_.Write(command) != command.size()) {
        FailSoon("the port took no data");
        return;
    }
    // The command has to go out first; the device then starts its answer within the time-out.
    // A short answer's own line time comes on top; a longer one is waited for while it arrives.
    const auto lineTime = [this](std::size_t bytes) {
        return std::chrono::ceil<milliseconds>(byteTime_ * qint64(bytes));
    };
    const milliseconds replyDue = timeout + lineTime(std::size_t(command.size()) + 256);
    const milliseconds limit = timeout + lineTime(std::size_t(command.size()) + kMaxReplyBytes);
    timeoutText_ = "no reply within " + SecondsText(timeout);
    limitText_ = "the reply did not end within " + SecondsText(limit);
    replyTimer_.start(TimerMs(replyDue));
    limitTimer_.start(TimerMs(limit));
}

void DeviceLink::Pause(milliseconds wait, Done done)
{
    mode_ = Mode::Pausing;
    done_ = std::move(done);
    router_.Reset();
    if (lost_) {
        FailSoon(kPortLost);
        return;
    }
    replyTimer_.start(TimerMs(wait));
}

bool DeviceLink::LineBusy() const
{
    // Bytes still coming: at very slow baud rates a byte alone takes longer than a package pause.
    const auto window = std::max<std::chrono::microseconds>(
        std::chrono::milliseconds(2 * TYbCommDevice::PackageInterval), 3 * byteTime_);
    return ReplyRouter::Clock::now() - device_.LastDataTime() < window;
}

void DeviceLink::OnReplyDue()
{
    if (mode_ == Mode::Pausing) {
        Finish({true, {}, {}});
        return;
    }
    if (mode_ != Mode::Waiting)
        return;
    if (expect_ == Expect::Document && router_.Holding())
        return;  // a document is arriving: its own quiet rule decides
    if (LineBusy()) {
        // Something is arriving right now, perhaps the answer: look again once it pauses.
        replyTimer_.start(2 * TYbCommDevice::PackageInterval);
        return;
    }
    // A last line without its line end is still a line.
    const unsigned generation = generation_;
    TakePendingLine();
    if (generation == generation_ && mode_ == Mode::Waiting)
        Finish({false, {}, timeoutText_});
}

void DeviceLink::OnPackage()
{
    const QByteArray package = device_.ReadPackage();
    if (package.isEmpty())
        return;
    // Everything goes through the router, so a document is joined the same way in every mode.
    router_.OnData(device_.LastDataTime());
    Route(router_.OnPackage(BytesOf(package), ReplyRouter::Clock::now()), generation_);
    ArmRouterTimer();
}

void DeviceLink::ArmRouterTimer()
{
    const auto deadline = router_.Deadline();
    if (!deadline) {
        routerTimer_.stop();
        return;
    }
    const auto left = std::chrono::ceil<milliseconds>(*deadline - ReplyRouter::Clock::now());
    routerTimer_.start(TimerMs(std::max(left, milliseconds(1))));
    // While a document arrives the reply time-out no longer applies.
    if (mode_ == Mode::Waiting && expect_ == Expect::Document)
        replyTimer_.stop();
}

void DeviceLink::Route(const ReplyOutcome& outcome, unsigned generation)
{
    for (const ReplyAction& action : outcome.actions) {
        if (generation != generation_ || mode_ != Mode::Waiting)
            return;  // the wait ended with an earlier action; the rest answers nothing
        switch (action.kind) {
            case ReplyAction::Kind::Log:
                if (expect_ == Expect::Document) {
                    if (IsErrorPackage(action.bytes))
                        Finish({false, {}, kErrorAnswer, false, true});
                } else {
                    TakeText(action.bytes);
                }
                break;
            case ReplyAction::Kind::RestartCountdown:
                break;  // "OK" counts as a line of its own (TakeText)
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

void DeviceLink::TakeText(std::string_view text)
{
    const unsigned generation = generation_;
    for (const char c : text) {
        if (generation != generation_ || mode_ != Mode::Waiting)
            return;
        if (c == '\r' || c == '\n') {
            if (!skipLine_ && !line_.empty())
                TakeLine(line_);
            line_.clear();
            skipLine_ = false;
            continue;
        }
        if (skipLine_)
            continue;
        line_ += c;
        if (line_.size() > kMaxAnswerBytes) {
            if (expect_ == Expect::Reply)
                return Finish({false, {}, NotAReply("a line of over 4 KiB", line_)});
            line_.clear();
            skipLine_ = true;
        }
    }
    // A package ends on a pause: a bare "OK" or "ERROR" without its line end is the whole answer.
    if (expect_ == Expect::Ok && generation == generation_ && mode_ == Mode::Waiting) {
        const std::string_view pending = Trim(line_);
        if (pending == "OK" || IsErrorLine(pending))
            TakePendingLine();
    }
}

void DeviceLink::TakePendingLine()
{
    if (skipLine_ || line_.empty())
        return;
    const std::string line = std::exchange(line_, {});
    TakeLine(line);
}

void DeviceLink::TakeLine(std::string_view line)
{
    if (IsErrorLine(line))
        return Finish({false, {}, kErrorAnswer, false, true});
    if (expect_ == Expect::Ok) {
        if (Trim(line) == "OK")
            Finish({true, "OK", {}});
        return;
    }
    if (accept_ ? !accept_(line) : Trim(line).empty())
        return;
    if (!IsPrintableAnswer(line))
        return Finish({false, {}, NotAReply("control characters", line)});
    Finish({true, std::string(line), {}});
}

void DeviceLink::Finish(Result result)
{
    if (mode_ == Mode::Idle)
        return;
    mode_ = Mode::Idle;
    ++generation_;
    replyTimer_.stop();
    limitTimer_.stop();
    repeatTimer_.stop();
    line_.clear();
    Done done = std::move(done_);
    done_ = nullptr;
    if (done)
        done(std::move(result));
}

namespace {

// Starts an exchange with a callback for its result and runs events until the result is in.
template <typename Start>
DeviceLink::Result Await(Start start)
{
    QEventLoop loop;
    DeviceLink::Result result;
    bool finished = false;
    start([&](DeviceLink::Result r) {
        result = std::move(r);
        finished = true;
        loop.quit();
    });
    if (!finished)
        loop.exec();
    return result;
}

}  // namespace

DeviceLink::Result ExchangeAndWait(DeviceLink& link, const QByteArray& command, DeviceLink::Expect expect,
                                   milliseconds timeout)
{
    return Await([&](DeviceLink::Done done) { link.Exchange(command, expect, timeout, std::move(done)); });
}

DeviceLink::Result QueryAndWait(DeviceLink& link, DeviceQuery query, milliseconds timeout)
{
    return Await([&](DeviceLink::Done done) {
        link.Ask(
            CommandLine(QueryInfo(query).command),
            [query](std::string_view line) { return QueryAnswerValue(query, line).has_value(); }, timeout,
            std::move(done));
    });
}

/*
 * Runs the steps of a verified write one at a time, as a small state machine over the session's
 * port. Each operation goes through Start, which sets the mode and keeps the callback. The
 * session's events then act only in the mode they belong to, and Finish returns to Idle and
 * reports the result. The read-back polls on tick_, while a pause starts its timer only once
 * RestartEnded has come.
 */
#include "editor/session/session_link.h"

#include "link/reply_router.h"

#include <algorithm>
#include <utility>

SessionLink::SessionLink(Line line, int tickMs, QObject* parent) : QObject(parent), line_(std::move(line))
{
    tick_.setInterval(tickMs);
    connect(&tick_, &QTimer::timeout, this, [this] { Tick(); });
    pause_.setSingleShot(true);
    connect(&pause_, &QTimer::timeout, this, [this] {
        if (mode_ == Mode::Pausing)
            Finish({true, {}, {}});
    });
}

void SessionLink::Start(Mode mode, Done done)
{
    // Replaces whatever was awaited: both timers stop and the earlier callback is dropped without
    // being called.
    tick_.stop();
    pause_.stop();
    mode_ = mode;
    done_ = std::move(done);
}

void SessionLink::Send(const QByteArray& bytes, bool awaitsReply)
{
    // False only for the first send after Begin, which runs under the guard's countdown; the
    // exchange clears the flag for the sends that follow.
    const bool own = !std::exchange(first_, false);
    line_.send(bytes, own, awaitsReply);
}

void SessionLink::Exchange(const QByteArray& command, Expect, std::chrono::milliseconds, Done done)
{
    Start(Mode::AwaitingOk, std::move(done));
    Send(command, true);
}

void SessionLink::Ask(const QByteArray& command, Accept accept, std::chrono::milliseconds, Done done)
{
    Start(Mode::Asking, std::move(done));
    accept_ = std::move(accept);
    // first_ is read before Send clears it, so a question counts as awaiting a reply only when it
    // is the first command.
    Send(command, first_);
}

void SessionLink::Pause(std::chrono::milliseconds wait, Done done)
{
    Start(Mode::Pausing, std::move(done));
    pauseEnd_ = Clock::now() + wait;
    restartEnded_ = false;
}

void SessionLink::ReadBack(const QByteArray& command, const ReadBackPolicy& policy, Done done)
{
    Start(Mode::Reading, std::move(done));
    repeated_ = command;
    schedule_.SetPolicy(policy);
    schedule_.StartReading(Clock::now());
    // With the port closed this first read is skipped although the schedule's time already runs;
    // Tick carries on from there.
    if (line_.open())
        Send(command, false);
    tick_.start();
}

void SessionLink::Cancel()
{
    tick_.stop();
    pause_.stop();
    mode_ = Mode::Idle;
    done_ = nullptr;
    accept_ = nullptr;
}

void SessionLink::Tick()
{
    if (mode_ != Mode::Reading)
        return;
    const Clock::time_point now = Clock::now();
    // A lost port may come back: the policy's time runs on, but nothing is sent meanwhile.
    if (!line_.open()) {
        if (schedule_.Over(now))
            Finish({false, {}, "the port is not open", true});
        return;
    }
    switch (schedule_.Tick(now, line_.lastData(), line_.holding())) {
        case ReadBackStep::Wait:
            break;
        case ReadBackStep::SendRead:
            Send(repeated_, false);
            break;
        case ReadBackStep::GiveUp:
            Finish({false, {}, "no configuration read back"});
            break;
    }
}

void SessionLink::ReplyReceived(std::string_view reply)
{
    // Only an error line ends the wait here; success comes through OkReceived.
    if (mode_ == Mode::AwaitingOk) {
        if (HoldsErrorLine(reply))
            Finish({false, {}, "the device answered ERROR", false, true});
        return;
    }
    if (mode_ != Mode::Asking)
        return;
    // Splits at each CR and each LF and skips the empty pieces between them: "\r\nA\r\nB" offers
    // A, then B, which needs no line end.
    while (!reply.empty()) {
        const std::size_t end = reply.find_first_of("\r\n");
        const std::string_view line = reply.substr(0, end);
        if (!line.empty() && accept_(line))
            return Finish({true, std::string(line), {}});
        if (end == std::string_view::npos)
            break;
        reply.remove_prefix(end + 1);
    }
}

void SessionLink::OkReceived()
{
    if (mode_ == Mode::AwaitingOk)
        Finish({true, "OK", {}});
}

void SessionLink::DocumentReceived(std::string_view document)
{
    if (mode_ == Mode::Reading)
        Finish({true, std::string(document), {}});
}

void SessionLink::SendCountdownEnded()
{
    if (mode_ == Mode::Asking || mode_ == Mode::AwaitingOk)
        Finish({false, {}, "no reply"});
}

void SessionLink::RestartEnded()
{
    if (mode_ != Mode::Pausing)
        return;
    restartEnded_ = true;
    // The wait counts from Pause, not from here: for a wait of 3000 ms and a restart that ended
    // after 2000 ms, 1000 ms are left. Rounding up keeps a rest of 0.4 ms from counting as none.
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(pauseEnd_ - Clock::now());
    if (left.count() <= 0)
        return Finish({true, {}, {}});
    pause_.start(int(left.count()));
}

std::optional<SessionLink::Pending> SessionLink::PendingReadBack(Clock::time_point now) const
{
    // Held at zero, because the restart can outlast the wait.
    if (mode_ == Mode::Pausing)
        return Pending{true, std::max(Clock::duration::zero(), pauseEnd_ - now)};
    if (mode_ == Mode::Reading)
        return Pending{false, schedule_.ReadingLeft(now)};
    return std::nullopt;
}

void SessionLink::Finish(Result result)
{
    // The callback is taken out before Cancel clears it and called last, so that it can start the
    // next operation without having it cancelled.
    Done done = std::exchange(done_, nullptr);
    Cancel();
    if (done)
        done(std::move(result));
}

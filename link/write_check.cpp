/*
 * Follows one configuration write through its phases, driven wholly by the caller's events, times
 * and port state. Replies and timeouts outside the phase they belong to leave the state alone.
 * RestartEnded and Tick return the next step to take, and DocumentReceived compares the device's
 * document with the copy WriteSent kept.
 */
#include "link/write_check.h"

#include <algorithm>

void WriteCheck::WriteSent(const Configuration& written)
{
    written_ = written;
    phase_ = Phase::AwaitingAnswer;
}

bool WriteCheck::OtherSent()
{
    const bool readingBack = phase_ == Phase::ReadingBack;
    phase_ = Phase::Idle;
    return readingBack;
}

void WriteCheck::OkReceived()
{
    if (phase_ == Phase::AwaitingAnswer)
        phase_ = Phase::Restarting;
}

bool WriteCheck::ErrorReceived()
{
    if (phase_ != Phase::AwaitingAnswer)
        return false;
    phase_ = Phase::Idle;
    return true;
}

void WriteCheck::SendCountdownEnded()
{
    if (phase_ == Phase::AwaitingAnswer)
        phase_ = Phase::Idle;
}

WriteCheck::Step WriteCheck::RestartEnded(bool verify, bool portOpen, TimePoint now)
{
    if (phase_ != Phase::Restarting)
        return Step::Wait;
    if (!verify) {
        phase_ = Phase::Idle;
        return Step::Wait;
    }
    phase_ = Phase::ReadingBack;
    started_ = now;
    // Counts as a poll even with the port closed, so Tick waits a full interval before its first
    // read.
    lastPoll_ = now;
    return portOpen ? Step::SendRead : Step::Wait;
}

WriteCheck::Step WriteCheck::Tick(TimePoint now, TimePoint lastData, bool holding, bool portOpen)
{
    if (phase_ != Phase::ReadingBack || holding)
        return Step::Wait;
    // Silence runs from the later of the last poll and the last byte: polled at 10 s with a byte
    // at 11 s, a 2 s interval ends at 13 s.
    const bool quiet = now - std::max(lastPoll_, lastData) >= poll_;
    if (now - started_ >= limit_ && (quiet || !portOpen)) {
        phase_ = Phase::Idle;
        return portOpen ? Step::GiveUpSilent : Step::GiveUpPortClosed;
    }
    // lastPoll_ stays put while the port is closed, so a port that returns after a quiet interval
    // is read on the next tick.
    if (!portOpen || !quiet)
        return Step::Wait;
    lastPoll_ = now;
    return Step::SendRead;
}

WriteCheck::Verdict WriteCheck::DocumentReceived(std::string_view document)
{
    phase_ = Phase::Idle;
    Verdict verdict;
    // Read as kx9ctl write --verify reads it back: from the channels' start-up state.
    Configuration back;
    ResetChannels(back);
    try {
        ReadConfigDocument(document, back);
    } catch (const ReadError& error) {
        verdict.kind = Verdict::Kind::Unreadable;
        verdict.readError = error;
        return verdict;
    }
    verdict.differences = DiffConfigurations(written_, back);
    verdict.kind = verdict.differences.empty() ? Verdict::Kind::Match : Verdict::Kind::Mismatch;
    return verdict;
}

bool WriteCheck::Cancel()
{
    if (phase_ != Phase::Restarting && phase_ != Phase::ReadingBack)
        return false;
    phase_ = Phase::Idle;
    return true;
}

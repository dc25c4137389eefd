/*
 * Decides from the times its caller passes in when a unit is asked for its configuration, when it
 * is asked again and when to stop, and compares the answer with what was written. Start or
 * StartReading sets the times; Tick then moves from the restart wait to reading, and firstSent_
 * being set marks that change.
 */
#include "provision/read_back_policy.h"

#include <algorithm>

ReadBackComparison CompareReadBack(const Configuration& written, std::string_view document)
{
    Configuration back;
    ResetChannels(back);
    try {
        ReadConfigDocument(document, back);
    } catch (const ReadError& error) {
        return {error, {}};
    }
    return {std::nullopt, DiffConfigurations(written, back)};
}

void ReadBackSchedule::Start(TimePoint okAt)
{
    okAt_ = okAt;
    firstSent_.reset();
    lastSent_ = okAt;
}

void ReadBackSchedule::StartReading(TimePoint firstSent)
{
    // Dated back, so that Over counts the same whole window as after Start.
    okAt_ = firstSent - policy_.restartWait;
    firstSent_ = firstSent;
    lastSent_ = firstSent;
}

ReadBackStep ReadBackSchedule::Tick(TimePoint now, TimePoint lastData, bool holding)
{
    if (!firstSent_) {
        if (now - okAt_ < policy_.restartWait)
            return ReadBackStep::Wait;
        firstSent_ = now;
        lastSent_ = now;
        return ReadBackStep::SendRead;
    }
    if (holding)
        return ReadBackStep::Wait;
    const bool quiet = now - std::max(lastSent_, lastData) >= policy_.retryAfter;
    if (!quiet)
        return ReadBackStep::Wait;
    // Looked at only once the line is quiet, so an answer still arriving after readFor is not cut
    // off.
    if (now - *firstSent_ >= policy_.readFor)
        return ReadBackStep::GiveUp;
    lastSent_ = now;
    return ReadBackStep::SendRead;
}

ReadBackSchedule::Clock::duration ReadBackSchedule::RestartLeft(TimePoint now) const
{
    if (firstSent_)
        return Clock::duration::zero();
    return std::max(Clock::duration::zero(), okAt_ + policy_.restartWait - now);
}

ReadBackSchedule::Clock::duration ReadBackSchedule::ReadingLeft(TimePoint now) const
{
    if (!firstSent_)
        return policy_.readFor;
    return std::max(Clock::duration::zero(), *firstSent_ + policy_.readFor - now);
}

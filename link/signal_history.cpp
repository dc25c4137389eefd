/*
 * Samples sit in a deque in time order, which lets Window find its start by binary search, while
 * StatsOf and SignalCsv work on whatever samples they are handed and let CsqToDbm decide which
 * have a known level.
 */
#include "link/signal_history.h"

#include "link/device_facts.h"

#include <algorithm>

void SignalHistory::Add(SignalSample sample)
{
    // Only a strictly earlier time clears; equal times are both kept.
    if (!samples_.empty() && sample.msecs < samples_.back().msecs)
        samples_.clear();
    samples_.push_back(sample);
    while (samples_.size() > max_)
        samples_.pop_front();
}

std::vector<SignalSample> SignalHistory::Window(std::int64_t nowMs) const
{
    const std::int64_t from = nowMs - kWindowMs;
    // A sample exactly at the start is left out: with nowMs 700000, one at 100000 is out and one
    // at 100001 is in.
    const auto first = std::upper_bound(samples_.begin(), samples_.end(), from,
                                        [](std::int64_t t, const SignalSample& s) { return t < s.msecs; });
    return {first, samples_.end()};
}

std::optional<SignalStats> StatsOf(std::span<const SignalSample> samples)
{
    SignalStats stats;
    long long sum = 0;
    for (const SignalSample& s : samples) {
        const std::optional<int> dbm = CsqToDbm(s.csq);
        if (!dbm)
            continue;
        // Without the count test the initial 0 would stand as the maximum of all-negative levels.
        if (stats.count == 0 || *dbm < stats.minDbm)
            stats.minDbm = *dbm;
        if (stats.count == 0 || *dbm > stats.maxDbm)
            stats.maxDbm = *dbm;
        sum += *dbm;
        ++stats.count;
    }
    if (stats.count == 0)
        return std::nullopt;
    stats.meanDbm = static_cast<double>(sum) / static_cast<double>(stats.count);
    return stats;
}

std::string SignalCsv(const std::deque<SignalSample>& samples, const std::function<std::string(std::int64_t)>& timeText)
{
    std::string csv = "time,CSQ,dBm\r\n";
    for (const SignalSample& s : samples) {
        csv += timeText(s.msecs);
        csv += ',';
        csv += std::to_string(s.csq);
        csv += ',';
        if (const std::optional<int> dbm = CsqToDbm(s.csq))
            csv += std::to_string(*dbm);
        csv += "\r\n";
    }
    return csv;
}

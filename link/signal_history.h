// The signal monitor's samples: every CSQ answer with its time, the last minutes the plot shows,
// their minimum, mean and maximum in dBm, and the samples as CSV. Standard library only; times
// are milliseconds since the epoch (UTC), so the caller's clock and time zone stay outside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

struct SignalSample {
    std::int64_t msecs = 0;  // since the epoch
    int csq = 0;             // 0 to 31, or 99 (unknown)
    bool operator==(const SignalSample&) const = default;
};

struct SignalStats {
    std::size_t count = 0;  // samples with a known dBm
    int minDbm = 0;
    double meanDbm = 0;
    int maxDbm = 0;
};

class SignalHistory {
public:
    static constexpr std::int64_t kWindowMs = 10 * 60 * 1000;  // what the plot shows
    // Samples kept for the export: a day at one a second. The oldest go first.
    static constexpr std::size_t kMaxSamples = 24 * 60 * 60;

    explicit SignalHistory(std::size_t maxSamples = kMaxSamples) : max_(maxSamples) {}

    // Samples come in time order; one from before the newest (the clock was set back) starts the
    // history again, so the plot and the statistics never run backwards.
    void Add(SignalSample sample);
    void Clear() { samples_.clear(); }

    const std::deque<SignalSample>& All() const { return samples_; }
    // The samples of the window that ends at nowMs: newer than nowMs - kWindowMs.
    std::vector<SignalSample> Window(std::int64_t nowMs) const;

private:
    std::size_t max_;
    std::deque<SignalSample> samples_;
};

// Over the samples with a known dBm; nullopt when there is none.
std::optional<SignalStats> StatsOf(std::span<const SignalSample> samples);

// "time,CSQ,dBm" and one row per sample, CR LF after every line (RFC 4180); an unknown signal
// (99) has an empty dBm. timeText gives a sample's time as the file shows it.
std::string SignalCsv(const std::deque<SignalSample>& samples,
                      const std::function<std::string(std::int64_t)>& timeText);

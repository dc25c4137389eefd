// Sending a long run of bytes no faster than the line carries them: each byte takes a start bit,
// its data bits, the parity bit and the stop bits at the port's baud rate. The pacer hands out
// how much may go now, so the port's queue stays short, the device's input keeps up, and a cancel
// stops the bytes within a few milliseconds. No clock of its own: the caller passes the time.
#pragma once

#include "link/port_params.h"

#include <chrono>
#include <cstddef>
#include <cstdint>

// Bytes a second the line carries with these settings (9600 baud when the rate is no number).
double LineBytesPerSecond(const PortSettings& settings);

class SendPacer {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    // Ahead of the line by at most this long; after a late tick it catches up by two leads at
    // most, and never more than kMaxChunk bytes at once.
    static constexpr std::chrono::milliseconds kLead{40};
    static constexpr std::size_t kMaxChunk = 4096;

    SendPacer(double bytesPerSecond, std::size_t total, TimePoint start);

    // How many bytes may go now. queued: bytes handed to the port that it has not sent yet; the
    // pacer waits while they are more than the lead's worth (a driver slower than its baud rate).
    std::size_t Next(TimePoint now, std::int64_t queued) const;
    // n bytes went.
    void Sent(std::size_t n) { sent_ += n; }

    std::size_t SentBytes() const { return sent_; }
    std::size_t Total() const { return total_; }
    bool Done() const { return sent_ >= total_; }

private:
    double rate_;
    std::size_t total_;
    TimePoint start_;
    std::size_t sent_ = 0;
};

#include "link/send_pacing.h"

#include <algorithm>
#include <cmath>

double LineBytesPerSecond(const PortSettings& settings)
{
    const double baud = settings.baudRate > 0 ? static_cast<double>(settings.baudRate) : 9600.0;
    const double data = settings.dataBits >= 5 && settings.dataBits <= 8 ? static_cast<double>(settings.dataBits) : 8.0;
    const double parity = settings.parity == QSerialPort::NoParity ? 0.0 : 1.0;
    double stop = 1.0;
    if (settings.stopBits == QSerialPort::TwoStop)
        stop = 2.0;
    else if (settings.stopBits == QSerialPort::OneAndHalfStop)
        stop = 1.5;
    return baud / (1.0 + data + parity + stop);
}

SendPacer::SendPacer(double bytesPerSecond, std::size_t total, TimePoint start)
    : rate_(std::max(bytesPerSecond, 1.0)), total_(total), start_(start)
{
}

std::size_t SendPacer::Next(TimePoint now, std::int64_t queued) const
{
    if (Done())
        return 0;
    const double lead = rate_ * std::chrono::duration<double>(kLead).count();
    if (static_cast<double>(queued) > lead)
        return 0;
    // What the line has carried since the start, plus the lead.
    const double elapsed = std::max(0.0, std::chrono::duration<double>(now - start_).count());
    const double allowed = std::floor(rate_ * elapsed + std::max(lead, 1.0));
    if (allowed <= static_cast<double>(sent_))
        return 0;
    // Behind after a slow tick: catch up by at most two leads at once, never in one burst.
    const double catchUp = std::max(2 * lead, 1.0);
    const auto ahead = static_cast<std::size_t>(std::min(allowed - static_cast<double>(sent_), catchUp));
    return std::min({ahead, kMaxChunk, total_ - sent_});
}

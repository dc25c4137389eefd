// Paced sends: what the line carries, and a pacer that never runs ahead of it nor bursts to
// catch up.
#include "link/send_pacing.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

TEST(SendPacing, TheLineCarriesBaudOverTheBitsOfAByte)
{
    const struct {
        qint64 baud, data;
        QSerialPort::Parity parity;
        QSerialPort::StopBits stop;
        double bytesPerSecond;
    } cases[] = {
        {9600, 8, QSerialPort::NoParity, QSerialPort::OneStop, 960},
        {115200, 8, QSerialPort::NoParity, QSerialPort::OneStop, 11520},
        {9600, 8, QSerialPort::EvenParity, QSerialPort::OneStop, 9600 / 11.0},
        {9600, 7, QSerialPort::OddParity, QSerialPort::TwoStop, 9600 / 11.0},
        {9600, 8, QSerialPort::NoParity, QSerialPort::OneAndHalfStop, 9600 / 10.5},
        {0, 8, QSerialPort::NoParity, QSerialPort::OneStop, 960},     // no rate: 9600
        {9600, 0, QSerialPort::NoParity, QSerialPort::OneStop, 960},  // no data bits: 8
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.baud);
        PortSettings settings;
        settings.baudRate = c.baud;
        settings.dataBits = c.data;
        settings.parity = c.parity;
        settings.stopBits = c.stop;
        EXPECT_DOUBLE_EQ(LineBytesPerSecond(settings), c.bytesPerSecond);
    }
}

// Drives a pacer with ticks of the given length and returns the most it was ever ahead of the
// line (bytes sent minus what the line carried by then) and the largest single chunk.
struct PacedRun {
    double maxAhead = 0;
    std::size_t maxChunk = 0;
    std::size_t sent = 0;
    std::chrono::milliseconds took{0};
};

PacedRun Drive(double rate, std::size_t total, std::chrono::milliseconds tick, std::chrono::milliseconds stallAt = 0ms,
               std::chrono::milliseconds stall = 0ms)
{
    const SendPacer::TimePoint start{};
    SendPacer pacer(rate, total, start);
    PacedRun run;
    std::chrono::milliseconds now{0};
    while (!pacer.Done() && now < 600s) {
        const std::size_t n = pacer.Next(start + now, 0);
        pacer.Sent(n);
        run.maxChunk = std::max(run.maxChunk, n);
        const double carried = rate * std::chrono::duration<double>(now).count();
        run.maxAhead = std::max(run.maxAhead, double(pacer.SentBytes()) - carried);
        now += (stall > 0ms && now >= stallAt && now < stallAt + tick) ? stall : tick;
    }
    run.sent = pacer.SentBytes();
    run.took = now;
    return run;
}

TEST(SendPacing, NeverAheadOfTheLineByMoreThanTheLeadAndEveryByteGoes)
{
    const double lead = 11520 * 0.040;
    const PacedRun run = Drive(11520, 100'000, 10ms);
    EXPECT_EQ(run.sent, 100'000u);
    EXPECT_LE(run.maxAhead, lead + 1);
    // As fast as the line: 100000 bytes at 11520 a second take under 9 s and a tick more.
    EXPECT_LE(run.took, 8700ms);
    EXPECT_GE(run.took, 8600ms);

    // A slow line still starts at once, one byte at least.
    SendPacer slow(1, 3, SendPacer::TimePoint{});
    EXPECT_EQ(slow.Next(SendPacer::TimePoint{}, 0), 1u);
}

TEST(SendPacing, ALateTickCatchesUpInSmallStepsAndAFullQueueWaits)
{
    const double lead = 960 * 0.040;
    // The timer stalls for 2 s once: the bytes of those 2 s do not go in one burst.
    const PacedRun run = Drive(960, 5000, 10ms, 1000ms, 2000ms);
    EXPECT_EQ(run.sent, 5000u);
    EXPECT_LE(run.maxChunk, static_cast<std::size_t>(2 * lead) + 1);

    SendPacer pacer(960, 1000, SendPacer::TimePoint{});
    const auto later = SendPacer::TimePoint{} + 500ms;
    EXPECT_EQ(pacer.Next(later, 100), 0u);  // the port still holds more than the lead
    EXPECT_GT(pacer.Next(later, 10), 0u);
    pacer.Sent(1000);
    EXPECT_TRUE(pacer.Done());
    EXPECT_EQ(pacer.Next(later + 10s, 0), 0u);
}

}  // namespace

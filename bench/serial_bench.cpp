// Serial component over a pseudo-terminal: how long after the last byte of a burst its package
// event comes, and whether a flood at the 921600-baud byte rate arrives whole; how often the flood
// wakes the component's (the window's) thread, and what the process spends on it (the writer
// thread that plays the device included).
//
//   kx9_bench_serial [flood-seconds] [bursts]      (defaults: 30 and 200)
#include "bench/port_bench.h"
#include "bench/wake_ups.h"
#include "link/serial_component.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

using namespace bench;

void Flood(TYbCommDevice& dev, int master, int seconds)
{
    constexpr double rate = 921600.0 / 10.0;  // 8N1: ten bit times per byte
    const QByteArray data = [&] {
        QByteArray d(qsizetype(rate * seconds), Qt::Uninitialized);
        for (qsizetype i = 0; i < d.size(); ++i)
            d[i] = char((i * 31) ^ (i >> 9));
        return d;
    }();

    qsizetype received = 0, corrupted = 0;
    int packages = 0, biggest = 0, deliveries = 0;
    Clock::time_point lastEvent{};
    auto conn = QObject::connect(&dev, &TYbCommDevice::OnPackage, &dev, [&] {
        const QByteArray p = dev.ReadPackage();
        for (qsizetype i = 0; i < p.size(); ++i, ++received)
            if (received >= data.size() || p[i] != data[received])
                ++corrupted;
        ++packages;
        biggest = std::max(biggest, int(p.size()));
        // Packages handed over together come one right after the other.
        const auto now = Clock::now();
        if (now - lastEvent > std::chrono::microseconds(500))
            ++deliveries;
        lastEvent = now;
    });

    // Only the flood wakes the thread meanwhile: the checks below come every 250 ms.
    const auto wait = [](const std::function<bool()>& condition, int timeoutMs) { Await(condition, timeoutMs, 250); };
    const double cpuBefore = CpuSeconds();
    const long wakesBefore = EventLoopWakeUps();
    const auto start = Clock::now();
    std::atomic<bool> done{false};
    std::thread writer([&] {
        Send(master, data, rate);
        done = true;
    });
    wait([&] { return done.load(); }, seconds * 1000 + 10000);
    const double floodWall = Ms(Clock::now() - start) / 1000.0;
    const long floodWakes = EventLoopWakeUps() - wakesBefore;
    const int floodDeliveries = deliveries;
    // Then until everything is in or nothing more comes for a while.
    qsizetype seen = -1;
    while (received < data.size() && received != seen) {
        seen = received;
        wait([&] { return received >= data.size(); }, 500);
    }
    const double wall = Ms(Clock::now() - start) / 1000.0;
    const double cpu = CpuSeconds() - cpuBefore;
    writer.join();
    QObject::disconnect(conn);

    std::printf(
        "flood %d s at %.0f bytes/s: sent %lld, received %lld, lost %lld, corrupted %lld; "
        "%d packages (largest %d bytes); process CPU %.1f %% of one core\n",
        seconds, rate, (long long)data.size(), (long long)received,
        (long long)(data.size() - qMin(received, data.size())), (long long)corrupted, packages, biggest,
        100.0 * cpu / wall);
    std::printf(
        "the component's thread during the flood: woken %.1f times a second (the 4 checks of the bench "
        "included), packages handed to it %.1f times a second\n",
        double(floodWakes) / floodWall, double(floodDeliveries) / floodWall);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    int seconds = 30, bursts = 200;
    if (!ReadCounts(argc, argv, seconds, bursts))
        return 2;

    int master = -1, slave = -1;
    char name[256] = {};
    if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios raw{};
    ::tcgetattr(master, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(master, TCSANOW, &raw);

    TYbCommDevice dev;
    dev.SetPortParams(QString::fromLocal8Bit(name) + ",921600,N,8,1");
    try {
        dev.SetActive(true);
    } catch (const PortError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    std::printf("serial component over %s, package interval %d ms\n", name, TYbCommDevice::PackageInterval);
    std::fflush(stdout);

    PrintLatency("delay, last byte to package event, bursts written at once", bursts,
                 MeasureLatency(dev, master, bursts, 0));
    std::fflush(stdout);
    const int pacedBursts = std::max(1, bursts / 4);
    PrintLatency("delay, last byte to package event, bursts paced at 115200 baud", pacedBursts,
                 MeasureLatency(dev, master, pacedBursts, 11520.0));
    std::fflush(stdout);
    Flood(dev, master, seconds);

    dev.SetActive(false);
    ::close(master);
    ::close(slave);
    return 0;
}

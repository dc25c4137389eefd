// What the port benchmarks share: a device side that writes bursts at a byte rate to a file
// descriptor (a pseudo-terminal's master, a socket), the delay from a burst's last byte to its
// package event, and the process's CPU time.
#pragma once

#include "link/serial_component.h"

#include <QEventLoop>
#include <QRandomGenerator>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include <sys/resource.h>
#include <unistd.h>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

inline double CpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Writes data to fd at bytesPerSecond (0: all at once); returns when the last byte was handed to
// the system, which is the moment the delays are measured from.
inline Clock::time_point Send(int fd, const QByteArray& data, double bytesPerSecond,
                              const std::atomic<bool>* stop = nullptr)
{
    const auto start = Clock::now();
    qsizetype sent = 0;
    while (sent < data.size() && !(stop && stop->load())) {
        qsizetype due = data.size();
        if (bytesPerSecond > 0) {
            due = qMin<qsizetype>(data.size(), qsizetype(bytesPerSecond * Ms(Clock::now() - start) / 1000.0));
            if (due <= sent) {
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
                continue;
            }
        }
        const ssize_t n = ::write(fd, data.constData() + sent, size_t(due - sent));
        if (n < 0) {
            std::perror("write to the device side");
            break;
        }
        sent += n;
    }
    return Clock::now();
}

// Runs the event loop until the condition holds or timeoutMs passes. The condition is looked at
// every checkMs; the delays themselves are taken inside the event handlers.
inline bool Await(const std::function<bool()>& condition, int timeoutMs, int checkMs = 1)
{
    if (condition())
        return true;
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (condition() || Clock::now() > deadline)
            loop.quit();
    });
    check.start(checkMs);
    loop.exec();
    return condition();
}

inline void Pause(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
}

struct Latency {
    std::vector<double> delays;
    int wrongPackages = 0;
};

// wire: what the device side writes for a burst (a Telnet server doubles 0xFF); the burst itself
// by default.
inline Latency MeasureLatency(TYbCommDevice& dev, int master, int bursts, double bytesPerSecond,
                              const std::function<QByteArray(const QByteArray&)>& wire = {})
{
    Latency result;
    QRandomGenerator rng(7);
    QList<QByteArray> got;
    Clock::time_point eventAt;
    auto conn = QObject::connect(&dev, &TYbCommDevice::OnPackage, &dev, [&] {
        eventAt = Clock::now();
        got.append(dev.ReadPackage());
    });
    for (int i = 0; i < bursts; ++i) {
        QByteArray burst(rng.bounded(1, 3001), Qt::Uninitialized);
        for (char& c : burst)
            c = char(rng.bounded(256));
        got.clear();
        Clock::time_point lastByte;
        const QByteArray sent = wire ? wire(burst) : burst;
        std::thread writer([&] { lastByte = Send(master, sent, bytesPerSecond); });
        const bool arrived = Await([&] { return !got.isEmpty(); }, 5000);
        writer.join();
        Pause(60);  // anything that was split off would show up here
        if (!arrived || got.size() != 1 || got.front() != burst)
            ++result.wrongPackages;
        if (arrived)
            result.delays.push_back(Ms(eventAt - lastByte));
        Pause(int(rng.bounded(0, 40)));  // vary the phase against the system's own timers
    }
    QObject::disconnect(conn);
    return result;
}

inline void PrintLatency(const char* label, int bursts, Latency r)
{
    if (r.delays.empty()) {
        std::printf("%s: no package arrived\n", label);
        return;
    }
    std::sort(r.delays.begin(), r.delays.end());
    const auto at = [&](double q) { return r.delays[size_t(q * double(r.delays.size() - 1))]; };
    std::printf(
        "%s (%d bursts of 1..3000 bytes): min %.1f ms, median %.1f ms, p95 %.1f ms, "
        "max %.1f ms; bursts not delivered as exactly one whole package: %d\n",
        label, bursts, r.delays.front(), at(0.5), at(0.95), r.delays.back(), r.wrongPackages);
}

// "[flood-seconds] [bursts]", each from 1 to 86400; false (and the usage printed) otherwise.
inline bool ReadCounts(int argc, char** argv, int& seconds, int& bursts)
{
    const int defaultSeconds = seconds, defaultBursts = bursts;
    bool ok = argc <= 3;
    for (int i = 1; ok && i < argc; ++i) {
        char* end = nullptr;
        const long v = std::strtol(argv[i], &end, 10);
        ok = *argv[i] != '\0' && *end == '\0' && v >= 1 && v <= 86400;
        (i == 1 ? seconds : bursts) = int(v);
    }
    if (!ok)
        std::fprintf(stderr, "usage: %s [flood-seconds (default %d)] [bursts (default %d)]\n", argv[0], defaultSeconds,
                     defaultBursts);
    return ok;
}

}  // namespace bench

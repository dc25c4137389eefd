// The open window (offscreen) under a flood: random bytes at the byte rate of a 921600-baud line
// come in over a pseudo-terminal while the traffic log shows them in hexadecimal with time
// stamps. Prints bytes counted against bytes sent, how late a 10 ms timer fires on the UI thread
// (median, p99, max), and memory: the peak (VmHWM), the resident size when the log first reached
// its bound and at the end.
//
//   kx9_bench_log_flood [seconds]      (default 60)
#include "app/application.h"
#include "editor/edit_list.h"
#include "editor/main_window.h"
#include "editor/prompter.h"
#include "editor/traffic_view.h"
#include "link/link_state.h"
#include "link/serial_component.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <pty.h>
#include <sys/resource.h>
#include <termios.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBytesPerSecond = 921600.0 / 10.0;  // 8N1: ten bits a byte

// Answers every box with OK and counts them; a flood must not raise any.
struct CountingPrompter : Prompter {
    Answer Show(const QString&, const QString& text, Icon, bool) override
    {
        ++boxes;
        last = text;
        return Ok;
    }
    int boxes = 0;
    QString last;
};

// kB from a "Name:   1234 kB" line of /proc/self/status.
long StatusKb(const char* name)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return -1;
}

double CpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

}  // namespace

int main(int argc, char** argv)
{
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    InitProcessState();
    TApplication app(argc, argv);
    CountingPrompter prompter;
    SetPrompter(&prompter);

    int master = -1;
    int slave = -1;
    if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0) {
        std::perror("openpty");
        return 1;
    }
    termios raw{};
    ::tcgetattr(slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(slave, TCSANOW, &raw);
    const QString path = QString::fromLocal8Bit(::ttyname(slave));

    auto form = std::make_unique<TMainForm>();
    form->show();
    form->CheckBoxRxHex->setChecked(true);
    form->CheckBoxTimeStep->setChecked(true);
    form->ComboBoxPort->SetText(path);  // typed, as a user opens a port by name
    form->ButtonOpenClick();
    ::close(slave);
    if (!form->YbCommDevice1->Active()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(path), qPrintable(prompter.last));
        return 1;
    }

    // The UI thread's responsiveness: how late each tick of a 10 ms timer comes.
    std::vector<double> lateness;
    lateness.reserve(std::size_t(seconds) * 120);
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        lateness.push_back(std::max(0.0, double(sinceTick.nsecsElapsed()) / 1e6 - 10.0));
        sinceTick.restart();
    });

    // Memory when the log first trims (it has reached its bound), and every ten seconds.
    long rssAtBound = -1;
    int boundAtSecond = -1;
    int previousBlocks = 0;
    std::vector<long> rssEveryTen;
    const auto started = Clock::now();
    QTimer sampler;
    sampler.setInterval(200);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const int blocks = form->redt1->document()->blockCount();
        if (rssAtBound < 0 && blocks < previousBlocks) {
            rssAtBound = StatusKb("VmRSS");
            boundAtSecond = int(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count());
        }
        previousBlocks = blocks;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        if (elapsed >= long(rssEveryTen.size() + 1) * 10'000)
            rssEveryTen.push_back(StatusKb("VmRSS"));
    });

    std::atomic<long long> sent{0};
    std::atomic<bool> writerDone{false};
    std::thread writer([&] {
        QByteArray data(1 << 16, Qt::Uninitialized);
        auto* words = reinterpret_cast<quint32*>(data.data());
        QRandomGenerator(20201022).fillRange(words, data.size() / 4);
        const auto start = Clock::now();
        const auto end = start + std::chrono::seconds(seconds);
        long long total = 0;
        while (Clock::now() < end) {
            const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
            const long long due = static_cast<long long>(kBytesPerSecond * ms / 1000.0);
            if (due <= total) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            const long long n = std::min<long long>(due - total, data.size());
            const ssize_t written = ::write(master, data.constData() + (total % (data.size() - n + 1)), size_t(n));
            if (written < 0) {
                std::perror("write to pty master");
                break;
            }
            total += written;
            sent = total;
        }
        writerDone = true;
    });

    const double cpuBefore = CpuSeconds();
    sinceTick.start();
    probe.start();
    sampler.start();
    // Run until the flood is over and the last package has been counted (or it stops coming).
    QElapsedTimer quiet;
    quiet.start();
    long long lastCount = -1;
    QTimer done;
    done.setInterval(100);
    QObject::connect(&done, &QTimer::timeout, [&] {
        const long long counted = RxByteCount;
        if (counted != lastCount) {
            lastCount = counted;
            quiet.restart();
        }
        if (writerDone && (counted >= sent || quiet.elapsed() > 2000))
            QCoreApplication::quit();
    });
    done.start();
    QCoreApplication::exec();
    probe.stop();
    sampler.stop();
    writer.join();
    form->ButtonOpenClick();  // closes
    const double cpu = CpuSeconds() - cpuBefore;
    const double wall = std::chrono::duration<double>(Clock::now() - started).count();

    std::printf("flood: %d s of random bytes at %.0f B/s (921600 baud), log in hex with time stamps\n", seconds,
                kBytesPerSecond);
    std::printf("bytes sent %lld (%.0f B/s), counted %d, lost %lld\n", sent.load(), double(sent.load()) / seconds,
                RxByteCount, sent.load() - RxByteCount);
    std::printf("UI thread lateness of a 10 ms timer over %zu ticks: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                lateness.size(), Percentile(lateness, 0.5), Percentile(lateness, 0.99),
                lateness.empty() ? 0.0 : *std::max_element(lateness.begin(), lateness.end()));
    std::printf("CPU %.1f s over %.1f s wall (%.0f %% of one core)\n", cpu, wall, 100.0 * cpu / wall);
    std::printf("log: %d paragraphs now, bound %zu\n", form->redt1->document()->blockCount(), TTrafficView::kMaxBlocks);
    if (rssAtBound >= 0)
        std::printf(
            "memory: VmHWM %ld kB; VmRSS %ld kB when the log reached its bound (second %d), %ld kB at the end\n",
            StatusKb("VmHWM"), rssAtBound, boundAtSecond, StatusKb("VmRSS"));
    else
        std::printf("memory: VmHWM %ld kB; VmRSS %ld kB at the end (the log did not reach its bound)\n",
                    StatusKb("VmHWM"), StatusKb("VmRSS"));
    std::printf("VmRSS every 10 s (kB):");
    for (long kb : rssEveryTen)
        std::printf(" %ld", kb);
    std::printf("\nmessage boxes raised: %d\n", prompter.boxes);

    form.reset();
    SetPrompter(nullptr);
    ::close(master);
    return 0;
}

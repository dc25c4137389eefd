// The open window (offscreen) under a flood: random bytes at the byte rate of a 921600-baud line
// come in over a pseudo-terminal while the traffic log shows them in hexadecimal with time stamps.
// The device is played by a child process, so that what this process spends is the window's
// alone. Prints, for each round and over all of them:
//  - bytes counted against bytes sent;
//  - in the first half of the flood: CPU seconds per MB received, and beside it those of a raw
//    serial terminal (picocom, when it is installed) that gets the same flood in the same run on a
//    pseudo-terminal of its own; how often the window's thread is woken (turns of its event loop)
//    before the flood and under it, and how often packages are handed to it and the log is
//    filled;
//  - in the second half: how late a 10 ms timer fires on the window's thread (median, p99, max);
//  - memory: the resident size before the flood, when the log first reached its bound, every
//    10 s and at the end, and the peak (VmHWM).
//
//   kx9_bench_log_flood [seconds [rounds]]      (defaults: 60 and 1; KX9_BENCH_PICOCOM=0 leaves
//                                               the terminal out)
#include "app/application.h"
#include "bench/wake_ups.h"
#include "editor/widgets/edit_list.h"
#include "editor/main_window.h"
#include "editor/widgets/prompter.h"
#include "editor/widgets/traffic_view.h"
#include "link/link_state.h"
#include "link/serial_component.h"

#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTextDocument>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <pty.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

extern char** environ;

namespace {

using Clock = std::chrono::steady_clock;

constexpr double kBytesPerSecond = 921600.0 / 10.0;  // 8N1: ten bits a byte
constexpr int kQuietSeconds = 3;                     // the window idle, before each flood

// ---- The device: a child process ---------------------------------------------------------------

// --write-flood SECONDS FD... : writes the same random bytes to every FD at the line's byte rate;
// a last FD given as "drain:FD" is read and thrown away (the raw terminal's screen).
int WriteFlood(int argc, char** argv)
{
    const int seconds = std::atoi(argv[2]);
    std::vector<int> ports;
    int drain = -1;
    for (int i = 3; i < argc; ++i) {
        if (std::strncmp(argv[i], "drain:", 6) == 0)
            drain = std::atoi(argv[i] + 6);
        else
            ports.push_back(std::atoi(argv[i]));
    }
    if (drain >= 0)
        ::fcntl(drain, F_SETFL, ::fcntl(drain, F_GETFL) | O_NONBLOCK);
    QByteArray data(1 << 16, Qt::Uninitialized);
    QRandomGenerator(20201022).fillRange(reinterpret_cast<quint32*>(data.data()), data.size() / 4);
    const auto start = Clock::now();
    const auto end = start + std::chrono::seconds(seconds);
    long long total = 0;
    char sink[65536];
    while (Clock::now() < end) {
        if (drain >= 0)
            while (::read(drain, sink, sizeof sink) > 0) {}
        const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        const long long due = static_cast<long long>(kBytesPerSecond * ms / 1000.0);
        if (due <= total) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            continue;
        }
        const long long n = std::min<long long>(due - total, data.size());
        const char* from = data.constData() + (total % (data.size() - n + 1));
        for (int fd : ports) {
            for (long long done = 0; done < n;) {
                const ssize_t w = ::write(fd, from + done, size_t(n - done));
                if (w < 0) {
                    std::perror("write to pty master");
                    return 1;
                }
                done += w;
            }
        }
        total += n;
    }
    // What the terminal still prints.
    for (int i = 0; drain >= 0 && i < 200; ++i) {
        while (::read(drain, sink, sizeof sink) > 0) {}
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    std::printf("%lld\n", total);
    return 0;
}

pid_t Spawn(const std::vector<std::string>& args, int stdinFd = -1, int stdoutFd = -1)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    if (stdinFd >= 0)
        posix_spawn_file_actions_adddup2(&actions, stdinFd, 0);
    if (stdoutFd >= 0) {
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 1);
        posix_spawn_file_actions_adddup2(&actions, stdoutFd, 2);
    }
    std::vector<char*> argv;
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A session of its own: what the terminal sends its process group stays there.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSID);
    pid_t pid = -1;
    if (::posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) != 0)
        pid = -1;
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    return pid;
}

// ---- Measures ------------------------------------------------------------------------------------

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

// A number of a "Name:   1234 kB" line of a /proc status file.
long StatusValue(const std::string& file, const char* name)
{
    std::ifstream status(file);
    std::string line;
    const std::string key = std::string(name) + ":";
    while (std::getline(status, line)) {
        if (line.rfind(key, 0) == 0)
            return std::strtol(line.c_str() + key.size(), nullptr, 10);
    }
    return -1;
}
long StatusKb(const char* name) { return StatusValue("/proc/self/status", name); }

double CpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_SELF, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// User and system time of another process, from /proc/PID/stat (or of a thread of this one).
double ProcessCpuSeconds(pid_t pid, const std::string& folder = "/proc/")
{
    std::ifstream stat(folder + std::to_string(pid) + "/stat");
    std::string text((std::istreambuf_iterator<char>(stat)), std::istreambuf_iterator<char>());
    const std::size_t close = text.rfind(')');
    if (close == std::string::npos)
        return 0;
    std::istringstream fields(text.substr(close + 2));
    std::string field;
    unsigned long long utime = 0, stime = 0;
    for (int i = 3; fields >> field; ++i) {
        if (i == 14)
            utime = std::stoull(field);
        if (i == 15) {
            stime = std::stoull(field);
            break;
        }
    }
    return double(utime + stime) / double(::sysconf(_SC_CLK_TCK));
}

// CPU seconds of this process's threads by name ("serial reader", the window's own, ...).
std::map<std::string, double> ThreadCpuSeconds()
{
    std::map<std::string, double> threads;
    for (const QString& tid : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        std::ifstream comm("/proc/self/task/" + tid.toStdString() + "/comm");
        std::string name;
        std::getline(comm, name);
        threads[name] += ProcessCpuSeconds(pid_t(tid.toInt()), "/proc/self/task/");
    }
    return threads;
}

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const auto i = static_cast<std::size_t>(p * double(values.size() - 1) + 0.5);
    return values[std::min(i, values.size() - 1)];
}

// Runs the event loop for ms, or until done says so.
void Run(int ms, const std::function<bool()>& done = {})
{
    QElapsedTimer clock;
    clock.start();
    QEventLoop loop;
    QTimer check;
    QObject::connect(&check, &QTimer::timeout, &loop, [&] {
        if (clock.elapsed() >= ms || (done && done()))
            loop.quit();
    });
    check.start(100);
    loop.exec();
}

struct Pty {
    int master = -1;
    int slave = -1;
    QString path;
    bool Open()
    {
        if (::openpty(&master, &slave, nullptr, nullptr, nullptr) != 0)
            return false;
        termios raw{};
        ::tcgetattr(slave, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(slave, TCSANOW, &raw);
        path = QString::fromLocal8Bit(::ttyname(slave));
        return true;
    }
    void Close()
    {
        for (int* fd : {&master, &slave})
            if (*fd >= 0)
                ::close(std::exchange(*fd, -1));
    }
};

struct Round {
    long long sent = 0;
    long long counted = 0;
    long long measured = 0;  // received in the first half, which the CPU figures are of
    double cpu = 0, terminalCpu = -1;
    std::map<std::string, double> threads;  // CPU seconds by thread in the first half
    double quietWakes = 0, floodWakes = 0, handOvers = 0, logInserts = 0;
    std::vector<double> lateness;
    long rssBefore = -1, rssAtBound = -1, rssEnd = -1;
    int boundAtSecond = -1;
    std::vector<long> rssEveryTen;
    int boxes = 0;
    int blocks = 0, characters = 0;
};

double PerMb(double cpu, long long bytes) { return bytes > 0 ? cpu / (double(bytes) / 1e6) : 0; }

Round RunRound(const char* self, int seconds, bool withTerminal)
{
    Round r;
    CountingPrompter prompter;
    SetPrompter(&prompter);
    InitProcessState();
    Pty port, terminalPort, screen;
    if (!port.Open() || (withTerminal && (!terminalPort.Open() || !screen.Open()))) {
        std::perror("openpty");
        std::exit(1);
    }

    auto form = std::make_unique<TMainForm>();
    form->show();
    form->CheckBoxRxHex->setChecked(true);
    form->CheckBoxTimeStep->setChecked(true);
    form->ComboBoxPort->SetText(port.path);  // typed, as a user opens a port by name
    form->ButtonOpenClick();
    ::close(std::exchange(port.slave, -1));
    if (!form->YbCommDevice1->Active()) {
        std::fprintf(stderr, "cannot open %s: %s\n", qPrintable(port.path), qPrintable(prompter.last));
        std::exit(1);
    }

    pid_t terminal = -1;
    if (withTerminal) {
        ::close(std::exchange(terminalPort.slave, -1));
        terminal = Spawn({"picocom", "-q", "-b", "921600", "--noreset", terminalPort.path.toStdString()}, screen.slave,
                         screen.slave);
        Run(500);  // its port set up
    }

    // The window's thread: how late each tick of a 10 ms timer comes.
    QElapsedTimer sinceTick;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(10);
    bool flooding = false;
    QObject::connect(&probe, &QTimer::timeout, [&] {
        if (flooding)
            r.lateness.push_back(std::max(0.0, double(sinceTick.nsecsElapsed()) / 1e6 - 10.0));
        sinceTick.restart();
    });
    // The probe wakes the thread a hundred times a second: it runs in the second half of the
    // flood only, and the first half gives the CPU and wake-up figures.
    // Hand-overs and inserts: the packages of one hand-over, the paragraphs of one insert, come
    // one right after the other.
    int handOvers = 0, inserts = 0;
    Clock::time_point lastPackage{}, lastInsert{};
    QObject::connect(form->YbCommDevice1, &TYbCommDevice::OnPackage, [&] {
        if (Clock::now() - lastPackage > std::chrono::microseconds(500))
            ++handOvers;
        lastPackage = Clock::now();
    });
    QObject::connect(form->redt1->document(), &QTextDocument::contentsChange, [&] {
        if (Clock::now() - lastInsert > std::chrono::microseconds(500))
            ++inserts;
        lastInsert = Clock::now();
    });

    long wakes = EventLoopWakeUps();
    Run(kQuietSeconds * 1000);
    r.quietWakes = double(EventLoopWakeUps() - wakes) / kQuietSeconds;
    r.rssBefore = StatusKb("VmRSS");

    // Memory when the log first trims (it has reached its bound), and every ten seconds.
    int previousBlocks = 0;
    const auto started = Clock::now();
    QTimer sampler;
    sampler.setInterval(200);
    QObject::connect(&sampler, &QTimer::timeout, [&] {
        const int blocks = form->redt1->document()->blockCount();
        if (r.rssAtBound < 0 && blocks < previousBlocks) {
            r.rssAtBound = StatusKb("VmRSS");
            r.boundAtSecond = int(std::chrono::duration_cast<std::chrono::seconds>(Clock::now() - started).count());
        }
        previousBlocks = blocks;
        const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - started).count();
        if (elapsed >= long(r.rssEveryTen.size() + 1) * 10'000)
            r.rssEveryTen.push_back(StatusKb("VmRSS"));
    });

    // The device starts.
    int report[2];
    if (::pipe(report) != 0) {
        std::perror("pipe");
        std::exit(1);
    }
    std::vector<std::string> args{self, "--write-flood", std::to_string(seconds), std::to_string(port.master)};
    if (withTerminal) {
        args.push_back(std::to_string(terminalPort.master));
        args.push_back("drain:" + std::to_string(screen.master));
    }
    const double cpuBefore = CpuSeconds();
    const std::map<std::string, double> threadsBefore = ThreadCpuSeconds();
    const double terminalBefore = withTerminal ? ProcessCpuSeconds(terminal) : 0;
    const long long countedBefore = RxByteCount;
    wakes = EventLoopWakeUps();
    handOvers = inserts = 0;
    const pid_t writer = Spawn(args, -1, report[1]);
    ::close(report[1]);
    sampler.start();
    QElapsedTimer flood;
    flood.start();
    int status = 0;
    bool writerDone = false;
    const auto finished = [&] {
        if (!writerDone && ::waitpid(writer, &status, WNOHANG) == writer)
            writerDone = true;
        return writerDone;
    };
    // First half: what the flood costs.
    Run(seconds * 500, finished);
    const double floodSeconds = double(flood.nsecsElapsed()) / 1e9;
    r.cpu = CpuSeconds() - cpuBefore;
    for (const auto& [name, seconds] : ThreadCpuSeconds()) {
        const auto before = threadsBefore.find(name);
        r.threads[name] = seconds - (before == threadsBefore.end() ? 0 : before->second);
    }
    if (withTerminal)
        r.terminalCpu = ProcessCpuSeconds(terminal) - terminalBefore;
    r.measured = RxByteCount - countedBefore;
    r.floodWakes = double(EventLoopWakeUps() - wakes) / floodSeconds;
    r.handOvers = double(handOvers) / floodSeconds;
    r.logInserts = double(inserts) / floodSeconds;
    // Second half: how late the probe comes.
    flooding = true;
    sinceTick.start();
    probe.start();
    Run(seconds * 1000 + 60'000, finished);
    char sentText[64] = {};
    const ssize_t got = ::read(report[0], sentText, sizeof sentText - 1);
    ::close(report[0]);
    r.sent = got > 0 ? std::atoll(sentText) : 0;
    // The last package closes after its pause.
    long long lastCount = -1;
    Run(3000, [&] {
        const bool still = RxByteCount == lastCount;
        lastCount = RxByteCount;
        return RxByteCount >= r.sent || still;
    });
    flooding = false;
    if (withTerminal) {
        ::kill(terminal, SIGTERM);
        ::waitpid(terminal, nullptr, 0);
    }
    probe.stop();
    sampler.stop();
    r.counted = RxByteCount;
    r.rssEnd = StatusKb("VmRSS");
    r.blocks = form->redt1->document()->blockCount();
    r.characters = form->redt1->document()->characterCount();
    r.boxes = prompter.boxes;
    form->ButtonOpenClick();  // closes
    form.reset();
    SetPrompter(nullptr);
    port.Close();
    terminalPort.Close();
    screen.Close();
    return r;
}

void Print(const Round& r, int seconds)
{
    std::printf("  bytes sent %lld (%.0f B/s), counted %lld, lost %lld; message boxes raised: %d\n", r.sent,
                double(r.sent) / seconds, r.counted, r.sent - r.counted, r.boxes);
    std::printf("  first half: CPU %.2f s for %lld bytes, %.3f CPU-seconds per MB", r.cpu, r.measured,
                PerMb(r.cpu, r.measured));
    if (r.terminalCpu >= 0)
        std::printf("; raw terminal %.3f per MB (%.2f s), ratio %.2f", PerMb(r.terminalCpu, r.measured), r.terminalCpu,
                    PerMb(r.cpu, r.measured) / std::max(1e-9, PerMb(r.terminalCpu, r.measured)));
    std::printf("\n  by thread, CPU-seconds per MB:");
    for (const auto& [name, seconds] : r.threads) {
        if (seconds >= 0.005)
            std::printf(" %s %.3f;", name.c_str(), PerMb(seconds, r.measured));
    }
    std::printf(
        "\n  window's thread woken %.1f times a second idle, %.1f in the first half of the flood (%+.1f); "
        "packages handed over %.1f times a second, log filled %.1f times a second\n",
        r.quietWakes, r.floodWakes, r.floodWakes - r.quietWakes, r.handOvers, r.logInserts);
    std::printf("  second half: lateness of a 10 ms timer over %zu ticks: median %.2f ms, p99 %.2f ms, max %.2f ms\n",
                r.lateness.size(), Percentile(r.lateness, 0.5), Percentile(r.lateness, 0.99),
                r.lateness.empty() ? 0.0 : *std::max_element(r.lateness.begin(), r.lateness.end()));
    std::printf("  log: %d paragraphs, %d characters at the end\n", r.blocks, r.characters);
    std::printf("  memory (kB): VmRSS %ld before the flood", r.rssBefore);
    if (r.rssAtBound >= 0)
        std::printf(", %ld when the log reached its bound (second %d)", r.rssAtBound, r.boundAtSecond);
    std::printf(", %ld at the end; every 10 s:", r.rssEnd);
    for (long kb : r.rssEveryTen)
        std::printf(" %ld", kb);
    std::printf("\n");
}

}  // namespace

int main(int argc, char** argv)
{
    if (argc > 2 && std::strcmp(argv[1], "--write-flood") == 0)
        return WriteFlood(argc, argv);
    const int seconds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 60;
    const int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 1;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::signal(SIGPIPE, SIG_IGN);

    TApplication app(argc, argv);
    const bool withTerminal = qEnvironmentVariable("KX9_BENCH_PICOCOM") != QLatin1String("0") &&
                              !QStandardPaths::findExecutable("picocom").isEmpty();
    const auto bounds = TTrafficView::Bounds();
    std::printf(
        "flood: %d s × %d rounds of random bytes at %.0f B/s (921600 baud), log in hex with time stamps; "
        "log bound %zu characters, %zu paragraphs; raw terminal beside it: %s\n",
        seconds, rounds, kBytesPerSecond, bounds.maxBytes, bounds.maxBlocks,
        withTerminal ? "picocom" : "none (not installed, or KX9_BENCH_PICOCOM=0)");
    std::fflush(stdout);
    std::vector<Round> all;
    for (int i = 0; i < rounds; ++i) {
        std::printf("round %d\n", i + 1);
        all.push_back(RunRound(argv[0], seconds, withTerminal));
        Print(all.back(), seconds);
        std::fflush(stdout);
    }
    if (rounds > 1) {
        double cpu = 0, terminalCpu = 0;
        long long counted = 0, sent = 0;
        std::vector<double> lateness;
        for (const Round& r : all) {
            cpu += r.cpu;
            terminalCpu += r.terminalCpu;
            counted += r.measured;
            sent += r.measured;
            lateness.insert(lateness.end(), r.lateness.begin(), r.lateness.end());
        }
        std::printf("all rounds: %.3f CPU-seconds per MB", PerMb(cpu, counted));
        if (withTerminal)
            std::printf(", raw terminal %.3f, ratio %.2f", PerMb(terminalCpu, sent),
                        PerMb(cpu, counted) / std::max(1e-9, PerMb(terminalCpu, sent)));
        std::printf("; 10 ms timer p99 %.2f ms\n", Percentile(lateness, 0.99));
    }
    std::printf("memory peak: VmHWM %ld kB\n", StatusKb("VmHWM"));
    return 0;
}

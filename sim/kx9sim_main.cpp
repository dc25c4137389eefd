// kx9sim: the simulated KX9 device on a new pseudo-terminal or on a serial port.
#include "sim/device_core.h"
#include "sim/sim_options.h"
#include "kx9_version.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSerialPort>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <functional>
#include <memory>
#include <string_view>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>
#if defined(Q_OS_MACOS)
#include <util.h>
#else
#include <pty.h>
#endif
#endif
#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace {

using kx9sim::Time;

constexpr int kExitPortFailed = 1;
constexpr int kExitUsage = 2;

void PrintError(const QString& text) { std::fprintf(stderr, "kx9sim: %s\n", text.toLocal8Bit().constData()); }

#ifdef Q_OS_WIN
// Ctrl+C, Ctrl+Break and closing the console end the program normally (exit status 0), as the
// stop signals do on Unix. Windows calls this on a thread of its own.
BOOL WINAPI OnConsoleStop(DWORD)
{
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [] { QCoreApplication::exit(0); }, Qt::QueuedConnection);
    return TRUE;
}
#endif

// Where the bytes come from and go to.
class Line {
public:
    virtual ~Line() = default;
    virtual void Write(const QByteArray& data) = 0;
    std::function<void(const QByteArray&)> onReceived;
    std::function<void()> onHangup;  // the other side let go of the line
};

#ifdef Q_OS_UNIX
class PtyLine final : public Line {
public:
    ~PtyLine() override
    {
        if (master_ >= 0)
            ::close(master_);
    }

    bool Open(QString* error)
    {
        int slave = -1;
        if (::openpty(&master_, &slave, nullptr, nullptr, nullptr) != 0) {
            *error =
                QStringLiteral("cannot open a pseudo-terminal: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
            return false;
        }
        // Raw: no echo, no line editing, no CR/LF mapping. The setting outlives our slave fd.
        termios tio{};
        if (::tcgetattr(slave, &tio) == 0) {
            ::cfmakeraw(&tio);
            ::tcsetattr(slave, TCSANOW, &tio);
        }
        path_ = QString::fromLocal8Bit(::ttyname(slave));
        // Holding the slave ourselves would keep the line "connected" forever; let the PC side
        // be the only one, and notice when it comes and goes.
        ::close(slave);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        ::fcntl(master_, F_SETFD, FD_CLOEXEC);

        readNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Read);
        QObject::connect(readNotifier_.get(), &QSocketNotifier::activated, [this] { OnReadable(); });
        writeNotifier_ = std::make_unique<QSocketNotifier>(master_, QSocketNotifier::Write);
        writeNotifier_->setEnabled(false);
        QObject::connect(writeNotifier_.get(), &QSocketNotifier::activated, [this] { Flush(); });
        slavePoll_.setInterval(50);
        QObject::connect(&slavePoll_, &QTimer::timeout, [this] { CheckSlave(); });
        WaitForSlave();
        return true;
    }

    QString Path() const { return path_; }

    void Write(const QByteArray& data) override
    {
        // Nobody listening: the bytes are lost, as on a real line. (The pty would keep them and
        // hand a flood of stale output to the next one who opens it.)
        if (slavePoll_.isActive())
            return;
        // A slow reader: past this much, bytes are lost too.
        constexpr qsizetype kMaxPending = 1 << 20;
        if (pending_.size() + data.size() > kMaxPending)
            return;
        pending_ += data;
        Flush();
    }

private:
    void OnReadable()
    {
        char buffer[4096];
        for (;;) {
            const ssize_t n = ::read(master_, buffer, sizeof buffer);
            if (n > 0) {
                if (onReceived)
                    onReceived(QByteArray(buffer, static_cast<qsizetype>(n)));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return;
            // EIO: no slave is open (the PC side closed the port). Not an error for a device.
            WaitForSlave();
            if (onHangup)
                onHangup();
            return;
        }
    }

    // While no slave is open the master reports a hang-up on every poll, to read and write
    // notifiers alike; look now and then instead of spinning.
    void WaitForSlave()
    {
        readNotifier_->setEnabled(false);
        writeNotifier_->setEnabled(false);
        pending_.clear();
        slavePoll_.start();
    }

    void CheckSlave()
    {
        pollfd p{master_, POLLIN, 0};
        if (::poll(&p, 1, 0) < 0 || (p.revents & POLLHUP))
            return;
        slavePoll_.stop();
        readNotifier_->setEnabled(true);
        OnReadable();
    }

    void Flush()
    {
        while (!pending_.isEmpty()) {
            const ssize_t n = ::write(master_, pending_.constData(), static_cast<size_t>(pending_.size()));
            if (n > 0) {
                pending_.remove(0, static_cast<qsizetype>(n));
                continue;
            }
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
                writeNotifier_->setEnabled(!slavePoll_.isActive());
                return;
            }
            pending_.clear();  // the line refuses bytes: they are lost
        }
        writeNotifier_->setEnabled(false);
    }

    int master_ = -1;
    QString path_;
    QByteArray pending_;
    std::unique_ptr<QSocketNotifier> readNotifier_;
    std::unique_ptr<QSocketNotifier> writeNotifier_;
    QTimer slavePoll_;
};

int gSignalPipe[2] = {-1, -1};

extern "C" void OnStopSignal(int)
{
    const char byte = 1;
    const ssize_t written = ::write(gSignalPipe[1], &byte, 1);
    (void)written;
}

// SIGINT, SIGTERM and SIGHUP end the event loop from within it, so clean-up runs normally.
bool InstallStopSignals(QCoreApplication& app, QString* error)
{
    if (::pipe(gSignalPipe) != 0) {
        *error = QStringLiteral("cannot create a pipe: %1").arg(QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    for (int fd : gSignalPipe) {
        ::fcntl(fd, F_SETFD, FD_CLOEXEC);
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    }
    auto* notifier = new QSocketNotifier(gSignalPipe[0], QSocketNotifier::Read, &app);
    QObject::connect(notifier, &QSocketNotifier::activated, &app, [] { QCoreApplication::exit(0); });
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &action, nullptr);
    return true;
}

// Makes linkPath a symbolic link to target; replaces only an earlier symbolic link.
bool MakeLink(const QString& linkPath, const QString& target, QString* error)
{
    const QByteArray link = QFile::encodeName(linkPath);
    struct stat info {};
    if (::lstat(link.constData(), &info) == 0) {
        if (!S_ISLNK(info.st_mode)) {
            *error = QStringLiteral("--link: %1 exists and is not a symbolic link; not replacing it").arg(linkPath);
            return false;
        }
        ::unlink(link.constData());
    }
    if (::symlink(QFile::encodeName(target).constData(), link.constData()) != 0) {
        *error =
            QStringLiteral("--link: cannot create %1: %2").arg(linkPath, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    return true;
}

// Removes the link only while it is still ours.
void RemoveLink(const QString& linkPath, const QString& target)
{
    const QByteArray link = QFile::encodeName(linkPath);
    char buffer[4096];
    const ssize_t n = ::readlink(link.constData(), buffer, sizeof buffer);
    if (n > 0 && QByteArray(buffer, static_cast<qsizetype>(n)) == QFile::encodeName(target))
        ::unlink(link.constData());
}
#endif  // Q_OS_UNIX

class SerialLine final : public Line {
public:
    bool Open(const QString& name, int baud, QString* error)
    {
        port_.setPortName(name);
        port_.setBaudRate(baud);
        port_.setDataBits(QSerialPort::Data8);
        port_.setParity(QSerialPort::NoParity);
        port_.setStopBits(QSerialPort::OneStop);
        port_.setFlowControl(QSerialPort::NoFlowControl);
        if (!port_.open(QIODevice::ReadWrite)) {
            *error = QStringLiteral("cannot open %1: %2").arg(name, port_.errorString());
            return false;
        }
        port_.clear();
        QObject::connect(&port_, &QSerialPort::readyRead, [this] {
            if (onReceived)
                onReceived(port_.readAll());
        });
        QObject::connect(&port_, &QSerialPort::errorOccurred, [this](QSerialPort::SerialPortError e) {
            if (e == QSerialPort::ResourceError || e == QSerialPort::ReadError || e == QSerialPort::WriteError) {
                PrintError(QStringLiteral("port %1 failed: %2").arg(port_.portName(), port_.errorString()));
                port_.close();
                QCoreApplication::exit(kExitPortFailed);
            }
        });
        return true;
    }

    void Write(const QByteArray& data) override { port_.write(data); }

private:
    QSerialPort port_;
};

// Drives the core from the line and the clock.
class Runner {
public:
    Runner(kx9sim::DeviceOptions options, Line& line) : line_(line), core_(std::move(options), Now())
    {
        wake_.setSingleShot(true);
        wake_.setTimerType(Qt::PreciseTimer);
        QObject::connect(&wake_, &QTimer::timeout, [this] { Pump(); });
        line_.onReceived = [this](const QByteArray& bytes) {
            core_.Receive(std::string_view(bytes.constData(), static_cast<size_t>(bytes.size())), Now());
            Pump();
        };
        line_.onHangup = [this] {
            core_.ResetLine(Now());
            Pump();
        };
        Pump();
    }

    kx9sim::DeviceCore& Core() { return core_; }

private:
    Time Now() const { return Time{clock_.nsecsElapsed() / 1000}; }

    void Pump()
    {
        const Time now = Now();
        const std::string out = core_.TakeOutput(now);
        if (!out.empty())
            line_.Write(QByteArray(out.data(), static_cast<qsizetype>(out.size())));
        if (const auto next = core_.NextWakeup()) {
            const auto waitMs = std::chrono::ceil<std::chrono::milliseconds>(*next - now).count();
            wake_.start(static_cast<int>(std::clamp<long long>(waitMs, 0, 60'000)));
        } else {
            wake_.stop();
        }
    }

    static QElapsedTimer StartedClock()
    {
        QElapsedTimer clock;
        clock.start();
        return clock;
    }

    Line& line_;
    QElapsedTimer clock_ = StartedClock();
    kx9sim::DeviceCore core_;
    QTimer wake_;
};

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments();
    args.removeFirst();

    QString error;
    std::optional<SimOptions> options = ParseSimArguments(args, &error);
    if (!options) {
        PrintError(error);
        std::fprintf(stderr, "Try 'kx9sim --help'.\n");
        return kExitUsage;
    }
    if (options->help) {
        std::fputs(SimHelpText().toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (options->version) {
        std::fputs(VersionText("kx9sim").toLocal8Bit().constData(), stdout);
        return 0;
    }
    if (!options->configFile.isEmpty()) {
        auto document = LoadFactoryFile(options->configFile, &error);
        if (!document) {
            PrintError(error);
            return kExitUsage;
        }
        options->device.factoryDocument = std::move(*document);
    }

    // The transcript may carry the configuration's passwords: owner only.
    QFile transcript(options->transcriptFile);
    if (!options->transcriptFile.isEmpty() &&
        !transcript.open(QIODevice::WriteOnly | QIODevice::Append, QFileDevice::ReadOwner | QFileDevice::WriteOwner)) {
        PrintError(
            QStringLiteral("--transcript: cannot open %1: %2").arg(options->transcriptFile, transcript.errorString()));
        return kExitUsage;
    }

    std::unique_ptr<Line> line;
    QString where;
    if (!options->port.isEmpty()) {
        auto serial = std::make_unique<SerialLine>();
        if (!serial->Open(options->port, options->baud, &error)) {
            PrintError(error);
            return kExitPortFailed;
        }
        where = options->port;
        line = std::move(serial);
    } else {
#ifdef Q_OS_UNIX
        auto pty = std::make_unique<PtyLine>();
        if (!pty->Open(&error)) {
            PrintError(error);
            return kExitPortFailed;
        }
        where = pty->Path();
        line = std::move(pty);
#else
        PrintError(QStringLiteral("this system has no pseudo-terminals; give a serial port with --port NAME"));
        return kExitUsage;
#endif
    }

#ifdef Q_OS_WIN
    SetConsoleCtrlHandler(OnConsoleStop, TRUE);
#endif
#ifdef Q_OS_UNIX
    if (!InstallStopSignals(app, &error)) {
        PrintError(error);
        return kExitPortFailed;
    }
    if (!options->link.isEmpty() && !MakeLink(options->link, where, &error)) {
        PrintError(error);
        return kExitUsage;
    }
#endif

    Runner runner(options->device, *line);
    if (transcript.isOpen()) {
        runner.Core().SetTranscript([&transcript](std::string_view command) {
            transcript.write(command.data(), static_cast<qint64>(command.size()));
            transcript.write("\n", 1);
            transcript.flush();
        });
    }

    // First line: the path alone, for scripts. Then a hint for people.
    std::printf("%s\n", where.toLocal8Bit().constData());
    QString hint = QStringLiteral("kx9sim: simulated KX9 device listening on %1").arg(where);
    if (!options->link.isEmpty())
        hint += QStringLiteral(" (also %1)").arg(options->link);
    hint += QStringLiteral(
        ". Open it in kx9config or a serial terminal and send e.g. "
        "\"rrpc,getimei\" with CR LF; Ctrl+C stops, --help tells more.");
    std::printf("%s\n", hint.toLocal8Bit().constData());
    std::fflush(stdout);

    const int rc = app.exec();
#ifdef Q_OS_UNIX
    if (!options->link.isEmpty())
        RemoveLink(options->link, where);
#endif
    return rc;
}

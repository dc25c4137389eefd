#include "link/port_locks.h"

#include "link/port_holder.h"

#include <QCoreApplication>
#include <QFile>
#include <QSocketNotifier>

#include <array>
#include <atomic>
#include <csignal>
#include <cstring>

#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Fixed storage: the handler may read it at any moment, and allocates nothing.
constexpr std::size_t kSlots = 256;
constexpr std::size_t kPathBytes = 256;
std::array<std::array<char, kPathBytes>, kSlots> gPaths{};
std::array<std::atomic<bool>, kSlots> gUsed{};
int gQuitPipe[2] = {-1, -1};  // the handler writes, the event loop reads

// Where Qt and other serial programs put "LCK..NAME" for a port.
QStringList LockFilesOf(const QString& realPath)
{
    QString name = realPath.startsWith(QLatin1String("/dev/")) ? realPath.mid(5) : realPath;
    name.replace(QLatin1Char('/'), QLatin1Char('_'));
    QStringList files;
    QStringList folders = HolderSources().lockFolders;
    folders << QStringLiteral("/tmp") << QStringLiteral("/var/tmp");
    for (const QString& folder : folders)
        files << folder + QStringLiteral("/LCK..") + name;
    return files;
}

#ifdef Q_OS_UNIX
// Only a lock file whose first line is this process's number is ours to remove.
void RemoveIfOurs(const char* path)
{
    const int fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    char text[32] = {};
    const ssize_t n = ::read(fd, text, sizeof text - 1);
    ::close(fd);
    if (n <= 0)
        return;
    long pid = 0;
    std::size_t i = 0;
    while (i < std::size_t(n) && text[i] == ' ')
        ++i;
    for (; i < std::size_t(n) && text[i] >= '0' && text[i] <= '9'; ++i)
        pid = pid * 10 + (text[i] - '0');
    if (pid == long(::getpid()))
        ::unlink(path);
}
#endif

}  // namespace

void NotePortLock(const QString& realPath)
{
    for (const QString& file : LockFilesOf(realPath)) {
        const QByteArray bytes = QFile::encodeName(file);
        if (bytes.size() >= qsizetype(kPathBytes))
            continue;
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (gUsed[i].load())
                continue;
            std::memcpy(gPaths[i].data(), bytes.constData(), std::size_t(bytes.size()) + 1);
            gUsed[i].store(true);
            break;
        }
    }
}

void ForgetPortLock(const QString& realPath)
{
    for (const QString& file : LockFilesOf(realPath)) {
        const QByteArray bytes = QFile::encodeName(file);
        for (std::size_t i = 0; i < kSlots; ++i) {
            if (gUsed[i].load() && std::strcmp(gPaths[i].data(), bytes.constData()) == 0) {
                gUsed[i].store(false);
                break;
            }
        }
    }
}

extern "C" void QuitSignalHandler(int signal)
{
#ifdef Q_OS_UNIX
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(gQuitPipe[0], &byte, 1);
#endif
    std::signal(signal, PortLockSignalHandler);
}

extern "C" void PortLockSignalHandler(int signal)
{
#ifdef Q_OS_UNIX
    for (std::size_t i = 0; i < kSlots; ++i) {
        if (gUsed[i].load())
            RemoveIfOurs(gPaths[i].data());
    }
#endif
    std::signal(signal, SIG_DFL);
    std::raise(signal);
}

void RemovePortLocksOnSignals()
{
#ifdef Q_OS_UNIX
    for (const int s : {SIGINT, SIGTERM, SIGHUP})
        std::signal(s, PortLockSignalHandler);
#endif
}

void QuitOnStopSignals()
{
#ifdef Q_OS_UNIX
    if (gQuitPipe[0] < 0 && ::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, gQuitPipe) != 0)
        return;
    auto* notifier = new QSocketNotifier(gQuitPipe[1], QSocketNotifier::Read, QCoreApplication::instance());
    QObject::connect(notifier, &QSocketNotifier::activated, notifier, [] {
        char byte = 0;
        [[maybe_unused]] const ssize_t n = ::read(gQuitPipe[1], &byte, 1);
        QCoreApplication::quit();
    });
    for (const int s : {SIGINT, SIGTERM})
        std::signal(s, QuitSignalHandler);
#endif
}

// Who holds a port: lock files and the processes' open files, in a folder tree laid out as the
// system's, and a real second open of a pseudo-terminal that another component holds.
#include "link/port_holder.h"
#include "link/serial_component.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <fcntl.h>
#include <pty.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

void Write(const QString& path, const QByteArray& text)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

class PortHolderTree : public ::testing::Test {
protected:
    // A process: its name, and the files it has open.
    void Process(int pid, const char* program, const QStringList& open = {})
    {
        const QString folder = dir_.filePath(QStringLiteral("proc/%1").arg(pid));
        Write(folder + QStringLiteral("/comm"), QByteArray(program) + "\n");
        QDir().mkpath(folder + QStringLiteral("/fd"));
        int fd = 3;
        for (const QString& target : open) {
            const QByteArray link = QFile::encodeName(folder + QStringLiteral("/fd/%1").arg(fd++));
            ASSERT_EQ(::symlink(QFile::encodeName(target).constData(), link.constData()), 0);
        }
    }
    void Lock(const char* name, const QByteArray& content) { Write(dir_.filePath("lock/") + name, content); }
    HolderSources Sources() const
    {
        return {dir_.filePath(QStringLiteral("proc")), {dir_.filePath(QStringLiteral("lock"))}};
    }

    QTemporaryDir dir_;
};

TEST_F(PortHolderTree, LockFilesAndOpenFilesNameTheProgram)
{
    Process(1200, "logger");
    Process(1300, "kx9ctl", {QStringLiteral("/dev/pts/7"), QStringLiteral("socket:[42]")});
    Process(1400, "cat", {QStringLiteral("/dev/ttyS3")});
    Lock("LCK..ttyUSB0", "      1200\n");           // the old ten-column form
    Lock("LCK..pts_9", "1300\nkx9ctl\nhost\n");     // Qt's form: the live process counts
    Lock("LCK..ttyACM0", "99999\nkx9ctl\nhost\n");  // its process is gone: a stale lock
    Lock("LCK..ttyS3", "not a number\n");           // unreadable: the open files decide
    Lock("LCK..ttyS4", "1200\nkx9config\nhost\n");  // its number now another program's: stale
    const struct {
        const char* port;
        std::optional<PortHolder> holder;
    } cases[] = {
        {"ttyUSB0", PortHolder{1200, "logger"}},
        {"/dev/ttyUSB0", PortHolder{1200, "logger"}},
        {"/dev/pts/9", PortHolder{1300, "kx9ctl"}},
        {"/dev/pts/7", PortHolder{1300, "kx9ctl"}},
        {"ttyS3", PortHolder{1400, "cat"}},
        {"ttyACM0", std::nullopt},
        {"ttyS4", std::nullopt},
        {"ttyS0", std::nullopt},
    };
    QStringList ports;
    for (const auto& c : cases)
        ports << QString::fromLatin1(c.port);
    const QHash<QString, PortHolder> holders = FindPortHolders(ports, Sources());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.port);
        const auto found = holders.constFind(QString::fromLatin1(c.port));
        const std::optional<PortHolder> got =
            found == holders.constEnd() ? std::nullopt : std::optional<PortHolder>(found.value());
        EXPECT_EQ(got.has_value(), c.holder.has_value());
        if (got && c.holder) {
            EXPECT_EQ(got->pid, c.holder->pid);
            EXPECT_EQ(got->program.toStdString(), c.holder->program.toStdString());
        }
        EXPECT_EQ(FindPortHolder(QString::fromLatin1(c.port), Sources()).has_value(), c.holder.has_value());
    }
}

TEST(PortHolderText, SaysWhatIsKnown)
{
    EXPECT_EQ(InUseText(PortHolder{4321, "kx9ctl"}), "串口已被其他程序占用（kx9ctl，进程号 4321）");
    EXPECT_EQ(InUseText(PortHolder{4321, ""}), "串口已被其他程序占用（进程号 4321）");
    EXPECT_EQ(InUseText(std::nullopt), "串口已被其他程序占用");
    // Other failures keep Qt's own text.
    EXPECT_EQ(OpenFailureCause("/dev/ttyUSB9", QSerialPort::DeviceNotFoundError, "No such file or directory"),
              "No such file or directory");
}

// A pseudo-terminal that one component has open refuses a second, which says that it is taken
// and by whom (this very program here), not that rights are missing.
TEST(PortHolderPty, ASecondOpenSaysThePortIsTaken)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString path = QString::fromLocal8Bit(name);
    TYbCommDevice first;
    first.SetPortParams(path + ",9600,N,8,1");
    first.SetActive(true);
    ASSERT_TRUE(first.Active());

    const std::optional<PortHolder> holder = FindPortHolder(path);
    ASSERT_TRUE(holder.has_value());
    EXPECT_EQ(holder->pid, ::getpid());

    TYbCommDevice second;
    second.SetPortParams(path + ",9600,N,8,1");
    try {
        second.SetActive(true);
        ADD_FAILURE() << "the second open should fail";
    } catch (const PortError& e) {
        const QString text = QString::fromUtf8(e.what());
        EXPECT_TRUE(text.startsWith(QStringLiteral("无法打开串口 %1：串口已被其他程序占用（").arg(path))) << e.what();
        EXPECT_TRUE(text.contains(QStringLiteral("进程号 %1）").arg(::getpid()))) << e.what();
        EXPECT_FALSE(text.contains(QStringLiteral("组"))) << e.what();  // no remedy of rights
    }
    EXPECT_FALSE(second.Active());
    first.SetActive(false);
    ::close(master);
    ::close(slave);
}

// A flock of another program, from the system's table of locks: matched by the file's device and
// inode, whatever name the port is asked for by; waiters and other kinds of lock hold nothing.
TEST_F(PortHolderTree, AFlockNamesItsProgram)
{
    const QString device = dir_.filePath(QStringLiteral("ttyFAKE0"));
    Write(device, "");
    const QString link = dir_.filePath(QStringLiteral("by-id-link"));
    ASSERT_EQ(::symlink(QFile::encodeName(device).constData(), QFile::encodeName(link).constData()), 0);
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(device).constData(), &info), 0);
    const QString id = QStringLiteral("%1:%2:%3")
                           .arg(major(info.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(minor(info.st_dev), 2, 16, QLatin1Char('0'))
                           .arg(quint64(info.st_ino));
    Process(4711, "picocom");
    Process(4712, "other");
    Write(dir_.filePath(QStringLiteral("proc/locks")), QStringLiteral("1: POSIX  ADVISORY  WRITE 4712 %1 0 EOF\n"
                                                                      "2: -> FLOCK  ADVISORY  WRITE 4712 %1 0 EOF\n"
                                                                      "3: FLOCK  ADVISORY  WRITE 4711 %1 0 EOF\n")
                                                           .arg(id)
                                                           .toLatin1());
    for (const QString& name : {device, link}) {
        const std::optional<PortHolder> holder = FindPortHolder(name, Sources());
        ASSERT_TRUE(holder.has_value()) << name.toStdString();
        EXPECT_EQ(*holder, (PortHolder{4711, QStringLiteral("picocom")}));
    }
    EXPECT_EQ(RealPortPath(link), device);
}

// A port opened by a link is locked by its device: a second component that opens the device (or
// the link) is told that it is taken, and no lock file bears the link's name.
TEST(PortHolderPty, ALinkAndItsTargetAreOnePort)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    const QString path = QString::fromLocal8Bit(name);
    QTemporaryDir dir;
    const QString link = dir.filePath(QStringLiteral("stable-name"));
    ASSERT_EQ(::symlink(name, QFile::encodeName(link).constData()), 0);

    TYbCommDevice first;
    first.SetPortParams(link + ",9600,N,8,1");
    first.SetActive(true);
    ASSERT_TRUE(first.Active());
    for (const QString& other : {path, link}) {
        TYbCommDevice second;
        second.SetPortParams(other + ",9600,N,8,1");
        EXPECT_THROW(second.SetActive(true), PortError) << other.toStdString();
        EXPECT_FALSE(second.Active());
    }
    for (const QString& folder : HolderSources().lockFolders)
        EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("/LCK..") + dir.path().mid(1).replace('/', '_') +
                                       QStringLiteral("_stable-name")));
    first.SetActive(false);
    ::close(master);
    ::close(slave);
}

// Another process that has the port open and holds its flock is named, by its number.
TEST(PortHolderPty, AnotherProcessThatHoldsThePortIsNamed)
{
    int master = -1, slave = -1;
    char name[256] = {};
    ASSERT_EQ(::openpty(&master, &slave, name, nullptr, nullptr), 0);
    ::close(slave);
    const QString path = QString::fromLocal8Bit(name);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {  // only what is safe after a fork
        const int fd = ::open(name, O_RDWR | O_NOCTTY);
        if (fd >= 0 && ::flock(fd, LOCK_EX) == 0)
            ::pause();
        ::_exit(1);
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return FindPortHolder(path).has_value(); }, 5000));
    TYbCommDevice dev;
    dev.SetPortParams(path + ",9600,N,8,1");
    try {
        dev.SetActive(true);
        ADD_FAILURE() << "the open should fail";
    } catch (const PortError& e) {
        EXPECT_TRUE(
            QString::fromUtf8(e.what()).startsWith(QStringLiteral("无法打开串口 %1：串口已被其他程序占用（").arg(path)))
            << e.what();
        EXPECT_TRUE(QString::fromUtf8(e.what()).endsWith(QStringLiteral("进程号 %1）").arg(child))) << e.what();
    }
    EXPECT_FALSE(dev.Active());
    ::kill(child, SIGKILL);
    ::waitpid(child, nullptr, 0);
    ::close(master);
}

}  // namespace

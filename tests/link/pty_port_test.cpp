// The component over real pseudo-terminals: the test plays the device on the master side and the
// component opens the slave path by name, through the whole QSerialPort/termios stack.
#include "link/serial_component.h"
#include "tests/common/printers.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <functional>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace {

class Pty {
public:
    Pty()
    {
        char name[256] = {};
        if (::openpty(&master_, &slave_, name, nullptr, nullptr) != 0)
            return;
        termios raw{};
        ::tcgetattr(master_, &raw);
        ::cfmakeraw(&raw);
        ::tcsetattr(master_, TCSANOW, &raw);
        ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
        path_ = QString::fromLocal8Bit(name);
    }
    ~Pty()
    {
        closeMaster();
        if (slave_ >= 0)
            ::close(slave_);
    }
    Pty(const Pty&) = delete;
    Pty& operator=(const Pty&) = delete;

    bool ok() const { return master_ >= 0 && !path_.isEmpty(); }
    QString path() const { return path_; }
    void closeMaster()
    {
        if (master_ >= 0)
            ::close(master_);
        master_ = -1;
    }

    // Device -> component. Keeps the event loop turning while the pty buffer is full.
    void send(const QByteArray& data)
    {
        qsizetype done = 0;
        while (done < data.size()) {
            const ssize_t n = ::write(master_, data.constData() + done, size_t(data.size() - done));
            if (n > 0)
                done += n;
            else if (n < 0 && errno != EAGAIN && errno != EINTR)
                FAIL() << "write to pty master: " << strerror(errno);
            else
                QTest::qWait(1);  // let the component drain the pty
        }
    }

    // Component -> device: everything that arrives until `count` bytes are in or time runs out.
    QByteArray receive(qsizetype count, int timeoutMs = 5000)
    {
        QByteArray got;
        QElapsedTimer clock;
        clock.start();
        while (got.size() < count && clock.elapsed() < timeoutMs) {
            QTest::qWait(1);  // the component writes from the event loop
            pollfd fd{master_, POLLIN, 0};
            if (::poll(&fd, 1, 0) <= 0)
                continue;
            char buf[4096];
            const ssize_t n = ::read(master_, buf, sizeof buf);
            if (n > 0)
                got.append(buf, n);
        }
        return got;
    }

private:
    int master_ = -1;
    int slave_ = -1;  // held so the pair stays alive until the component opens it
    QString path_;
};

// Turns the event loop until the condition holds; false when it never does.
bool WaitUntil(const std::function<bool()>& condition, int timeoutMs = 5000)
{
    QElapsedTimer clock;
    clock.start();
    while (!condition()) {
        if (clock.elapsed() > timeoutMs)
            return false;
        QTest::qWait(5);
    }
    return true;
}

QByteArray RandomBytes(qsizetype n)
{
    QByteArray data(n, Qt::Uninitialized);
    QRandomGenerator rng(4242);
    for (char& c : data)
        c = char(rng.bounded(256));
    return data;
}

class PtyPortTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pty.ok()) << "openpty failed";
        dev.SetPortParams(pty.path() + ",115200,N,8,1");
        dev.SetActive(true);
        ASSERT_TRUE(dev.Active());
    }

    Pty pty;
    TYbCommDevice dev;
    QSignalSpy packages{&dev, &TYbCommDevice::OnPackage};
};

TEST_F(PtyPortTest, WrittenBytesArriveExactlyAndCloseIsRepeatable)
{
    QByteArray data;
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b)
            data.append(char(b));  // every byte value, 10240 bytes in one call
    EXPECT_EQ(dev.Write(data), data.size());
    EXPECT_EQ(pty.receive(data.size()), data);

    dev.SetActive(false);
    EXPECT_FALSE(dev.Active());
    dev.SetActive(false);
    EXPECT_FALSE(dev.Active());
    EXPECT_EQ(dev.Write("late"), 0);
}

TEST_F(PtyPortTest, BurstArrivesAsOnePackage)
{
    const QByteArray reply = RandomBytes(3000);
    pty.send(reply);
    ASSERT_TRUE(packages.wait(5000));
    EXPECT_EQ(dev.ReadPackage(), reply);
}

TEST_F(PtyPortTest, APauseUnderTheIntervalNeverSplitsAReplyAndALongerOneDoes)
{
    using namespace std::chrono_literals;
    using Clock = std::chrono::steady_clock;
    const auto readAll = [&] {
        QList<QByteArray> got;
        for (QByteArray p = dev.ReadPackage(); !p.isEmpty(); p = dev.ReadPackage())
            got << p;
        return got;
    };

    // 45 ms: the package stays open. A loaded machine may oversleep the device's pause, so only
    // a run that kept it under 48 ms counts.
    bool kept = false;
    for (int attempt = 0; attempt < 10 && !kept; ++attempt) {
        readAll();
        pty.send("first half;");
        const auto sent = Clock::now();
        QTest::qWait(45);
        kept = Clock::now() - sent < 48ms;
        pty.send("second half");
        QList<QByteArray> got;
        ASSERT_TRUE(WaitUntil([&] {
            got += readAll();
            return got.join().size() == 22;
        }));
        QTest::qWait(3 * TYbCommDevice::PackageInterval);  // room for a split that must not come
        got += readAll();
        if (kept) {
            EXPECT_EQ(got, QList<QByteArray>{"first half;second half"});
        }
    }
    EXPECT_TRUE(kept) << "the machine never kept a pause under 48 ms";

    // 60 ms: the package closes within the pause, once the component has seen 50 ms of it.
    readAll();
    pty.send("first half;");
    QTest::qWait(60);
    QCoreApplication::processEvents();  // a poll due during a stall of the machine runs now
    const bool seen = Clock::now() - dev.LastDataTime() >= 55ms;
    QList<QByteArray> got = readAll();
    pty.send("second half");
    ASSERT_TRUE(WaitUntil([&] {
        got += readAll();
        return got.join().size() == 22;
    }));
    if (seen) {
        EXPECT_EQ(got, (QList<QByteArray>{"first half;", "second half"}));
    }
}

TEST_F(PtyPortTest, LargeBurstLosesNoByte)
{
    const QByteArray burst = RandomBytes(64 * 1024);
    QByteArray got;
    int count = 0;
    QObject::connect(&dev, &TYbCommDevice::OnPackage, &dev, [&] {
        const QByteArray p = dev.ReadPackage();
        EXPECT_LE(p.size(), TYbCommDevice::PackageSize);
        got += p;
        ++count;
    });
    pty.send(burst);
    ASSERT_TRUE(WaitUntil([&] { return got.size() >= burst.size(); }, 10000));
    EXPECT_EQ(got, burst);
    EXPECT_GE(count, burst.size() / TYbCommDevice::PackageSize);
}

TEST_F(PtyPortTest, PackagesWaitingUnreadAreDeliveredInOrder)
{
    pty.send("one");
    ASSERT_TRUE(packages.wait(5000));
    pty.send("two");
    ASSERT_TRUE(WaitUntil([&] { return packages.count() >= 2; }));
    EXPECT_EQ(packages.count(), 2);
    EXPECT_EQ(dev.ReadPackage(), "one");
    EXPECT_EQ(dev.ReadPackage(), "two");
    EXPECT_TRUE(dev.ReadPackage().isEmpty());
}

TEST_F(PtyPortTest, FarEndVanishingClosesOnceAndReportsOnce)
{
    QSignalSpy lost(&dev, &TYbCommDevice::PortLost);
    pty.closeMaster();
    ASSERT_TRUE(lost.wait(5000));
    EXPECT_FALSE(dev.Active());
    EXPECT_TRUE(lost.at(0).at(0).toString().contains(pty.path())) << lost.at(0).at(0).toString().toStdString();
    QTest::qWait(200);  // room for a repeated report, which must not come
    EXPECT_EQ(lost.count(), 1);
    EXPECT_EQ(dev.Write("x"), 0);
    dev.SetActive(false);
}

TEST(PtyPortOpen, FailuresNameThePortAndLeaveItClosed)
{
    Pty pty;
    ASSERT_TRUE(pty.ok());
    const struct {
        QString params;
        QString named;
    } cases[] = {
        {"/dev/pts/kx9-missing,9600,N,8,1", "/dev/pts/kx9-missing"},
        {pty.path() + ",fast,N,8,1", pty.path()},  // no baud number
        {pty.path() + ",9600,N,9,1", pty.path()},  // no such data bits
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.toStdString());
        TYbCommDevice dev;
        dev.SetPortParams(c.params);
        try {
            dev.SetActive(true);
            ADD_FAILURE() << "open should have failed";
        } catch (const PortError& e) {
            EXPECT_TRUE(QString::fromUtf8(e.what()).contains(c.named)) << e.what();
        }
        EXPECT_FALSE(dev.Active());
    }
}

}  // namespace

// The component over an in-program port: the same framing and queue rules as a hardware port,
// without timing worries for the cases that need none.
#include "link/serial_component.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Stands in for a device: the test reads what the component wrote and feeds bytes in through the
// received signal.
class FakePort : public VirtualPort {
public:
    // The component creates the port through the registered factory, so a test can reach it only
    // through this pointer, which does not own it.
    static inline FakePort* last = nullptr;
    // Static because the port is created during SetActive, too late for a test to set a member
    // before open runs.
    static inline bool failOpen = false;

    FakePort() { last = this; }
    ~FakePort() override
    {
        // Cleared only by the port it points to, so destroying an older port does not lose a newer
        // one.
        if (last == this)
            last = nullptr;
    }
    void open() override
    {
        if (failOpen)
            throw std::runtime_error("device busy");
        opened = true;
    }
    void close() override { opened = false; }
    void write(const QByteArray& data) override { written += data; }
    void deviceSends(const QByteArray& data) { emit received(data); }

    bool opened = false;
    QByteArray written;
};

class VirtualPortTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TYbCommDevice::RegisterVirtualPort("FAKE1", "Fake device", [] { return std::make_unique<FakePort>(); });
    }
    void SetUp() override
    {
        // Static state outlives a test; left true, it would make the next open fail.
        FakePort::failOpen = false;
        dev.SetPortParams("fake1,115200,N,8,1");  // names match regardless of case
    }

    TYbCommDevice dev;
};

TEST_F(VirtualPortTest, OpensWritesAndFramesLikeAHardwarePort)
{
    QSignalSpy packages(&dev, &TYbCommDevice::OnPackage);
    dev.SetActive(true);
    ASSERT_TRUE(dev.Active());
    ASSERT_NE(FakePort::last, nullptr);
    EXPECT_TRUE(FakePort::last->opened);

    const QByteArray big(10000, 'w');  // no cut at the package size
    EXPECT_EQ(dev.Write(big), big.size());
    EXPECT_EQ(FakePort::last->written, big);

    FakePort::last->deviceSends("OK");
    // The second part follows at once, so the two sends become one package. It closes after a
    // silence and is announced through the event loop, hence the wait.
    FakePort::last->deviceSends("\r\n");
    ASSERT_TRUE(packages.wait(2000));
    EXPECT_EQ(packages.count(), 1);
    EXPECT_EQ(packages.at(0).at(0).value<QObject*>(), &dev);
    EXPECT_EQ(packages.at(0).at(1).toInt(), 1);

    char buf[3] = {};
    EXPECT_EQ(dev.Read(buf, 3), 3);  // capacity-limited read drops the rest of the package
    EXPECT_EQ(QByteArray(buf, 3), "OK\r");
    EXPECT_TRUE(dev.ReadPackage().isEmpty());

    dev.SetActive(false);
    EXPECT_FALSE(dev.Active());
    // Writing to a closed port reports zero bytes instead of throwing.
    EXPECT_EQ(dev.Write("x"), 0);
}

TEST_F(VirtualPortTest, CloseDiscardsUnreadPackagesAndEventsOnTheirWay)
{
    dev.SetActive(true);
    QSignalSpy packages(&dev, &TYbCommDevice::OnPackage);
    // A full-size package closes at once: its event is posted but not yet delivered.
    FakePort::last->deviceSends(QByteArray(TYbCommDevice::PackageSize, 'a'));
    dev.SetActive(false);
    dev.SetActive(false);  // repeating is harmless
    // Gives a posted event its chance to arrive, so a count of zero means it was discarded and not
    // just late.
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(packages.count(), 0);
    char buf[16];
    EXPECT_EQ(dev.Read(buf, sizeof buf), 0);

    // Reopening starts with empty queues.
    dev.SetActive(true);
    EXPECT_TRUE(dev.ReadPackage().isEmpty());
    FakePort::last->deviceSends("fresh");
    ASSERT_TRUE(packages.wait(2000));
    EXPECT_EQ(dev.ReadPackage(), "fresh");
}

TEST_F(VirtualPortTest, OpenFailureNamesThePortAndLeavesItClosed)
{
    FakePort::failOpen = true;
    try {
        // The port throws a plain runtime_error; the component has to turn it into a PortError
        // with the port name and the original text, because nothing else is caught here.
        dev.SetActive(true);
        FAIL() << "open should have failed";
    } catch (const PortError& e) {
        EXPECT_NE(std::string(e.what()).find("FAKE1"), std::string::npos) << e.what();
        EXPECT_NE(std::string(e.what()).find("device busy"), std::string::npos) << e.what();
    }
    EXPECT_FALSE(dev.Active());
}

TEST_F(VirtualPortTest, ListedAmongThePorts)
{
    const QList<PortInfo> ports = TYbCommDevice::EnumeratePorts();
    // Searched by name, since the machine's own ports may be listed too.
    const auto it = std::find_if(ports.begin(), ports.end(), [](const PortInfo& p) { return p.systemName == "FAKE1"; });
    ASSERT_NE(it, ports.end());
    EXPECT_EQ(it->displayName, "Fake device");
}

}  // namespace

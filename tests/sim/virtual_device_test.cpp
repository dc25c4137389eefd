// The in-program simulated device behind the serial component's VirtualPort.
#include "sim/virtual_device.h"
#include "tests/common/printers.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

// Collects what a port sends back to the host.
struct Host {
    // Connect before the port is opened or written to, so that no early reply is missed.
    explicit Host(VirtualPort& port)
    {
        QObject::connect(&port, &VirtualPort::received, [this](const QByteArray& data) {
            bytes += data;
            ++chunks;
        });
    }
    // Runs the event loop until `count` line ends arrived (or a generous guard runs out).
    QByteArray WaitForLines(int count)
    {
        // The count covers everything in bytes since it was last cleared, not just lines new to
        // this call. If the guard runs out, the partial data is returned and the caller's
        // comparison shows it.
        QDeadlineTimer guard(20'000);
        while (bytes.count("\r\n") < count && !guard.hasExpired())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return bytes;
    }
    QByteArray bytes;
    int chunks = 0;
};

// Takes the unit's own defaults and changes only the restart time, so a test can carry on right
// after writing a document.
kx9sim::DeviceOptions NoRestart()
{
    kx9sim::DeviceOptions options = SimulatedUnit::DefaultOptions();
    options.restartTime = std::chrono::seconds(0);
    return options;
}

TEST(VirtualDevice, AnswersQueriesAndTheDocument)
{
    const VirtualPortFactory factory = SimulatedDeviceFactory();
    std::unique_ptr<VirtualPort> port = factory();
    Host host(*port);
    port->open();
    port->write("rrpc,getimei\r\n");
    EXPECT_EQ(host.WaitForLines(1), QByteArray("+IMEI: 861234567890123\r\n"));

    // Without this the IMEI line would already satisfy WaitForLines(1), and the document would not
    // be waited for.
    host.bytes.clear();
    port->write("config,readconfig\r\n");
    const std::string& factoryDocument = kx9sim::BuiltInFactoryDocument();
    EXPECT_EQ(host.WaitForLines(1).toStdString(), factoryDocument + "\r\n");
}

TEST(VirtualDevice, KeepsItsConfigurationAcrossPortsOfOneFactory)
{
    const VirtualPortFactory factory = SimulatedDeviceFactory(NoRestart());
    // These bytes are not valid UTF-8, so a text conversion on the way would alter them and fail
    // the comparison below.
    const QByteArray document = "{\"mine\":\"\xC9\xCF\xB1\xA8\"}";
    {
        std::unique_ptr<VirtualPort> port = factory();
        Host host(*port);
        port->open();
        port->write("config,writeconfig," + document);
        EXPECT_EQ(host.WaitForLines(1), QByteArray("OK\r\n"));
        // If this fragment survived the close, the next command would reach the device as
        // "rrpc,getconfig,readconfig" and the read below would fail.
        port->write("rrpc,get");  // left unfinished when the port closes
        port->close();
        port->write("rrpc,getcsq\r\n");  // a closed port takes nothing
    }
    // A second port from the same factory finds the stored document, so the configuration outlives
    // the port that wrote it.
    std::unique_ptr<VirtualPort> port = factory();
    Host host(*port);
    port->open();
    port->write("config,readconfig\r\n");
    EXPECT_EQ(host.WaitForLines(1), document + "\r\n");

    // Another factory is another device.
    std::unique_ptr<VirtualPort> other = SimulatedDeviceFactory(NoRestart())();
    Host otherHost(*other);
    other->open();
    other->write("config,readconfig\r\n");
    EXPECT_EQ(otherHost.WaitForLines(1).toStdString(), kx9sim::BuiltInFactoryDocument() + "\r\n");
}

TEST(VirtualDevice, RegisteredAsAPortOfTheSerialComponent)
{
    // Registration has to come first: it makes the device appear in the port list under the name
    // "SIM", which SetPortParams uses below to select it.
    RegisterSimulatedDevice();
    const QList<PortInfo> ports = TYbCommDevice::EnumeratePorts();
    const auto sim = std::find_if(ports.begin(), ports.end(), [](const PortInfo& p) { return p.systemName == "SIM"; });
    ASSERT_NE(sim, ports.end());
    EXPECT_EQ(sim->displayName, QStringLiteral("KX9 模拟设备"));

    TYbCommDevice component;
    QByteArray received;
    QObject::connect(&component, &TYbCommDevice::OnPackage, [&](QObject*, int notifyType) {
        if (notifyType == 1)
            received += component.ReadPackage();
    });
    component.SetPortParams("SIM,115200,N,8,1");
    component.SetActive(true);
    ASSERT_TRUE(component.Active());
    component.Write("config,readconfig\r\n");
    QDeadlineTimer guard(20'000);
    // The device runs on this thread's event loop, so the reply arrives only while events are
    // processed here.
    while (!received.endsWith("\r\n") && !guard.hasExpired())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    EXPECT_EQ(received.toStdString(), kx9sim::BuiltInFactoryDocument() + "\r\n");
    // The handler writes to received, which is destroyed before component; closing the port first
    // stops the traffic while both still exist.
    component.SetActive(false);
}

}  // namespace

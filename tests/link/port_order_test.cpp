#include "link/port_order.h"

#include "tests/common/printers.h"

#include <gtest/gtest.h>

namespace {

PortInfo Port(const char* systemName, const char* displayName)
{
    PortInfo port;
    port.systemName = QString::fromLatin1(systemName);
    port.displayName = QString::fromLatin1(displayName);
    return port;
}

QStringList Names(const QList<PortInfo>& ports)
{
    QStringList names;
    for (const PortInfo& p : ports)
        names << p.systemName;
    return names;
}

TEST(PortOrder, ComNumbersFirstByNumberThenOthersByName)
{
    QList<PortInfo> ports;
    for (const char* name : {"ttyUSB0", "COM10", "SIM", "COM2", "ttyS10", "COMX", "ttyS2", "COM1", "ttyACM0", "COM"})
        ports.append(Port(name, ""));
    const QStringList expected{"COM1", "COM2", "COM10", "COM", "COMX", "SIM", "ttyACM0", "ttyS2", "ttyS10", "ttyUSB0"};
    EXPECT_EQ(Names(OrderPorts(ports)), expected);
}

TEST(PortOrder, OrderDoesNotDependOnInput)
{
    const QList<PortInfo> a{Port("COM3", "x"), Port("COM03", "y"), Port("ttyUSB1", ""), Port("ttyusb1", "")};
    const QList<PortInfo> b{a[3], a[1], a[2], a[0]};
    EXPECT_EQ(Names(OrderPorts(a)), Names(OrderPorts(b)));
}

TEST(PortOrder, DisplayNameLooksLikeTheSystemFriendlyName)
{
    EXPECT_EQ(PortDisplayName("COM3", "USB-SERIAL CH340", "wch.cn"), "USB-SERIAL CH340 (COM3)");
    EXPECT_EQ(PortDisplayName("ttyUSB0", " ", "FTDI"), "FTDI (ttyUSB0)");
    EXPECT_EQ(PortDisplayName("ttyS4", "", ""), "ttyS4");
}

}  // namespace

/*
 * Checks how serial ports are sorted and worded for display. Sorting tests build ports with Port,
 * pass them through OrderPorts and compare only the system names that Names extracts; wording
 * tests compare whole strings built from a port's names, adapter data and use.
 */
#include "link/port_order.h"

#include "tests/common/printers.h"

#include <gtest/gtest.h>

namespace {

PortInfo Port(const char* systemName, const char* displayName)
{
    PortInfo port;
    port.systemName = QString::fromLatin1(systemName);
    port.displayName = QString::fromUtf8(displayName);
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
    // Only COM followed by digits joins the leading group, so COM and COMX sort among the others.
    // There ttyS2 still precedes ttyS10, which plain text order would reverse.
    const QStringList expected{"COM1", "COM2", "COM10", "COM", "COMX", "SIM", "ttyACM0", "ttyS2", "ttyS10", "ttyUSB0"};
    EXPECT_EQ(Names(OrderPorts(ports)), expected);
}

TEST(PortOrder, OrderDoesNotDependOnInput)
{
    // COM3 and COM03 share a number and the USB names differ only in case. b reverses both pairs,
    // so a stable sort that took either pair as equal would fail here.
    const QList<PortInfo> a{Port("COM3", "x"), Port("COM03", "y"), Port("ttyUSB1", ""), Port("ttyusb1", "")};
    const QList<PortInfo> b{a[3], a[1], a[2], a[0]};
    EXPECT_EQ(Names(OrderPorts(a)), Names(OrderPorts(b)));
}

TEST(PortOrder, DisplayNameLooksLikeTheSystemFriendlyName)
{
    // A blank description gives way to the manufacturer; with both empty the port name stands
    // alone, without parentheses.
    EXPECT_EQ(PortDisplayName("COM3", "USB-SERIAL CH340", "wch.cn"), "USB-SERIAL CH340 (COM3)");
    EXPECT_EQ(PortDisplayName("ttyUSB0", " ", "FTDI"), "FTDI (ttyUSB0)");
    EXPECT_EQ(PortDisplayName("ttyS4", "", ""), "ttyS4");
}

// Each entry names its port and what the system tells of the adapter, and says whether it is
// open here or taken by another program.
TEST(PortOrder, ListEntriesExplainThePort)
{
    PortInfo ch340 = Port("COM3", "USB-SERIAL CH340 (COM3)");
    ch340.description = "USB-SERIAL CH340";
    ch340.manufacturer = "wch.cn";
    ch340.vendorId = 0x1a86;
    ch340.productId = 0x7523;
    ch340.serialNumber = "A1B2";
    PortInfo ftdi = Port("ttyUSB0", "FTDI (ttyUSB0)");
    ftdi.manufacturer = "FTDI";
    // The id keeps its leading zero in the entry: 0x0403 must print as 0403.
    ftdi.vendorId = 0x0403;
    ftdi.productId = 0x6001;
    PortInfo bare = Port("ttyS0", "ttyS0");
    // A virtual port is listed by its display name alone, so SIM must not appear in its entry.
    PortInfo simulated = Port("SIM", "KX9 模拟设备");
    simulated.isVirtual = true;
    const struct {
        PortInfo port;
        PortUse use;
        const char* entry;
    } cases[] = {
        {ch340, {}, "COM3  USB-SERIAL CH340 (USB 1A86:7523, 序列号 A1B2)"},
        {ftdi, {}, "ttyUSB0  FTDI (USB 0403:6001)"},
        {bare, {}, "ttyS0"},
        {simulated, {}, "KX9 模拟设备"},
        {ch340, {true, false, {}}, "COM3  USB-SERIAL CH340 (USB 1A86:7523, 序列号 A1B2)  [已打开]"},
        {bare, {false, true, "kx9ctl"}, "ttyS0  [已被 kx9ctl 占用]"},
        {bare, {false, true, {}}, "ttyS0  [已被其他程序占用]"},
        {simulated, {true, false, {}}, "KX9 模拟设备  [已打开]"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(PortListEntry(c.port, c.use), QString::fromUtf8(c.entry));
    EXPECT_EQ(PortDetails(ch340, {false, true, "kx9ctl"}),
              QString::fromUtf8("串口：COM3\n描述：USB-SERIAL CH340\n制造商：wch.cn\nUSB VID:PID：1A86:7523\n"
                                "序列号：A1B2\n状态：已被 kx9ctl 占用"));
}

}  // namespace

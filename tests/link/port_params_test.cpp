/*
 * Runs ParsePortParams on comma-separated texts of port, baud rate, parity, data bits and stop
 * bits, each over the same previous settings. The table fixes which unusable fields fall back to
 * those settings and which do not.
 */
#include "link/port_params.h"

#include "tests/common/printers.h"

#include <gtest/gtest.h>

namespace {

// Baud rate and data bits are nonzero here, so a 0 in a result shows that those fields are not
// carried over.
const PortSettings kPrevious{"COM2", 115200, QSerialPort::EvenParity, 8, QSerialPort::OneStop};

struct ParamsCase {
    const char* text;
    PortSettings expected;
};

// An empty port or blank parity keeps COM2 or even parity, yet an unknown parity such as Mark
// becomes none. Digits before a stray character still count as the baud rate: 250000x gives
// 250000, while abc gives 0.
const ParamsCase kCases[] = {
    {"COM3,9600,O,7,2", {"COM3", 9600, QSerialPort::OddParity, 7, QSerialPort::TwoStop}},
    {",9600,N,8,1", {"COM2", 9600, QSerialPort::NoParity, 8, QSerialPort::OneStop}},
    {"/dev/pts/4,  57600,n,8,1.5", {"/dev/pts/4", 57600, QSerialPort::NoParity, 8, QSerialPort::OneAndHalfStop}},
    {"COM3,abc,N,8,1", {"COM3", 0, QSerialPort::NoParity, 8, QSerialPort::OneStop}},
    {"COM3,250000x,N,8,1", {"COM3", 250000, QSerialPort::NoParity, 8, QSerialPort::OneStop}},
    {"COM3,9600,,8,1", {"COM3", 9600, QSerialPort::EvenParity, 8, QSerialPort::OneStop}},
    {"COM3,9600,  ,8,1", {"COM3", 9600, QSerialPort::EvenParity, 8, QSerialPort::OneStop}},
    {"COM3,9600, odd ,8,1", {"COM3", 9600, QSerialPort::OddParity, 8, QSerialPort::OneStop}},
    {"COM3,9600,Mark,8,1", {"COM3", 9600, QSerialPort::NoParity, 8, QSerialPort::OneStop}},
    {"COM3,9600,E,eight,3", {"COM3", 9600, QSerialPort::EvenParity, 0, QSerialPort::OneStop}},
    {"COM3,9600,E,8,1.0", {"COM3", 9600, QSerialPort::EvenParity, 8, QSerialPort::OneStop}},
    {"COM12", {"COM12", 0, QSerialPort::EvenParity, 0, QSerialPort::OneStop}},
    {"", {"COM2", 0, QSerialPort::EvenParity, 0, QSerialPort::OneStop}},
};

TEST(PortParams, FieldsReadOnTopOfPreviousSettings)
{
    for (const ParamsCase& c : kCases) {
        SCOPED_TRACE(c.text);
        const PortSettings got = ParsePortParams(QString::fromUtf8(c.text), kPrevious);
        EXPECT_EQ(got.port, c.expected.port);
        EXPECT_EQ(got.baudRate, c.expected.baudRate);
        EXPECT_EQ(got.parity, c.expected.parity);
        EXPECT_EQ(got.dataBits, c.expected.dataBits);
        EXPECT_EQ(got.stopBits, c.expected.stopBits);
    }
}

}  // namespace

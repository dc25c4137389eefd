// The port parameter text "port,baud,parity,data,stop" and how each field is read.
#pragma once

#include <QSerialPort>
#include <QString>

#include <array>

// The PC port bar's parity list, in its order, and the letter each gives the parameter text.
inline constexpr std::array<const char*, 3> kPcParityNames = {"NONE", "ODD", "EVEN"};
inline constexpr std::array<char, 3> kPcParityLetters = {'N', 'O', 'E'};

struct PortSettings {
    QString port;
    qint64 baudRate = 0;
    QSerialPort::Parity parity = QSerialPort::NoParity;
    qint64 dataBits = 0;
    QSerialPort::StopBits stopBits = QSerialPort::OneStop;

    bool operator==(const PortSettings&) const = default;
};

// Applies a parameter text on top of the previous settings. Never fails: an empty port or parity
// field keeps the previous value; numbers are read leniently (LeadingDecimal, document/text_rules.h)
// and numbers that make no sense are kept for the open to refuse.
PortSettings ParsePortParams(const QString& text, const PortSettings& previous);

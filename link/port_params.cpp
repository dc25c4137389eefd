/*
 * Turns the comma-separated text into PortSettings, starting from a copy of the previous ones. An
 * empty port or parity leaves the copy as it was, while the numbers, read by LeadingDecimal, and
 * the stop bits are overwritten each time. No range is checked here.
 */
#include "link/port_params.h"

#include <QStringList>

#include <limits>

qint64 LeadingDecimal(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-')) {
        negative = text[i] == u'-';
        ++i;
    }
    constexpr qint64 max = std::numeric_limits<qint64>::max();
    qint64 value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        // Tested by division before multiplying, so the product cannot overflow; once at max the
        // value stays there for further digits. After 922337203685477580 a 7 still fits, an 8
        // saturates.
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
    }
    return negative ? -value : value;
}

PortSettings ParsePortParams(const QString& text, const PortSettings& previous)
{
    const QStringList fields = text.split(u',');
    // Missing fields read as empty, so "COM3" alone gives 0 baud, 0 data bits and one stop bit.
    const auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };

    PortSettings s = previous;
    if (!field(0).isEmpty())
        s.port = field(0);
    s.baudRate = LeadingDecimal(field(1));

    const QString parity = field(2).trimmed().toUpper();
    if (!parity.isEmpty()) {
        switch (parity[0].unicode()) {
            case u'E':
                s.parity = QSerialPort::EvenParity;
                break;
            case u'O':
                s.parity = QSerialPort::OddParity;
                break;
            default:
                s.parity = QSerialPort::NoParity;
                break;
        }
    }

    s.dataBits = LeadingDecimal(field(3));

    const QString stop = field(4).trimmed();
    if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        s.stopBits = QSerialPort::OneStop;
    return s;
}

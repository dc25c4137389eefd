#include "link/port_params.h"

#include "document/text_rules.h"
#include "link/text_codec.h"

#include <QStringList>

PortSettings ParsePortParams(const QString& text, const PortSettings& previous)
{
    const QStringList fields = text.split(u',');
    const auto field = [&](int i) { return i < fields.size() ? fields[i] : QString(); };
    // Leading blanks of any kind are skipped, as Qt counts them.
    const auto number = [&](int i) { return LeadingDecimal(ToUtf8(field(i).trimmed())); };

    PortSettings s = previous;
    if (!field(0).isEmpty())
        s.port = field(0);
    s.baudRate = number(1);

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

    s.dataBits = number(3);

    const QString stop = field(4).trimmed();
    if (stop == u"1.5")
        s.stopBits = QSerialPort::OneAndHalfStop;
    else if (stop == u"2")
        s.stopBits = QSerialPort::TwoStop;
    else
        s.stopBits = QSerialPort::OneStop;
    return s;
}

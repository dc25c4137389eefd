#include "link/port_order.h"

#include <QCoreApplication>

#include <algorithm>
#include <optional>

namespace {

std::optional<qulonglong> ComNumber(const QString& name)
{
    if (!name.startsWith(u"COM") || name.size() == 3)
        return std::nullopt;
    const QStringView digits = QStringView(name).sliced(3);
    if (!std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return std::nullopt;
    bool ok = false;
    const qulonglong n = digits.toULongLong(&ok);
    // Digits too large for 64 bits give nullopt, so such a port sorts among the unnumbered names.
    return ok ? std::optional(n) : std::nullopt;
}

bool IsDigit(QChar c) { return c >= u'0' && c <= u'9'; }

// <0, 0, >0 like compare(), digit runs by value.
int NaturalCompare(QStringView a, QStringView b)
{
    qsizetype i = 0, j = 0;
    while (i < a.size() && j < b.size()) {
        if (IsDigit(a[i]) && IsDigit(b[j])) {
            qsizetype ei = i, ej = j;
            while (ei < a.size() && IsDigit(a[ei]))
                ++ei;
            while (ej < b.size() && IsDigit(b[ej]))
                ++ej;
            QStringView ra = a.sliced(i, ei - i), rb = b.sliced(j, ej - j);
            while (ra.size() > 1 && ra[0] == u'0')
                ra = ra.sliced(1);
            while (rb.size() > 1 && rb[0] == u'0')
                rb = rb.sliced(1);
            // Without leading zeros the longer run is the larger number: 2 against 10 is settled
            // by length, 1 < 2. Nothing is converted, so a long run cannot overflow.
            if (ra.size() != rb.size())
                return ra.size() < rb.size() ? -1 : 1;
            if (const int c = ra.compare(rb); c != 0)
                return c;
            i = ei;
            j = ej;
            continue;
        }
        const char32_t ca = a[i].toCaseFolded().unicode(), cb = b[j].toCaseFolded().unicode();
        if (ca != cb)
            return ca < cb ? -1 : 1;
        ++i;
        ++j;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return a.compare(b);  // equal but for case or leading zeros: still a fixed order
}

}  // namespace

QList<PortInfo> OrderPorts(QList<PortInfo> ports)
{
    std::stable_sort(ports.begin(), ports.end(), [](const PortInfo& x, const PortInfo& y) {
        const auto cx = ComNumber(x.systemName), cy = ComNumber(y.systemName);
        // Equal numbers, as in COM3 and COM03, fall through to the name comparison.
        if (cx && cy && *cx != *cy)
            return *cx < *cy;
        if (cx.has_value() != cy.has_value())
            return cx.has_value();
        return NaturalCompare(x.systemName, y.systemName) < 0;
    });
    return ports;
}

QString PortDisplayName(const QString& systemName, const QString& description, const QString& manufacturer)
{
    QString base = description.trimmed();
    if (base.isEmpty())
        base = manufacturer.trimmed();
    if (base.isEmpty())
        return systemName;
    // Both arguments go in at one pass, so a "%2" inside a description stays as text.
    return QStringLiteral("%1 (%2)").arg(base, systemName);
}

namespace {

QString UsbIds(const PortInfo& port)
{
    if (!port.vendorId || !port.productId)
        return {};
    return QStringLiteral("%1:%2")
        .arg(*port.vendorId, 4, 16, QLatin1Char('0'))
        .arg(*port.productId, 4, 16, QLatin1Char('0'))
        .toUpper();
}

QString UseText(const PortUse& use)
{
    if (use.openHere)
        return QCoreApplication::translate("Ports", "已打开");
    if (!use.taken)
        return {};
    return use.holder.isEmpty() ? QCoreApplication::translate("Ports", "已被其他程序占用")
                                : QCoreApplication::translate("Ports", "已被 %1 占用").arg(use.holder);
}

}  // namespace

QString PortListEntry(const PortInfo& port, const PortUse& use)
{
    QString entry;
    if (port.isVirtual) {
        entry = port.displayName.isEmpty() ? port.systemName : port.displayName;
    } else {
        entry = port.systemName;
        const QString about = port.description.isEmpty() ? port.manufacturer : port.description;
        QStringList facts;
        if (const QString ids = UsbIds(port); !ids.isEmpty())
            facts << QStringLiteral("USB ") + ids;
        if (!port.serialNumber.isEmpty())
            facts << QCoreApplication::translate("Ports", "序列号 ") + port.serialNumber;
        if (!about.isEmpty())
            entry += QStringLiteral("  ") + about;
        if (!facts.isEmpty())
            entry += QStringLiteral(" (%1)").arg(facts.join(QStringLiteral(", ")));
    }
    if (const QString used = UseText(use); !used.isEmpty())
        entry += QStringLiteral("  [%1]").arg(used);
    return entry;
}

QString PortDetails(const PortInfo& port, const PortUse& use)
{
    QStringList lines{QCoreApplication::translate("Ports", "串口：") + port.systemName};
    const auto add = [&](const char* label, const QString& value) {
        if (!value.isEmpty())
            lines << QCoreApplication::translate("Ports", label) + value;
    };
    if (port.isVirtual)
        add(QT_TRANSLATE_NOOP("Ports", "名称："), port.displayName);
    add(QT_TRANSLATE_NOOP("Ports", "设备："), port.location);
    add(QT_TRANSLATE_NOOP("Ports", "描述："), port.description);
    add(QT_TRANSLATE_NOOP("Ports", "制造商："), port.manufacturer);
    add(QT_TRANSLATE_NOOP("Ports", "USB VID:PID："), UsbIds(port));
    add(QT_TRANSLATE_NOOP("Ports", "序列号："), port.serialNumber);
    add(QT_TRANSLATE_NOOP("Ports", "状态："), UseText(use));
    return lines.join(QLatin1Char('\n'));
}

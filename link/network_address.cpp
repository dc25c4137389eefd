/*
 * Recognises network port names by their scheme, splits them into host and port, and renders an
 * address back for messages. The scheme alone decides whether a name is meant as a network port.
 * The parser then checks from left to right and stops at the first defect, giving a reason and no
 * address.
 */
#include "link/network_address.h"

#include <algorithm>

namespace {

constexpr QLatin1StringView kTcp("tcp://");
constexpr QLatin1StringView kRfc2217("rfc2217://");

}  // namespace

QString NetworkAddress::Shown() const
{
    // A colon inside the host marks an IPv6 address: "::1" with port 4001 is shown as
    // "[::1]:4001".
    const QString shownHost = host.contains(QLatin1Char(':')) ? QLatin1Char('[') + host + QLatin1Char(']') : host;
    return shownHost + QLatin1Char(':') + QString::number(port);
}

bool IsNetworkPortName(const QString& name)
{
    return name.startsWith(kTcp, Qt::CaseInsensitive) || name.startsWith(kRfc2217, Qt::CaseInsensitive);
}

std::optional<NetworkAddress> ParseNetworkPortName(const QString& name, QString* error)
{
    // Each rejection leaves through here; with a null error the empty result alone tells of it.
    const auto fail = [&](const QString& why) -> std::optional<NetworkAddress> {
        if (error)
            *error =
                QStringLiteral("网络串口名“%1”无效：%2（应为 tcp://主机:端口 或 rfc2217://主机:端口）").arg(name, why);
        return std::nullopt;
    };
    NetworkAddress address;
    QStringView rest;
    if (name.startsWith(kTcp, Qt::CaseInsensitive)) {
        rest = QStringView(name).mid(kTcp.size());
    } else if (name.startsWith(kRfc2217, Qt::CaseInsensitive)) {
        address.kind = NetworkAddress::Kind::Rfc2217;
        rest = QStringView(name).mid(kRfc2217.size());
    } else {
        return fail(QStringLiteral("不是网络地址"));
    }
    QStringView portText;
    if (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            return fail(QStringLiteral("IPv6 地址缺少“]”"));
        address.host = rest.mid(1, close - 1).toString();
        const QStringView after = rest.mid(close + 1);
        if (!after.startsWith(QLatin1Char(':')))
            return fail(QStringLiteral("缺少端口号"));
        portText = after.mid(1);
    } else {
        const qsizetype colon = rest.lastIndexOf(QLatin1Char(':'));
        if (colon < 0)
            return fail(QStringLiteral("缺少端口号"));
        address.host = rest.first(colon).toString();
        if (address.host.contains(QLatin1Char(':')))
            return fail(QStringLiteral("IPv6 地址须写在方括号里"));
        portText = rest.mid(colon + 1);
    }
    if (address.host.isEmpty())
        return fail(QStringLiteral("缺少主机名"));
    const bool badHost = std::any_of(address.host.begin(), address.host.end(), [](QChar c) {
        return c.unicode() <= 0x20 || c.unicode() == 0x7F || QStringView(u"[]/\\@?#,").contains(c);
    });
    if (badHost)
        return fail(QStringLiteral("主机名无效"));
    // Only one to five ASCII digits reach toUInt, so signs and spaces are refused here; 70000
    // passes this test and falls to the range check.
    bool ok = !portText.isEmpty() && portText.size() <= 5 &&
              std::all_of(portText.begin(), portText.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
    const uint port = ok ? portText.toUInt(&ok) : 0;
    if (!ok || port < 1 || port > 65535)
        return fail(QStringLiteral("端口号须在 1 到 65535 之间"));
    address.port = quint16(port);
    return address;
}

/*
 * Turns a StationSetup into the JSON text of a station file and back. Writing takes every field
 * from the setup and strips a database password from the records location on the way. Reading
 * refuses text that is too big, is no station file or has a higher version, then lays the entries
 * it can use over a copy of the caller's base set-up. Paths in the text are resolved against the
 * folder the caller names, so a file can travel together with its template. Nothing is kept
 * between calls.
 */
#include "station/station_file.h"

#include "link/text_codec.h"
#include "provision/records_location.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>

namespace {

// Both the mark that tells a station file from other JSON and the key under which the version
// number stands.
constexpr const char* kFormat = "kx9-station";
constexpr int kVersion = 1;

// The records location without its password.
QString RecordsWithoutPassword(const QString& records)
{
    // Only a location that parses as PostgreSQL and carries a password is rewritten; a folder path
    // comes back as it was, merely trimmed.
    std::string error;
    const auto where = ParseRecordsLocation(ToUtf8(records.trimmed()), error);
    if (where && where->postgres && !where->password.empty())
        return FromUtf8(where->Display());
    return records.trimmed();
}

QString Resolved(const QString& path, const QString& folder)
{
    // An empty path has to stay empty, since joining it would yield the folder itself; a URL is
    // not absolute to QDir and would be glued to the folder too.
    if (path.isEmpty() || path.startsWith(QLatin1String("postgresql://")) || QDir::isAbsolutePath(path))
        return path;
    return QDir::toNativeSeparators(QDir(folder).absoluteFilePath(path));
}

}  // namespace

QByteArray StationFileText(const StationSetup& s)
{
    QJsonArray ports;
    for (const std::string& p : s.ports)
        ports.append(FromUtf8(p));
    // Times are written in seconds for people to edit: 1500 ms becomes 1.5.
    const QJsonObject o{
        {QLatin1String(kFormat), kVersion},
        {QStringLiteral("template"), s.templateFile},
        {QStringLiteral("values"), s.valuesFile},
        {QStringLiteral("records"), RecordsWithoutPassword(s.records)},
        {QStringLiteral("work_order"), s.workOrder},
        {QStringLiteral("operator"), s.operatorName},
        {QStringLiteral("verify"), s.verify},
        {QStringLiteral("skip_done"), s.skipDone},
        {QStringLiteral("scan_labels"), s.labelGate},
        {QStringLiteral("baud"), s.baud},
        {QStringLiteral("data"), s.data},
        {QStringLiteral("parity"), s.parity},
        {QStringLiteral("stop"), s.stop},
        {QStringLiteral("reply_timeout_s"), double(s.timeout.count()) / 1000.0},
        {QStringLiteral("restart_wait_s"), double(s.policy.restartWait.count()) / 1000.0},
        {QStringLiteral("ports"), ports},
        {QStringLiteral("auto_add_ports"), s.autoAdd},
    };
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

std::optional<StationSetup> ReadStationFile(const QByteArray& bytes, const QString& folder, const StationSetup& base,
                                            QString& error)
{
    if (bytes.size() > kMaxStationFileBytes) {
        error = QString::fromUtf8("文件太大，不是工位配置文件");
        return std::nullopt;
    }
    QJsonParseError parse{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parse);
    // Text that is not valid JSON gives a null document, so isObject() catches it here as well.
    if (!doc.isObject() || !doc.object().contains(QLatin1String(kFormat))) {
        error = QString::fromUtf8("不是工位配置文件（应是“保存工位配置…”保存的文件）");
        return std::nullopt;
    }
    const QJsonObject o = doc.object();
    if (o.value(QLatin1String(kFormat)).toInt() > kVersion) {
        error = QString::fromUtf8("这个工位配置文件来自更新的版本，请升级本程序");
        return std::nullopt;
    }
    StationSetup s = base;
    // Each entry only when it has the right type: a hand-edited file keeps what it gets right.
    const auto text = [&](const char* key, QString& into, bool path = false) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isString())
            into = path ? Resolved(v.toString().trimmed(), folder) : v.toString();
    };
    const auto flag = [&](const char* key, bool& into) {
        if (const QJsonValue v = o.value(QLatin1String(key)); v.isBool())
            into = v.toBool();
    };
    // Out-of-range values are ignored, not clamped: with most 600, an entry of 601 keeps base's
    // wait. Rounding matters because a decimal times 1000 can land just below the whole number.
    const auto seconds = [&](const char* key, std::chrono::milliseconds& into, double most) {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isDouble() && v.toDouble() >= 0 && v.toDouble() <= most)
            into = std::chrono::milliseconds(std::llround(v.toDouble() * 1000));
    };
    text("template", s.templateFile, true);
    text("values", s.valuesFile, true);
    text("records", s.records, true);
    s.records = RecordsWithoutPassword(s.records);
    text("work_order", s.workOrder);
    text("operator", s.operatorName);
    flag("verify", s.verify);
    flag("skip_done", s.skipDone);
    flag("scan_labels", s.labelGate);
    text("baud", s.baud);
    text("data", s.data);
    text("parity", s.parity);
    text("stop", s.stop);
    seconds("reply_timeout_s", s.timeout, 3600);
    seconds("restart_wait_s", s.policy.restartWait, 600);
    // An array replaces base's ports altogether, even an empty one; without it base's list stays.
    // [" COM3 ", "", 7] gives COM3 alone.
    if (const QJsonValue v = o.value(QStringLiteral("ports")); v.isArray()) {
        s.ports.clear();
        for (const QJsonValue& p : v.toArray())
            if (p.isString() && !p.toString().trimmed().isEmpty())
                s.ports.push_back(ToUtf8(p.toString().trimmed()));
    }
    flag("auto_add_ports", s.autoAdd);
    return s;
}

#include "provision/records_check.h"

#include "link/text_codec.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QUuid>
#include <QVariant>

#include <array>
#include <string_view>

namespace {

// Texts of a connection that the server answered and turned away: trying again does not help.
constexpr std::array<std::string_view, 6> kLoginRefusals = {"password authentication failed", "does not exist",
                                                            "no pg_hba.conf entry",           "no password supplied",
                                                            "authentication failed",          "permission denied"};

bool TransientSqlState(const std::string& state)
{
    // The connection went, the server shuts down or is full, a lock or a deadlock: it passes.
    return state.empty() || state.starts_with("08") || state.starts_with("57P") || state == "53300" ||
           state == "40001" || state == "40P01" || state == "55P03";
}

int SqliteCode(const QSqlError& e)
{
    bool ok = false;
    const int code = e.nativeErrorCode().toInt(&ok);
    return ok ? code & 0xff : -1;  // the primary code of an extended one
}

std::string Simplified(const QString& s) { return ToUtf8(s.simplified()); }

}  // namespace

StoreTrouble TroubleOf(const QSqlError& e, bool postgres)
{
    if (!e.isValid())
        return StoreTrouble::None;
    if (postgres) {
        if (e.type() == QSqlError::ConnectionError) {
            const std::string text = ToUtf8(e.text());
            for (std::string_view refusal : kLoginRefusals)
                if (text.find(refusal) != std::string::npos)
                    return StoreTrouble::Refused;
            return StoreTrouble::Unreachable;
        }
        return TransientSqlState(ToUtf8(e.nativeErrorCode())) ? StoreTrouble::Unreachable : StoreTrouble::Refused;
    }
    // A local file: only another program holding it passes by itself (SQLITE_BUSY, SQLITE_LOCKED).
    const int code = SqliteCode(e);
    return code < 0 || code == 5 || code == 6 ? StoreTrouble::Unreachable : StoreTrouble::Refused;
}

std::string FailureText(const QSqlError& e, bool postgres)
{
    std::string text = Simplified(e.text());
    if (text.empty())
        text = "unknown database error";
    if (TroubleOf(e, postgres) != StoreTrouble::Refused)
        return text;
    std::string code = postgres ? ToUtf8(e.nativeErrorCode()) : "SQLite " + std::to_string(SqliteCode(e));
    if (code.empty())
        code = "login";
    const std::string said = Simplified(e.databaseText());
    return "the database refuses [" + code + "]: " + (said.empty() ? text : said);
}

bool ProveRecordsStore(QSqlDatabase& db, const char* table, const char* claimsTable, QSqlError& failure)
{
    if (!db.transaction()) {
        failure = db.lastError();
        return false;
    }
    const QString probe = QStringLiteral("kx9-probe-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString now = QDateTime::currentDateTimeUtc().toString(Qt::ISODateWithMs);
    QSqlQuery q(db);
    const auto run = [&](const QString& sql, std::initializer_list<QVariant> values) {
        q.prepare(sql);
        for (const QVariant& v : values)
            q.addBindValue(v);
        return q.exec();
    };
    const QString t = QLatin1String(table), c = QLatin1String(claimsTable);
    bool ok =
        run(QStringLiteral("INSERT INTO %1 (attempt, started_at, result) VALUES (?, ?, ?)").arg(t),
            {probe, now, QStringLiteral("interrupted")}) &&
        run(QStringLiteral("UPDATE %1 SET result = ?, ended_at = ? WHERE attempt = ?").arg(t),
            {QStringLiteral("done"), now, probe}) &&
        run(QStringLiteral("SELECT result FROM %1 WHERE attempt = ?").arg(t), {probe}) && q.next() &&
        run(QStringLiteral("INSERT INTO %1 (imei, token, claimed_at) VALUES (?, ?, ?)").arg(c), {probe, probe, now}) &&
        run(QStringLiteral("DELETE FROM %1 WHERE imei = ?").arg(c), {probe});
    if (!ok)
        failure = q.lastError();
    // The row written does not come back, yet nothing failed: a refusal all the same.
    if (!ok && !failure.isValid())
        failure = QSqlError({}, QStringLiteral("the row written cannot be read back"), QSqlError::StatementError,
                            QStringLiteral("0"));
    q.finish();
    db.rollback();
    return ok;
}

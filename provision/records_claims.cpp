// The claims of the units at work: one row per IMEI, taken with an insert that the table's key
// lets only one station make, taken over only from the very claim that was read (its token), so
// that of two stations racing for one unit exactly one gets it.
#include "link/text_codec.h"
#include "provision/records.h"
#include "provision/records_check.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

namespace {

bool Exec(QSqlQuery& q, const QString& sql, std::initializer_list<QVariant> values)
{
    q.prepare(sql);
    for (const QVariant& v : values)
        q.addBindValue(v);
    return q.exec();
}

bool Stale(const std::string& since)
{
    const QDateTime at = QDateTime::fromString(FromUtf8(since), Qt::ISODateWithMs);
    return !at.isValid() || at.secsTo(QDateTime::currentDateTimeUtc()) >
                                std::chrono::duration_cast<std::chrono::seconds>(kClaimStaleAfter).count();
}

}  // namespace

bool RecordStore::CreateClaimsTable(std::string& error)
{
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    QSqlQuery q(db);
    // Stations that start together race to make it (PostgreSQL's IF NOT EXISTS does not stop two
    // at once); the loser finds it made.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (attempt > 0)
            QThread::msleep(200);
        if (db.tables().contains(QLatin1String(kClaimsTable), Qt::CaseInsensitive))
            return true;
        if (q.exec(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (imei TEXT PRIMARY KEY, station TEXT, port TEXT, "
                                  "token TEXT NOT NULL, claimed_at TEXT NOT NULL)")
                       .arg(QLatin1String(kClaimsTable))))
            return true;
    }
    trouble_ = TroubleOf(q.lastError(), where_.postgres);
    error = where_.Display() + ": cannot create the claims table: " + FailureText(q.lastError(), where_.postgres);
    return false;
}

ClaimOutcome RecordStore::Claim(const UnitClaim& c, UnitClaim& holder, std::string& error)
{
    if (!Connect(error))
        return trouble_ == StoreTrouble::Refused ? ClaimOutcome::Refused : ClaimOutcome::Unchecked;
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    QSqlQuery q(db);
    const QString table = QLatin1String(kClaimsTable);
    const auto failed = [&] {
        trouble_ = TroubleOf(q.lastError(), where_.postgres);
        error = where_.Display() + ": " + FailureText(q.lastError(), where_.postgres);
        // A lost connection is opened again by the next request.
        if (trouble_ != StoreTrouble::Refused)
            db.close();
        return trouble_ == StoreTrouble::Refused ? ClaimOutcome::Refused : ClaimOutcome::Unchecked;
    };
    // The holder's row; false when there is none (given back meanwhile).
    const auto readHolder = [&] {
        if (!Exec(q, QStringLiteral("SELECT station, port, token, claimed_at FROM %1 WHERE imei = ?").arg(table),
                  {FromUtf8(c.imei)}) ||
            !q.next())
            return false;
        holder = {c.imei, ToUtf8(q.value(0).toString()), ToUtf8(q.value(1).toString()), ToUtf8(q.value(2).toString()),
                  ToUtf8(q.value(3).toString())};
        q.finish();
        return true;
    };
    // Twice: a claim given back between the insert and the read is free again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!Exec(q,
                  QStringLiteral("INSERT INTO %1 (imei, station, port, token, claimed_at) VALUES (?, ?, ?, ?, ?) "
                                 "ON CONFLICT (imei) DO NOTHING")
                      .arg(table),
                  {FromUtf8(c.imei), FromUtf8(c.station), FromUtf8(c.port), FromUtf8(c.token), FromUtf8(c.since)}))
            return failed();
        if (q.numRowsAffected() == 1)
            return ClaimOutcome::Taken;
        if (!readHolder()) {
            if (q.lastError().isValid())
                return failed();
            continue;
        }
        // Its station died with the unit on it, or this very port left it when it died.
        const bool ours = holder.token == c.token || (holder.station == c.station && holder.port == c.port);
        if (!ours && !Stale(holder.since))
            return ClaimOutcome::Held;
        if (!Exec(q,
                  QStringLiteral("UPDATE %1 SET station = ?, port = ?, token = ?, claimed_at = ? "
                                 "WHERE imei = ? AND token = ?")
                      .arg(table),
                  {FromUtf8(c.station), FromUtf8(c.port), FromUtf8(c.token), FromUtf8(c.since), FromUtf8(c.imei),
                   FromUtf8(holder.token)}))
            return failed();
        if (q.numRowsAffected() == 1)
            return ClaimOutcome::Taken;
        // Another station took it over first: it holds it now.
    }
    return readHolder() ? ClaimOutcome::Held : failed();
}

bool RecordStore::Release(const std::string& imei, const std::string& token, std::string& error)
{
    if (!Connect(error))
        return false;
    QSqlDatabase db = QSqlDatabase::database(FromUtf8(connection_), false);
    QSqlQuery q(db);
    if (Exec(q, QStringLiteral("DELETE FROM %1 WHERE imei = ? AND token = ?").arg(QLatin1String(kClaimsTable)),
             {FromUtf8(imei), FromUtf8(token)}))
        return true;
    error = where_.Display() + ": " + FailureText(q.lastError(), where_.postgres);
    return false;
}

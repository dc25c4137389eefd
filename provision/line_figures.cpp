/*
 * Computes the figures of a production line from the records table: attempts by result, the state
 * of each station, hourly bars, first-pass yield and the most frequent failures.
 * ComputeLineFigures runs one step after another on a single connection, each step filling its own
 * part of the result, and the first error ends the run. The steps build their conditions with
 * Filters and send the SQL through Runner, which puts in the table name and binds the values.
 * Times are compared as text, which follows the clock only while all stored times share one
 * fixed-width UTC form.
 */
#include "provision/line_figures.h"

#include "link/text_codec.h"
#include "provision/line_periods.h"
#include "provision/records.h"

#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStringList>
#include <QVariant>

#include <algorithm>
#include <functional>
#include <map>

// No units gives no yield rather than 0; 45 done of 50 first attempts gives 0.9.
std::optional<double> LineFigures::FirstPassYield() const
{
    if (firstUnits <= 0)
        return std::nullopt;
    return double(firstPassDone) / double(firstUnits);
}

StationState StationStateOf(const std::vector<std::string>& newestResults, std::int64_t secondsSinceLast)
{
    // The size is tested first, as the range below would otherwise run past the end of a short
    // list.
    const bool failing = newestResults.size() >= std::size_t(kFailingAfter) &&
                         std::all_of(newestResults.begin(), newestResults.begin() + kFailingAfter,
                                     [](const std::string& r) { return r == "failed"; });
    // Failing goes before Idle: a station whose latest attempts all failed keeps that state
    // however long ago they were.
    if (failing)
        return StationState::Failing;
    // Exactly kIdleAfterSeconds still counts as working, and so does a negative age, from a last
    // time ahead of now.
    return newestResults.empty() || secondsSinceLast > kIdleAfterSeconds ? StationState::Idle : StationState::Working;
}

const char* StationStateName(StationState state)
{
    switch (state) {
        case StationState::Working:
            return "working";
        case StationState::Failing:
            return "failing";
        case StationState::Idle:
            break;
    }
    return "idle";
}

namespace {

// Conditions joined by AND with their values, bound in order.
struct Where {
    // The placeholders are positional, so each term with a question mark needs its value added at
    // the same time, through Add. A term without one may be appended to terms alone.
    QStringList terms;
    std::vector<QVariant> values;

    Where& Add(const QString& term, const std::string& value)
    {
        terms << term;
        values.push_back(FromUtf8(value));
        return *this;
    }
    QString Text() const { return terms.isEmpty() ? QString() : QStringLiteral(" WHERE ") + terms.join(" AND "); }
};

// The filters of the query; with the span unless asked otherwise.
Where Filters(const FiguresQuery& query, bool span = true)
{
    Where w;
    // The span includes since and excludes until, so two adjoining spans count no attempt twice.
    if (span && !query.since.empty())
        w.Add(QStringLiteral("started_at >= ?"), query.since);
    if (span && !query.until.empty())
        w.Add(QStringLiteral("started_at < ?"), query.until);
    // Tested for presence, not for text: an empty work order that is set still filters.
    if (query.workOrder)
        w.Add(QStringLiteral("work_order = ?"), *query.workOrder);
    if (query.station)
        w.Add(QStringLiteral("station = ?"), *query.station);
    return w;
}

class Runner {
public:
    Runner(QSqlDatabase& db, std::string& error) : db_(db), error_(error) {}

    // Runs the statement (%1 is the table) and hands every row over; false with the error set.
    bool Rows(const QString& statement, const std::vector<QVariant>& values,
              const std::function<void(const QSqlQuery&)>& row)
    {
        QSqlQuery q(db_);
        // Rows can be read only once and in order, which spares Qt from caching them; a row
        // callback must not step back.
        q.setForwardOnly(true);
        // One arg call replaces every %1, so a statement may name the table several times. Filter
        // values are bound and not pasted in, so a %1 within a value is left alone.
        if (!q.prepare(statement.contains(QLatin1String("%1")) ? statement.arg(QLatin1String(kRecordsTable))
                                                               : statement))
            return Failed(q);
        for (const QVariant& v : values)
            q.addBindValue(v);
        if (!q.exec())
            return Failed(q);
        while (q.next())
            row(q);
        return true;
    }

private:
    bool Failed(const QSqlQuery& q)
    {
        error_ = ToUtf8(q.lastError().text().simplified());
        if (error_.empty())
            error_ = "unknown database error";
        return false;
    }
    // Both are references, so the connection and the error text must outlive the runner.
    QSqlDatabase& db_;
    std::string& error_;
};

std::string Text(const QSqlQuery& q, int i) { return ToUtf8(q.value(i).toString()); }

bool Counts(Runner& run, const FiguresQuery& query, LineFigures& f)
{
    const Where w = Filters(query);
    return run.Rows(QStringLiteral("SELECT result, COUNT(*) FROM %1") + w.Text() + QStringLiteral(" GROUP BY result"),
                    w.values, [&](const QSqlQuery& q) {
                        const std::string result = Text(q, 0);
                        const std::int64_t n = q.value(1).toLongLong();
                        // Each row adds to attempts, so a result other than the three below makes
                        // the total larger than their sum.
                        f.attempts += n;
                        if (result == "done")
                            f.done += n;
                        else if (result == "failed")
                            f.failed += n;
                        else if (result == "interrupted")
                            f.interrupted += n;
                    });
}

bool Stations(Runner& run, const FiguresQuery& query, LineFigures& f)
{
    std::vector<std::string> names;
    if (query.station) {
        names.push_back(*query.station);
    } else {
        // Each station once, one index step per station instead of a scan of the table.
        const QString distinct = QStringLiteral(
            "WITH RECURSIVE s(station) AS (SELECT MIN(station) FROM %1 UNION ALL "
            "SELECT (SELECT MIN(station) FROM %1 WHERE station > s.station) FROM s WHERE s.station IS NOT NULL) "
            "SELECT station FROM s WHERE station IS NOT NULL");
        if (!run.Rows(distinct, {}, [&](const QSqlQuery& q) { names.push_back(Text(q, 0)); }))
            return false;
    }
    // Units follow the filters of the query, while the names come from the whole table. A station
    // without an attempt in the span is still listed, with 0.
    std::map<std::string, std::int64_t> units;
    Where w = Filters(query);
    w.terms << QStringLiteral("station IS NOT NULL");
    if (!run.Rows(QStringLiteral("SELECT station, COUNT(*) FROM %1") + w.Text() + QStringLiteral(" GROUP BY station"),
                  w.values, [&](const QSqlQuery& q) { units[Text(q, 0)] = q.value(1).toLongLong(); }))
        return false;
    const QDateTime now = ParseRecordTime(query.now);
    for (const std::string& name : names) {
        StationFigures s;
        s.station = name;
        s.units = units.count(name) ? units[name] : 0;
        std::vector<std::string> results;
        // Leaves out the span and the work order, since the state tells how the station is doing
        // now. It reads just as many rows as StationStateOf needs to find a run of failures.
        const bool ok = run.Rows(QStringLiteral("SELECT imei, started_at, ended_at, result FROM %1 WHERE station = ? "
                                                "ORDER BY started_at DESC LIMIT ") +
                                     QString::number(kFailingAfter),
                                 {FromUtf8(name)}, [&](const QSqlQuery& q) {
                                     // True only for the first row, the newest attempt; its end
                                     // counts as the last sign of life, or its start when no end
                                     // was recorded.
                                     if (results.empty()) {
                                         s.lastImei = Text(q, 0);
                                         s.lastAt = q.value(2).isNull() ? Text(q, 1) : Text(q, 2);
                                     }
                                     results.push_back(Text(q, 3));
                                 });
        if (!ok)
            return false;
        const QDateTime last = ParseRecordTime(s.lastAt);
        // An unreadable or missing time counts as one second past the limit, so the station shows
        // as idle unless its last attempts all failed.
        const std::int64_t ago = last.isValid() && now.isValid() ? last.secsTo(now) : kIdleAfterSeconds + 1;
        s.state = StationStateOf(results, ago);
        f.stations.push_back(std::move(s));
    }
    return true;
}

bool Hourly(Runner& run, const FiguresQuery& query, LineFigures& f)
{
    // The bars end at the reference: now, or the end of a span in the past.
    QDateTime reference = ParseRecordTime(query.now);
    const QDateTime until = ParseRecordTime(query.until);
    // The earlier of now and until wins; if neither can be read, the clock of this machine serves.
    if (until.isValid() && (!reference.isValid() || until < reference))
        reference = until;
    if (!reference.isValid())
        reference = QDateTime::currentDateTimeUtc();
    const QDateTime hour(reference.date(), QTime(reference.time().hour(), 0), Qt::UTC);
    // The last bar is the hour the reference lies in. With 12 bars and a reference of 10:25, the
    // hour is 10:00 and the first bar starts at 23:00 the day before.
    const QDateTime first = hour.addSecs(-3600LL * (kHourlyBars - 1));
    f.hourlyFrom = RecordTime(first);
    // Filled with zeros beforehand, because GROUP BY returns no row for an hour without a finished
    // unit.
    f.hourly.assign(kHourlyBars, 0);

    // The bars set their own span, so the one of the query is left out; station and work order
    // still apply.
    Where w = Filters(query, false);
    w.Add(QStringLiteral("result = ?"), "done")
        .Add(QStringLiteral("started_at >= ?"), RecordTime(first))
        .Add(QStringLiteral("started_at < ?"), RecordTime(hour.addSecs(3600)));
    const bool ok = run.Rows(QStringLiteral("SELECT substr(started_at, 1, 13), COUNT(*) FROM %1") + w.Text() +
                                 QStringLiteral(" GROUP BY substr(started_at, 1, 13)"),
                             w.values, [&](const QSqlQuery& q) {
                                 // The first 13 characters reach up to the hour, as in
                                 // 2025-01-31T08; the rest is added to make a full time again.
                                 const QDateTime at = QDateTime::fromString(
                                     q.value(0).toString() + QStringLiteral(":00:00Z"), Qt::ISODate);
                                 // With a first bar at 23:00, a group at 01:00 lies 7200 seconds
                                 // later and goes into bar 2. A time that cannot be read gives -1
                                 // and is skipped.
                                 const qint64 i = at.isValid() ? first.secsTo(at.toUTC()) / 3600 : -1;
                                 if (i >= 0 && i < kHourlyBars)
                                     f.hourly[std::size_t(i)] += q.value(1).toLongLong();
                             });
    if (!ok)
        return false;

    // A sliding hour, unlike the bars: for a reference of 10:25 it runs from 09:25 up to but not
    // including 10:25.
    Where h = Filters(query, false);
    h.Add(QStringLiteral("result = ?"), "done")
        .Add(QStringLiteral("started_at >= ?"), RecordTime(reference.addSecs(-3600)))
        .Add(QStringLiteral("started_at < ?"), RecordTime(reference));
    return run.Rows(QStringLiteral("SELECT COUNT(*) FROM %1") + h.Text(), h.values,
                    [&](const QSqlQuery& q) { f.lastHour = q.value(0).toLongLong(); });
}

bool FirstPass(Runner& run, const FiguresQuery& query, LineFigures& f)
{
    // A unit is counted where its first attempt ever lies; a unit of unknown IMEI (it did not
    // answer the query) cannot be told from another and is left out.
    Where w = Filters(query);
    // Ties each filter to the outer row f. This works because every term starts with its column
    // name, and it must come before the terms below, which carry their alias already.
    for (QString& term : w.terms)
        term = QStringLiteral("f.") + term;
    w.terms << QStringLiteral("f.imei IS NOT NULL")
            // A scalar subquery, one index step per row: a join would read the whole table.
            << QStringLiteral(
                   "f.attempt = (SELECT e.attempt FROM %1 e WHERE e.imei = f.imei "
                   "ORDER BY e.started_at, e.attempt LIMIT 1)");
    // SUM over no rows gives NULL; COALESCE turns that into 0.
    return run.Rows(QStringLiteral("SELECT COUNT(*), COALESCE(SUM(CASE WHEN f.result = 'done' THEN 1 ELSE 0 END), 0) "
                                   "FROM %1 f") +
                        w.Text(),
                    w.values, [&](const QSqlQuery& q) {
                        f.firstUnits = q.value(0).toLongLong();
                        f.firstPassDone = q.value(1).toLongLong();
                    });
}

bool Failures(Runner& run, const FiguresQuery& query, const char* column, int limit, std::vector<FigureCount>& out)
{
    Where w = Filters(query);
    w.Add(QStringLiteral("result = ?"), "failed");
    // The column is pasted into the SQL, so it must be a fixed name from the code, never input.
    // Its %1 is replaced here, before the table's %1 joins the statement. Attempts without a value
    // are counted together under an empty text.
    const QString key = QStringLiteral("COALESCE(%1, '')").arg(QLatin1String(column));
    // The largest count comes first and equal counts are sorted by text, so a limit cuts the list
    // at the same place each time.
    QString statement = QStringLiteral("SELECT ") + key + QStringLiteral(", COUNT(*) FROM %1") + w.Text() +
                        QStringLiteral(" GROUP BY ") + key + QStringLiteral(" ORDER BY 2 DESC, 1");
    // A limit of 0 lists every value, as the stages are; the reasons stop at kTopReasons.
    if (limit > 0)
        statement += QStringLiteral(" LIMIT ") + QString::number(limit);
    return run.Rows(statement, w.values, [&](const QSqlQuery& q) {
        out.push_back({Text(q, 0), q.value(1).toLongLong()});
    });
}

}  // namespace

std::optional<LineFigures> ComputeLineFigures(RecordStore& store, const FiguresQuery& query, std::string& error)
{
    LineFigures figures;
    const bool ok = store.Query(
        [&](QSqlDatabase& db, std::string& why) {
            // Starts from empty figures within the callback, because the steps add to what they
            // find and a second run would otherwise count twice.
            figures = LineFigures{};
            // Lets a store without the table still return a full row of zero bars, although Hourly
            // does not run then.
            figures.hourly.assign(kHourlyBars, 0);
            Runner run(db, why);
            // A lost connection lists no table either: it must fail, not show zeros.
            if (!run.Rows(QStringLiteral("SELECT 1"), {}, [](const QSqlQuery&) {}))
                return false;
            // A store that no station has written to yet holds no figure.
            if (!db.tables().contains(QLatin1String(kRecordsTable), Qt::CaseInsensitive))
                return true;
            // The && stops at the first step that fails, so the error text is that step's and the
            // figures filled so far are dropped.
            return Counts(run, query, figures) && Stations(run, query, figures) && Hourly(run, query, figures) &&
                   FirstPass(run, query, figures) && Failures(run, query, "stage", 0, figures.byStage) &&
                   Failures(run, query, "reason", kTopReasons, figures.byReason);
        },
        error);
    if (!ok)
        return std::nullopt;
    return figures;
}

// The records at a year's scale: a store of ROWS attempts (default 1,000,000) of 20 stations over
// the year up to now, in SQLite and in a throwaway PostgreSQL (skipped where the server programs
// are missing, or with --sqlite-only). Prints the rows written per second through the store, then
// each query's time: one unit's records (kx9ctl records --imei), the station's table (the newest
// 500, filtered), the overview's figures for this shift, today and 7 days, and the overview
// window's refresh with the longest stall of its event loop meanwhile.
//
//   kx9_bench_records [rows] [--sqlite-only]
#include "app/application.h"
#include "provision/line_figures.h"
#include "provision/line_periods.h"
#include "provision/records.h"
#include "station/line_overview.h"
#include "throwaway_postgres.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>

namespace {

constexpr int kStations = 20;
constexpr int kReasons = 12;

double Ms(QElapsedTimer& t) { return double(t.nsecsElapsed()) / 1e6; }

// The rows made by the database itself, one statement: a unit every (year / rows) seconds, one in
// 17 failed (stages and reasons in turn), one in 20 a second attempt of the unit before.
bool Fill(RecordStore& store, bool postgres, long rows, std::string& error)
{
    const qint64 end = QDateTime::currentSecsSinceEpoch();
    const double step = 365.0 * 86400.0 / double(rows);
    const QString time = postgres ? QStringLiteral(
                                        "to_char(to_timestamp(%1 + i * %2) AT TIME ZONE 'UTC', "
                                        "'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"')")
                                  : QStringLiteral("strftime('%Y-%m-%dT%H:%M:%fZ', %1 + i * %2, 'unixepoch')");
    const QString started = time.arg(end - 365 * 86400).arg(step, 0, 'f', 6);
    const QString ended = time.arg(end - 365 * 86400 + 40).arg(step, 0, 'f', 6);
    const QString text = postgres ? QStringLiteral("CAST(%1 AS TEXT)") : QStringLiteral("CAST(%1 AS TEXT)");
    const QString statement =
        QStringLiteral(
            "INSERT INTO kx9_unit_records (attempt, started_at, ended_at, station, port, imei, result, stage, reason, "
            "duration_ms, work_order) "
            "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
            "SELECT 'bench-' || %2, %3, %4, 'station-' || %5, 'COM3', "
            "CAST(860000000000000 + (CASE WHEN i % 20 = 7 THEN i - 1 ELSE i END) AS TEXT), "
            "CASE WHEN i % 17 = 0 THEN 'failed' ELSE 'done' END, "
            "CASE WHEN i % 17 = 0 THEN (CASE i % 4 WHEN 0 THEN 'verify' WHEN 1 THEN 'write' WHEN 2 THEN 'query' "
            "ELSE 'restart' END) END, "
            "CASE WHEN i % 17 = 0 THEN 'reason ' || %6 ELSE 'verified' END, 40000, 'WO-' || %7 FROM n")
            .arg(rows - 1)
            .arg(text.arg(QStringLiteral("i")), started, ended, text.arg(QStringLiteral("i % %1 + 1").arg(kStations)),
                 text.arg(QStringLiteral("i % %1").arg(kReasons)), text.arg(QStringLiteral("i / 50000")));
    return store.Query(
        [&](QSqlDatabase& db, std::string& why) {
            QSqlQuery q(db);
            // The planner's statistics, as the server's autovacuum keeps them on a line's database.
            if (!q.exec(statement) || !q.exec(QStringLiteral("ANALYZE kx9_unit_records"))) {
                why = q.lastError().text().toStdString();
                return false;
            }
            return true;
        },
        error);
}

template <class F>
double Timed(F&& f)
{
    QElapsedTimer t;
    t.start();
    f();
    return Ms(t);
}

void Run(const char* name, const RecordsLocation& where, bool postgres, long rows)
{
    std::string error;
    auto store = RecordStore::Open(where, true, error);
    if (!store) {
        std::printf("%s: %s\n", name, error.c_str());
        return;
    }
    std::printf("\n%s, %ld attempts of %d stations over a year\n", name, rows, kStations);
    const double fill = Timed([&] {
        if (!Fill(*store, postgres, rows, error))
            std::printf("  fill: %s\n", error.c_str());
    });
    std::printf("  filled in one statement, indexes kept:   %8.0f ms\n", fill);

    // Rows written through the store, one by one, as stations write them.
    const int writes = 2000;
    const double written = Timed([&] {
        for (int i = 0; i < writes; ++i) {
            UnitRecord r;
            r.attempt = NewAttemptId();
            r.started = r.ended = UtcNow();
            r.station = "station-bench";
            r.imei = std::to_string(869000000000000LL + i);
            r.result = "done";
            if (!store->Store(r, error)) {
                std::printf("  store: %s\n", error.c_str());
                return;
            }
        }
    });
    std::printf("  rows written per second (one at a time): %8.0f\n", writes / (written / 1000.0));

    const std::string imei = std::to_string(860000000000000LL + rows / 2);
    RecordFilter one;
    one.imei = imei;
    std::printf("  records --imei:                          %8.1f ms\n", Timed([&] { store->List(one, error); }));
    RecordFilter table;
    table.newestFirst = true;
    table.limit = 500;
    std::printf("  the station's newest 500:                %8.1f ms\n", Timed([&] { store->List(table, error); }));
    table.result = "failed";
    std::printf("  the station's newest 500, failed only:   %8.1f ms\n", Timed([&] { store->List(table, error); }));
    table.result.reset();
    table.workOrder = "WO-19";
    std::printf("  the station's newest 500 of a work order:%8.1f ms\n", Timed([&] { store->List(table, error); }));

    const QDateTime now = QDateTime::currentDateTime();
    const ShiftStarts shifts = *ParseShifts(kDefaultShifts);
    for (const auto& [label, period] : {std::pair{"this shift", LinePeriod::Shift},
                                        std::pair{"today", LinePeriod::Today}, std::pair{"7 days", LinePeriod::Week}}) {
        const auto [from, until] = PeriodSpan(period, shifts, now);
        FiguresQuery q;
        q.since = RecordTime(from);
        q.until = RecordTime(until);
        q.now = RecordTime(now);
        std::optional<LineFigures> f;
        const double ms = Timed([&] { f = ComputeLineFigures(*store, q, error); });
        std::printf("  the overview's figures, %-11s      %8.1f ms (%lld attempts)\n", label, ms,
                    f ? static_cast<long long>(f->attempts) : -1LL);
    }
    store.reset();

    // The window: its refreshes off its thread, and the longest turn of its event loop meanwhile.
    LineOverview overview(where);
    overview.ComboPeriod->setCurrentIndex(int(LinePeriod::Week));
    overview.show();
    QElapsedTimer gap, refresh;
    double longest = 0;
    QTimer tick;
    tick.setInterval(5);
    QObject::connect(&tick, &QTimer::timeout, [&] {
        longest = std::max(longest, Ms(gap));
        gap.start();
    });
    const int start = overview.Answered();
    double slowest = 0;
    for (int i = 1; i <= 5; ++i) {
        refresh.start();
        overview.RefreshNow();
        gap.start();
        tick.start();
        while (overview.Answered() < start + i)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        slowest = std::max(slowest, Ms(refresh));
        tick.stop();
    }
    std::printf("  the window's refresh (7 days), slowest of 5: %5.1f ms; its event loop's longest turn %5.1f ms\n",
                slowest, longest);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    long rows = 1'000'000;
    bool sqliteOnly = false;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--sqlite-only") == 0)
            sqliteOnly = true;
        else
            rows = std::max(1000L, std::atol(argv[i]));
    }
    InitProcessState();
    TApplication app(argc, argv);
    QTemporaryDir dir;
    RecordsLocation sqlite;
    sqlite.path = dir.filePath("records.sqlite").toStdString();
    Run("SQLite", sqlite, false, rows);
    if (sqliteOnly)
        return 0;
    ThrowawayPostgres server;
    std::string why;
    if (!server.Start(why)) {
        std::printf("\nPostgreSQL: skipped (%s)\n", why.c_str());
        return 0;
    }
    std::string error;
    Run("PostgreSQL", *ParseRecordsLocation(server.Url(), error), true, rows);
    return 0;
}

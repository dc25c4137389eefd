// The line's figures from a small store whose answers are known, the rules of a station's state
// and of the shifts, and the indexes that a table made before them gets at start.
#include "provision/line_figures.h"
#include "provision/line_periods.h"
#include "provision/records.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

struct Row {
    const char* station;
    const char* imei;  // "" for a unit that gave no IMEI
    const char* started;
    const char* result;
    const char* stage;
    const char* reason;
    const char* workOrder;
};

// now is 2025-03-10T12:00Z; the span is 06:00 to 14:00.
constexpr Row kRows[] = {
    {"s1", "860000000000001", "2025-03-09T23:00:00.000Z", "failed", "write", "no OK", "WO-1"},  // before the span
    {"s1", "860000000000001", "2025-03-10T07:00:00.000Z", "done", "", "", "WO-1"},
    {"s1", "860000000000002", "2025-03-10T07:10:00.000Z", "done", "", "", "WO-1"},
    {"s1", "860000000000003", "2025-03-10T11:50:00.000Z", "failed", "verify", "fields differ", "WO-1"},
    {"s1", "860000000000004", "2025-03-10T11:52:00.000Z", "failed", "verify", "fields differ", "WO-1"},
    {"s1", "", "2025-03-10T11:55:00.000Z", "failed", "query", "no answer", "WO-1"},
    {"s2", "860000000000004", "2025-03-10T11:53:00.000Z", "done", "", "", "WO-2"},  // its first was failed
    {"s2", "860000000000005", "2025-03-10T11:30:00.000Z", "done", "", "", "WO-2"},
    {"s3", "860000000000006", "2025-03-10T11:58:00.000Z", "interrupted", "write", "Ctrl+C", "WO-2"},
    {"s3", "860000000000007", "2025-03-10T11:59:00.000Z", "done", "", "", "WO-2"},
};

// Writes kRows into a new store and returns it open. The directory belongs to the caller and has
// to outlive the store.
std::unique_ptr<RecordStore> FilledStore(const QTemporaryDir& dir)
{
    std::string error;
    RecordsLocation where;
    where.path = dir.filePath("records.sqlite").toStdString();
    auto store = RecordStore::Open(where, true, error);
    EXPECT_TRUE(store) << error;
    int n = 0;
    for (const Row& row : kRows) {
        UnitRecord r;
        // The attempt identifies a record, so each row gets its own: a1 to a10 in the order of the
        // table.
        r.attempt = "a" + std::to_string(++n);
        r.station = row.station;
        r.imei = row.imei;
        r.started = row.started;
        // Start and end are the same, so an expected figure does not depend on which of the two it
        // is counted by.
        r.ended = row.started;
        r.result = row.result;
        r.stage = row.stage;
        r.reason = row.reason;
        r.workOrder = row.workOrder;
        EXPECT_TRUE(store->Store(r, error)) << error;
    }
    return store;
}

// now is given and not read from the clock, so idle times and hourly bars come out the same on
// every run. It lies two hours before the end of the span, like a look at a shift that is still
// going on.
FiguresQuery Span()
{
    FiguresQuery q;
    q.since = "2025-03-10T06:00:00.000Z";
    q.until = "2025-03-10T14:00:00.000Z";
    q.now = "2025-03-10T12:00:00.000Z";
    return q;
}

TEST(LineFigures, CountsYieldStationsAndParetoOfASpan)
{
    QTemporaryDir dir;
    auto store = FilledStore(dir);
    std::string error;
    const auto f = ComputeLineFigures(*store, Span(), error);
    ASSERT_TRUE(f) << error;
    // Ten rows less the one that started before 06:00; the 9 split into 5 done, 3 failed and 1
    // interrupted.
    EXPECT_EQ(f->attempts, 9);
    EXPECT_EQ(f->done, 5);
    EXPECT_EQ(f->failed, 3);
    EXPECT_EQ(f->interrupted, 1);
    // Units 2, 3, 4, 5, 6, 7 had their first attempt in the span (1 before it, the unit without an
    // IMEI cannot be told); 2, 5 and 7 were done at once.
    EXPECT_EQ(f->firstUnits, 6);
    EXPECT_EQ(f->firstPassDone, 3);
    // 3 of 6 units. Unit 4 was done in the end, on s2, but failed first on s1 and does not count
    // as passed at once.
    EXPECT_DOUBLE_EQ(*f->FirstPassYield(), 0.5);

    ASSERT_EQ(f->stations.size(), 3u);
    EXPECT_EQ(f->stations[0].station, "s1");
    // Its newest three attempts, at 11:50, 11:52 and 11:55, all failed.
    EXPECT_EQ(f->stations[0].state, StationState::Failing);
    // Attempts are counted here, including the one without an IMEI.
    EXPECT_EQ(f->stations[0].units, 5);
    EXPECT_EQ(f->stations[1].state, StationState::Idle);  // 7 minutes since its last unit
    // Its last unit was one minute ago; the interrupted one before it does not make the station
    // failing.
    EXPECT_EQ(f->stations[2].state, StationState::Working);
    EXPECT_EQ(f->stations[2].lastImei, "860000000000007");

    // Only failures within the span count. The stage write is missing because its failure came
    // before the span and its other row was interrupted.
    ASSERT_EQ(f->byStage.size(), 2u);
    EXPECT_EQ(f->byStage[0].name, "verify");
    EXPECT_EQ(f->byStage[0].count, 2);
    EXPECT_EQ(f->byStage[1].name, "query");
    ASSERT_EQ(f->byReason.size(), 2u);
    EXPECT_EQ(f->byReason[0].name, "fields differ");

    // The hour before now, and the bars of the clock hours up to now's.
    EXPECT_EQ(f->lastHour, 3);
    ASSERT_EQ(f->hourly.size(), std::size_t(kHourlyBars));
    // The bars do not begin with the span at 06:00. They end with the clock hour that holds now,
    // 12:00 to 13:00, and reach back from there, which makes 24 bars from 13:00 the day before.
    EXPECT_EQ(f->hourlyFrom, "2025-03-09T13:00:00.000Z");
    EXPECT_EQ(f->hourly[kHourlyBars - 1], 0);  // 12:00 to 13:00
    EXPECT_EQ(f->hourly[kHourlyBars - 2], 3);  // 11:00 to 12:00
    EXPECT_EQ(f->hourly[kHourlyBars - 6], 2);  // 07:00 to 08:00
}

TEST(LineFigures, AWorkOrderOrAStationNarrowsEveryFigure)
{
    QTemporaryDir dir;
    auto store = FilledStore(dir);
    std::string error;
    FiguresQuery q = Span();
    q.workOrder = "WO-2";
    auto f = ComputeLineFigures(*store, q, error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->attempts, 4);
    EXPECT_EQ(f->failed, 0);
    // Units 5, 6 and 7. Whether an attempt is a unit's first is judged over all work orders, and
    // only then is it narrowed.
    EXPECT_EQ(f->firstUnits, 3);  // unit 4 began in WO-1
    EXPECT_TRUE(f->byStage.empty());
    // s1 has nothing in this work order but stays in the list with zero units, whereas the station
    // filter below leaves a single entry.
    EXPECT_EQ(f->stations[0].units, 0);

    q = Span();
    q.station = "s2";
    f = ComputeLineFigures(*store, q, error);
    ASSERT_TRUE(f) << error;
    ASSERT_EQ(f->stations.size(), 1u);
    EXPECT_EQ(f->stations[0].units, 2);
    EXPECT_EQ(f->done, 2);
}

TEST(LineFigures, AStoreWithoutRecordsHasNoFigure)
{
    QTemporaryDir dir;
    std::string error;
    RecordsLocation where;
    where.path = dir.filePath("empty.sqlite").toStdString();
    {
        // The handle and its query live in a block of their own, since Qt wants no use of a
        // connection left when removeDatabase is called.
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make-empty");
        db.setDatabaseName(QString::fromStdString(where.path));
        ASSERT_TRUE(db.open());
        // Some table has to be created so that the file is a real database, yet one without the
        // table of records.
        QSqlQuery(db).exec("CREATE TABLE other (x TEXT)");
    }
    QSqlDatabase::removeDatabase("make-empty");
    auto store = RecordStore::Open(where, false, error);
    ASSERT_TRUE(store) << error;
    const auto f = ComputeLineFigures(*store, Span(), error);
    ASSERT_TRUE(f) << error;
    EXPECT_EQ(f->attempts, 0);
    // With no first attempts there is nothing to divide by, so the yield is absent and not 0.
    EXPECT_FALSE(f->FirstPassYield());
    EXPECT_TRUE(f->stations.empty());
}

TEST(LineFigures, AStationsStateFromItsNewestUnits)
{
    struct Case {
        std::vector<std::string> newest;
        std::int64_t secondsAgo;
        StationState state;
    };
    // It takes three failures in a row: two are not enough, and an interrupted one between them
    // breaks the row. Failing goes before idle, as the case of 3600 s shows, and a station without
    // any unit is idle whatever the time.
    const Case cases[] = {
        {{"done"}, 10, StationState::Working},
        {{"done"}, kIdleAfterSeconds + 1, StationState::Idle},
        {{}, 0, StationState::Idle},
        {{"failed", "failed"}, 10, StationState::Working},
        {{"failed", "failed", "failed"}, 10, StationState::Failing},
        {{"failed", "failed", "failed"}, 3600, StationState::Failing},
        {{"failed", "interrupted", "failed"}, 10, StationState::Working},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StationStateOf(c.newest, c.secondsAgo), c.state) << c.newest.size() << " " << c.secondsAgo;
}

TEST(LinePeriods, ShiftsParseAndHoldTheTimeNow)
{
    EXPECT_FALSE(ParseShifts(""));
    EXPECT_FALSE(ParseShifts("25:00"));
    // One part that is no time rejects the whole text; the valid 08:00 is not kept.
    EXPECT_FALSE(ParseShifts("08:00,later"));
    // Commas and spaces both separate, the order does not matter, and the second 06:00 is dropped.
    const auto shifts = ParseShifts("22:00, 06:00 14:00,06:00");
    ASSERT_TRUE(shifts);
    EXPECT_EQ(ShiftsText(*shifts), "06:00,14:00,22:00");

    struct Case {
        const char* now;
        const char* start;
        const char* end;
    };
    // A shift includes its start and not its end: 14:00 sharp belongs to the shift that begins
    // then. A time before the day's first start falls into the last shift of the day before.
    const Case cases[] = {
        {"2025-03-10T07:00:00", "2025-03-10T06:00:00", "2025-03-10T14:00:00"},
        {"2025-03-10T14:00:00", "2025-03-10T14:00:00", "2025-03-10T22:00:00"},
        {"2025-03-10T23:30:00", "2025-03-10T22:00:00", "2025-03-11T06:00:00"},
        {"2025-03-10T02:00:00", "2025-03-09T22:00:00", "2025-03-10T06:00:00"},  // the night shift began yesterday
    };
    for (const Case& c : cases) {
        const QDateTime now = QDateTime::fromString(c.now, Qt::ISODate);
        const auto [start, end] = ShiftAround(*shifts, now);
        EXPECT_EQ(start.toString(Qt::ISODate).toStdString(), c.start) << c.now;
        EXPECT_EQ(end.toString(Qt::ISODate).toStdString(), c.end) << c.now;
    }
    // A single start makes a shift of a whole day. 07:00 is before today's 08:00, so the shift
    // began yesterday.
    const auto one = ShiftAround(*ParseShifts("08:00"), QDateTime::fromString("2025-03-10T07:00:00", Qt::ISODate));
    EXPECT_EQ(one.first.toString(Qt::ISODate).toStdString(), "2025-03-09T08:00:00");
    EXPECT_EQ(one.second.toString(Qt::ISODate).toStdString(), "2025-03-10T08:00:00");
}

TEST(LinePeriods, GivenTimes)
{
    EXPECT_EQ(RecordTime(*ParseGivenTime("2025-01-31T08:00:00Z")), "2025-01-31T08:00:00.000Z");
    // Records hold UTC: 08:00 at an offset of +08:00 is midnight there.
    EXPECT_EQ(RecordTime(*ParseGivenTime("2025-01-31T08:00:00+08:00")), "2025-01-31T00:00:00.000Z");
    // Without an offset the time is local, and a date alone means its midnight. The expected
    // QDateTime is local too, so this holds in any time zone.
    EXPECT_EQ(*ParseGivenTime("2025-01-31"), QDateTime(QDate(2025, 1, 31), QTime(0, 0)));
    EXPECT_EQ(*ParseGivenTime("2025-01-31 08:30"), QDateTime(QDate(2025, 1, 31), QTime(8, 30)));
    for (const char* bad : {"", "yesterday", "2025-13-01", "31.01.2025"})
        EXPECT_FALSE(ParseGivenTime(bad)) << bad;
}

TEST(RecordIndexes, ATableMadeBeforeThemGetsThemAtStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("old.sqlite");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "make-old");
        db.setDatabaseName(path);
        ASSERT_TRUE(db.open());
        // This table has no work_order column, yet an index named for it is expected below.
        ASSERT_TRUE(
            QSqlQuery(db).exec("CREATE TABLE kx9_unit_records (attempt TEXT PRIMARY KEY, started_at TEXT NOT "
                               "NULL, ended_at TEXT, station TEXT, port TEXT, imei TEXT, iccid TEXT, firmware "
                               "TEXT, template_sha256 TEXT, document_sha256 TEXT, result TEXT NOT NULL, stage "
                               "TEXT, reason TEXT, duration_ms BIGINT)"));
    }
    QSqlDatabase::removeDatabase("make-old");
    std::string error;
    RecordsLocation where;
    where.path = path.toStdString();
    auto store = RecordStore::Open(where, true, error);
    ASSERT_TRUE(store) << error;
    std::vector<std::string> indexes;
    // Runs on the store's own connection, so it sees the database as the store left it after
    // opening. Returning true tells Query that the function succeeded.
    ASSERT_TRUE(store->Query(
        [&](QSqlDatabase& db, std::string&) {
            QSqlQuery q(db);
            // SQLite makes an index of its own for the text primary key and keeps no SQL text for
            // it. The condition on sql leaves it out, and the sorting makes the list comparable.
            q.exec(
                "SELECT name FROM sqlite_master WHERE type = 'index' AND tbl_name = 'kx9_unit_records' AND sql IS NOT "
                "NULL ORDER BY name");
            while (q.next())
                indexes.push_back(q.value(0).toString().toStdString());
            return true;
        },
        error));
    EXPECT_EQ(indexes, (std::vector<std::string>{"kx9_unit_records_imei", "kx9_unit_records_started",
                                                 "kx9_unit_records_station", "kx9_unit_records_work_order"}));
}

}  // namespace

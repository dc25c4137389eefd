// The SQLite store of records (PostgreSQL is tried against a real server by the provisioning
// device tests).
#include "provision/records.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Makes a record with the four fields the tests vary and fixed values for station, port and
// template hash. Stage, reason, work order and the rest keep their defaults, which the tests rely
// on when they expect empty texts. Start times are ISO texts in UTC of one fixed width, so their
// text order is also their time order.
UnitRecord Record(std::string attempt, std::string imei, std::string started, std::string result)
{
    UnitRecord r;
    r.attempt = std::move(attempt);
    r.imei = std::move(imei);
    r.started = std::move(started);
    r.result = std::move(result);
    r.station = "bench-1";
    r.port = "COM3";
    r.templateSha256 = std::string(64, 'a');
    return r;
}

TEST(RecordStore, SQLiteKeepsEveryAttemptOnceAndFindsTheLastOfAUnit)
{
    QTemporaryDir dir;
    std::string error;
    RecordsLocation where;
    where.path = dir.filePath("records.sqlite").toStdString();
    EXPECT_FALSE(RecordStore::Open(where, false, error)) << "listing does not create a file";
    {
        // The inner block ends the life of this store before the file is opened again, so the
        // checks below read what was written to disk and not what an open store might still hold.
        auto store = RecordStore::Open(where, true, error);
        ASSERT_TRUE(store) << error;
        UnitRecord first = Record("a1", "861234567890001", "2025-01-01T08:00:00.000Z", "interrupted");
        ASSERT_TRUE(store->Store(first, error)) << error;
        first.result = "done";  // the same attempt finished: its row, not a second one
        first.ended = "2025-01-01T08:00:40.000Z";
        first.durationMs = 40000;
        ASSERT_TRUE(store->Store(first, error)) << error;
        // Quotes, a closing parenthesis and a comment mark would break a statement put together
        // from text. The record has to come back byte for byte, and the table has to be there
        // still for a3 to be stored after it.
        UnitRecord hostile = Record("a2", "861234567890002", "2025-01-01T08:01:00.000Z", "failed");
        hostile.reason = "x'); DROP TABLE kx9_unit_records; --";
        hostile.firmware = "\xE5\x9B\xBA\xE4\xBB\xB6 \"v1\"";
        ASSERT_TRUE(store->Store(hostile, error)) << error;
        ASSERT_TRUE(store->Store(Record("a3", "861234567890001", "2025-01-01T09:00:00.000Z", "failed"), error));
    }
    auto store = RecordStore::Open(where, false, error);  // read again from the file
    ASSERT_TRUE(store) << error;
    // A nullopt in place of an IMEI asks for the records of all units.
    const auto all = store->List(std::nullopt, error);
    ASSERT_TRUE(all) << error;
    // Four calls to Store leave three rows, since a1 was stored twice under one attempt. Without a
    // filter the rows come oldest start first, which is why index 0 is a1 and index 1 is a2.
    ASSERT_EQ(all->size(), 3u);
    EXPECT_EQ((*all)[0].result, "done");
    EXPECT_EQ((*all)[0].durationMs, 40000);
    EXPECT_EQ((*all)[0].ended, "2025-01-01T08:00:40.000Z");
    EXPECT_EQ((*all)[1].reason, "x'); DROP TABLE kx9_unit_records; --");
    EXPECT_EQ((*all)[1].firmware, "\xE5\x9B\xBA\xE4\xBB\xB6 \"v1\"");
    EXPECT_EQ((*all)[1].stage, "");  // empty texts are NULL and come back empty

    const auto one = store->List(std::string_view("861234567890001"), error);
    ASSERT_TRUE(one);
    EXPECT_EQ(one->size(), 2u);
    // The last record is the one started latest, whatever its result: a3 failed at 09:00 and still
    // wins over a1, which was done at 08:00.
    const auto last = store->Last("861234567890001", error);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->attempt, "a3");
    // Last returns nothing both for a unit without records and for a failed query; the error text
    // left empty tells the first from the second.
    EXPECT_FALSE(store->Last("861234567890009", error));
    EXPECT_TRUE(error.empty());
}

}  // namespace

// A store made by an earlier version: the columns it lacks are added when a run opens it, its
// rows stay and read with those columns empty, and listing it read-only works before that.
TEST(RecordStore, AnOlderTableGetsTheNewColumnsAndKeepsItsRows)
{
    QTemporaryDir dir;
    RecordsLocation where;
    where.path = dir.filePath("old.sqlite").toStdString();
    {
        // The old table is made through a separate named connection. The handle and the query live
        // in this block because Qt requires that no QSqlDatabase or QSqlQuery still uses a
        // connection when removeDatabase is called on it.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("old"));
        db.setDatabaseName(QString::fromStdString(where.path));
        ASSERT_TRUE(db.open());
        QSqlQuery q(db);
        // This layout has no columns for the work order, the operator or the credential
        // fingerprint, the three fields the new record fills in further down.
        ASSERT_TRUE(q.exec(QStringLiteral(
            "CREATE TABLE kx9_unit_records (attempt TEXT PRIMARY KEY, started_at TEXT NOT NULL, ended_at TEXT, "
            "station TEXT, port TEXT, imei TEXT, iccid TEXT, firmware TEXT, template_sha256 TEXT, "
            "document_sha256 TEXT, result TEXT NOT NULL, stage TEXT, reason TEXT, duration_ms BIGINT)")));
        ASSERT_TRUE(
            q.exec(QStringLiteral("INSERT INTO kx9_unit_records (attempt, started_at, imei, result, "
                                  "document_sha256) VALUES ('old1', '2024-01-01T00:00:00.000Z', "
                                  "'861234567890001', 'done', 'abc')")));
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("old"));
    std::string error;
    {
        // Opened with false, the store has to cope with the table as it is: the work order column
        // does not exist yet, and the field must read as empty instead of making the query fail.
        auto reader = RecordStore::Open(where, false, error);
        ASSERT_TRUE(reader) << error;
        const auto rows = reader->List(std::nullopt, error);
        ASSERT_TRUE(rows) << error;
        ASSERT_EQ(rows->size(), 1u);
        EXPECT_EQ((*rows)[0].workOrder, "");
    }
    // Opening with true is the step that brings the table up to date, so it has to come before a
    // record with the new fields can be stored.
    auto store = RecordStore::Open(where, true, error);
    ASSERT_TRUE(store) << error;
    UnitRecord now = Record("new1", "861234567890001", "2025-01-01T00:00:00.000Z", "done");
    now.workOrder = "WO-1";
    now.operatorName = "张三";
    now.credentialFingerprint = "pbkdf2-sha256$1$00$00";
    ASSERT_TRUE(store->Store(now, error)) << error;
    const auto last = store->Last("861234567890001", error);
    ASSERT_TRUE(last) << error;
    EXPECT_EQ(last->attempt, "new1");
    EXPECT_EQ(last->workOrder, "WO-1");
    EXPECT_EQ(last->operatorName, "张三");
    EXPECT_EQ(last->credentialFingerprint, "pbkdf2-sha256$1$00$00");
    // The old record is there, without a fingerprint: it never makes a unit done already.
    const auto all = store->List(std::nullopt, error);
    ASSERT_TRUE(all);
    // Both rows must be there, the old one first because it started in 2024. Extending the table
    // may not replace it.
    ASSERT_EQ(all->size(), 2u);
    EXPECT_EQ((*all)[0].attempt, "old1");
    EXPECT_EQ((*all)[0].credentialFingerprint, "");
}

TEST(RecordStore, ListsByImeiWorkOrderAndResultNewestFirst)
{
    QTemporaryDir dir;
    RecordsLocation where;
    where.path = dir.filePath("records.sqlite").toStdString();
    std::string error;
    auto store = RecordStore::Open(where, true, error);
    ASSERT_TRUE(store) << error;
    // Each attempt is a single letter and each start is an hour after the one before, so a result
    // such as "dba" spells out which rows were found and in what order.
    const struct {
        const char* attempt;
        const char* imei;
        const char* started;
        const char* result;
        const char* workOrder;
    } rows[] = {
        {"a", "861234567890001", "2025-01-01T08:00:00.000Z", "failed", "WO-1"},
        {"b", "861234567890001", "2025-01-01T09:00:00.000Z", "done", "WO-1"},
        {"c", "861234567890002", "2025-01-01T10:00:00.000Z", "done", "WO-2"},
        {"d", "861234567890003", "2025-01-01T11:00:00.000Z", "done", "WO-1"},
        {"e", "861234567890004", "2025-01-01T12:00:00.000Z", "done", "工单WO-2027-01"},
        {"f", "861234567890005", "2025-01-01T13:00:00.000Z", "done", "WO_2027%"},
    };
    for (const auto& r : rows) {
        UnitRecord u = Record(r.attempt, r.imei, r.started, r.result);
        u.workOrder = r.workOrder;
        ASSERT_TRUE(store->Store(u, error)) << error;
    }
    const auto attempts = [&](RecordFilter filter) {
        std::string list;
        // value_or returns the vector by value, so the loop keeps it alive although the result of
        // List is a temporary. A List that yields no vector adds no letters.
        for (const UnitRecord& r : store->List(filter, error).value_or(std::vector<UnitRecord>{}))
            list += r.attempt;
        return list;
    };
    RecordFilter newest;
    newest.newestFirst = true;
    EXPECT_EQ(attempts(newest), "fedcba");
    // A part of the work order finds it anywhere; LIKE's own wildcards are plain characters.
    for (const auto& [part, found] : {std::pair{"WO-2027", "e"}, {"2027", "fe"}, {"_2027%", "f"}, {"O%2", ""}}) {
        // Copied from newest, so matches come latest first: "2027" is in the work orders of both e
        // and f and gives "fe". Read as a LIKE pattern, "_2027%" would match e as well, and "O%2"
        // would match several rows; taken as plain characters they give f alone and nothing.
        RecordFilter f = newest;
        f.workOrder = part;
        f.workOrderPart = true;
        EXPECT_EQ(attempts(f), found) << part;
    }
    // A limit of 0 sets no bound, as the three rows of "dba" show. The filters copied from newest
    // after this line inherit both that and the order.
    newest.limit = 0;
    RecordFilter wo1 = newest;
    // Without workOrderPart the whole work order has to match.
    wo1.workOrder = "WO-1";
    EXPECT_EQ(attempts(wo1), "dba");
    // Conditions add up: with the work order still set, asking for done drops the failed attempt a
    // and leaves "db".
    wo1.result = "done";
    EXPECT_EQ(attempts(wo1), "db");
    // A filter that does not ask for the newest first lists the oldest first, hence "ab".
    RecordFilter unit;
    unit.imei = "861234567890001";
    EXPECT_EQ(attempts(unit), "ab");
    // The limit applies after sorting: the two rows kept are the latest two, f and e, not the
    // first two stored.
    newest.limit = 2;
    EXPECT_EQ(attempts(newest), "fe");
}

// The spool keeps the records in the order they came and delivers them so, for its own
// destination only; the store then holds each attempt as its last record said.
TEST(RecordsCsv, QuotesWhatNeedsItAndKeepsFormulasOutOfSpreadsheets)
{
    // Two rules meet here. A value starting with =, +, - or @ gets an apostrophe in front, and a
    // value with a comma, quote or line break is put in quotes with its inner quotes doubled. The
    // formula =HYPERLINK("x") needs both: the apostrophe goes inside the quotes, while +1 becomes
    // '+1 with no quotes.
    const struct {
        const char* value;
        const char* cell;
    } cases[] = {
        {"KX9-LA V1.2.7", "KX9-LA V1.2.7"},
        {"a, b", "\"a, b\""},
        {"say \"hi\"", "\"say \"\"hi\"\"\""},
        {"two\r\nlines", "\"two\r\nlines\""},
        {"=HYPERLINK(\"x\")", "\"'=HYPERLINK(\"\"x\"\")\""},
        {"+1", "'+1"},
        {"-1", "'-1"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"张三", "张三"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        UnitRecord r = Record("id-1", "861234567890001", "2026-01-02T03:04:05.000Z", "done");
        r.firmware = c.value;
        const std::string csv = RecordsCsv({r});
        ASSERT_TRUE(csv.starts_with("attempt,started_at,")) << csv;
        // Skips the header: the first line break ends it, and adding 2 steps over the CR and LF to
        // the start of the record.
        const std::size_t row = csv.find("\r\n") + 2;
        // The cell is searched for together with its neighbours, the IMEI and an empty cell before
        // it and the template hash after it. A missing or extra quote at either end would break
        // the match.
        EXPECT_NE(csv.find(",861234567890001,," + std::string(c.cell) + "," + r.templateSha256 + ",", row),
                  std::string::npos)
            << csv;
        EXPECT_TRUE(csv.ends_with("\r\n"));
    }
}

TEST(RecordSpool, DeliversInOrderToItsOwnDestination)
{
    QTemporaryDir dir;
    RecordsLocation where;
    where.path = dir.filePath("records.sqlite").toStdString();
    std::string error;
    const std::string path = dir.filePath("kx9-records-spool.sqlite").toStdString();
    EXPECT_FALSE(RecordSpool::Open(path, where.Display(), false, error)) << "no spool file yet";
    // A spool is opened for a destination, named by the display text of its location. The second
    // spool below uses the same file with another destination, so the two share storage but must
    // not see each other's records.
    auto spool = RecordSpool::Open(path, where.Display(), true, error);
    ASSERT_TRUE(spool) << error;
    auto other = RecordSpool::Open(path, "postgresql://kx9@db/line2", true, error);
    ASSERT_TRUE(other) << error;
    UnitRecord first = Record("a1", "861234567890001", "2025-01-01T08:00:00.000Z", "interrupted");
    ASSERT_TRUE(spool->Append(first, error)) << error;
    first.result = "done";
    first.reason = "verified";
    ASSERT_TRUE(spool->Append(first, error));
    ASSERT_TRUE(other->Append(Record("x1", "861234567890009", "2025-01-01T08:00:00.000Z", "done"), error));
    EXPECT_EQ(spool->Pending(error), 1u) << "a unit counts once, however many versions of its record wait";
    EXPECT_EQ(other->Pending(error), 1u);

    auto store = RecordStore::Open(where, true, error);
    ASSERT_TRUE(store) << error;
    // Deliver counts the versions handed over, so it returns 2 where Pending said 1. Order
    // matters: both versions belong to attempt a1 and the later one replaces the earlier, so
    // delivering them the other way round would leave the row at "interrupted".
    EXPECT_EQ(spool->Deliver(*store, error), 2u);
    EXPECT_EQ(spool->Pending(error), 0u);
    // The record for the other destination must still wait after this delivery.
    EXPECT_EQ(other->Pending(error), 1u);
    const auto all = store->List(std::nullopt, error);
    ASSERT_TRUE(all);
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].result, "done");
    EXPECT_EQ((*all)[0].reason, "verified");
}

// Records left in the spool by a run whose database was away go to it at the next start.
TEST(RecordWriter, DeliversWhatWaitsInTheSpoolWhenItOpens)
{
    QTemporaryDir dir;
    RecordsLocation where;
    where.path = dir.filePath("records.sqlite").toStdString();
    std::string error;
    {
        // Path and destination must be the ones RecordWriter::Open works out from the same
        // location, or the writer would not find the record. The block closes this spool before
        // the writer opens.
        auto spool = RecordSpool::Open(SpoolPathFor(where), where.Display(), true, error);
        ASSERT_TRUE(spool) << error;
        ASSERT_TRUE(spool->Append(Record("s1", "861234567890001", "2025-01-01T08:00:00.000Z", "done"), error));
    }
    auto writer = RecordWriter::Open(where, error);
    ASSERT_TRUE(writer) << error;
    EXPECT_EQ(writer->Waiting(), 0u);
    // Opened with false, so the file has to exist by now: opening the writer must have created the
    // store and delivered the record, with no new record written.
    auto store = RecordStore::Open(where, false, error);
    ASSERT_TRUE(store) << error;
    const auto all = store->List(std::nullopt, error);
    ASSERT_TRUE(all) << error;
    ASSERT_EQ(all->size(), 1u);
    EXPECT_EQ((*all)[0].attempt, "s1");
}

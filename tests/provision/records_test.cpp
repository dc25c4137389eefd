// The SQLite store of records (PostgreSQL is tried against a real server by the provisioning
// device tests).
#include "provision/records.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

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
        auto store = RecordStore::Open(where, true, error);
        ASSERT_TRUE(store) << error;
        UnitRecord first = Record("a1", "861234567890001", "2025-01-01T08:00:00.000Z", "interrupted");
        ASSERT_TRUE(store->Store(first, error)) << error;
        first.result = "done";  // the same attempt finished: its row, not a second one
        first.ended = "2025-01-01T08:00:40.000Z";
        first.durationMs = 40000;
        ASSERT_TRUE(store->Store(first, error)) << error;
        UnitRecord hostile = Record("a2", "861234567890002", "2025-01-01T08:01:00.000Z", "failed");
        hostile.reason = "x'); DROP TABLE kx9_unit_records; --";
        hostile.firmware = "\xE5\x9B\xBA\xE4\xBB\xB6 \"v1\"";
        ASSERT_TRUE(store->Store(hostile, error)) << error;
        ASSERT_TRUE(store->Store(Record("a3", "861234567890001", "2025-01-01T09:00:00.000Z", "failed"), error));
    }
    auto store = RecordStore::Open(where, false, error);  // read again from the file
    ASSERT_TRUE(store) << error;
    const auto all = store->List(std::nullopt, error);
    ASSERT_TRUE(all) << error;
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
    const auto last = store->Last("861234567890001", error);
    ASSERT_TRUE(last);
    EXPECT_EQ(last->attempt, "a3");
    EXPECT_FALSE(store->Last("861234567890009", error));
    EXPECT_TRUE(error.empty());
}

}  // namespace

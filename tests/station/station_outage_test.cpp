// The station window against a shared PostgreSQL database that goes away under it: the units go
// on, their records wait in the spool beside the station and the window says so, and once the
// database is back they reach it in order and the window says nothing more.
#include "station_fixture.h"
#include "throwaway_postgres.h"

#include "provision/records.h"

namespace station_test {
namespace {

TEST_F(StationFixture, AnOutageOfTheDatabaseSpoolsTheRecordsUntilItIsBack)
{
    ThrowawayPostgres server;
    std::string why;
    if (!server.Start(why))
        GTEST_SKIP() << why;
    // The spool lies in the current folder for a database: this test's own.
    const QString before = QDir::currentPath();
    QDir::setCurrent(dir.path());
    const std::string a = "861234567899101", b = "861234567899102";
    WriteValues({a, b});
    window->EditRecords->setText(Q(server.Url()));
    const std::string first = Demo(a);
    Tick(first);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(first, "完成"); }, kPatienceMs));
    EXPECT_FALSE(window->LabelSpool->isVisible());
    EXPECT_TRUE(window->LabelSetup->text().contains(Q("记录：" + server.Url())));

    // The database goes away; the next unit is provisioned all the same.
    server.Stop();
    const std::string second = Demo(b);
    Tick(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(second, "完成"); }, kPatienceMs));
    EXPECT_EQ(TileView_(second)->recordNote, "记录暂存在本机，数据库恢复后自动补传");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->LabelSpool->isVisible(); }, kPatienceMs));
    EXPECT_TRUE(window->LabelSpool->text().contains("台设备的记录暂存在本机"))
        << window->LabelSpool->text().toStdString();
    EXPECT_GT(window->Session().SpoolWaiting(), 0u);
    EXPECT_EQ(window->LabelDone->text(), "完成 2");

    // Back: the spool goes to the database, in order, and the window says nothing more.
    ASSERT_TRUE(server.Resume());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LabelSpool->isVisible(); }, kPatienceMs));
    EXPECT_EQ(window->Session().SpoolWaiting(), 0u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->TableRecords->rowCount() == 2; }, kPatienceMs));

    std::string error;
    RecordsLocation where = window->Session().Records();
    auto store = RecordStore::Open(where, false, error);
    ASSERT_TRUE(store) << error;
    const auto list = store->List(std::nullopt, error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->size(), 2u);
    for (const UnitRecord& r : *list) {
        EXPECT_EQ(r.result, "done") << r.imei;
        EXPECT_EQ(r.reason, "verified");
        EXPECT_EQ(r.workOrder, "WO-7");
    }
    store.reset();
    window.reset();
    QDir::setCurrent(before);
}

}  // namespace
}  // namespace station_test

// The station window against a shared PostgreSQL database that refuses what a station must do
// (a role without the grant), and one that is away when the station starts: a refusal is said as
// a refusal, in plain words, never taken for an outage; an outage at start is asked about.
#include "station_fixture.h"
#include "throwaway_postgres.h"

#include "provision/records.h"

namespace station_test {
namespace {

class StationDatabase : public StationFixture {
protected:
    void SetUp() override
    {
        StationFixture::SetUp();
        std::string why;
        if (!server.Start(why))
            GTEST_SKIP() << why;
        // The spool lies in the current folder for a database: this test's own.
        before = QDir::currentPath();
        QDir::setCurrent(dir.path());
        // The tables made by their owner, as a line engineer sets the database up.
        std::string error;
        RecordsLocation where = *ParseRecordsLocation(server.Url(), error);
        ASSERT_TRUE(RecordStore::Open(where, true, error)) << error;
        ASSERT_TRUE(
            server.Sql(QStringLiteral("CREATE ROLE clerk LOGIN PASSWORD 'clerk-pw-7'; "
                                      "GRANT CONNECT ON DATABASE line1 TO clerk")));
    }

    void TearDown() override
    {
        StationFixture::TearDown();
        if (!before.isEmpty())
            QDir::setCurrent(before);
    }

    std::vector<UnitRecord> InServer()
    {
        std::string error;
        RecordsLocation where = *ParseRecordsLocation(server.Url(), error);
        auto store = RecordStore::Open(where, false, error);
        EXPECT_TRUE(store) << error;
        auto list = store ? store->List(std::nullopt, error) : std::nullopt;
        return list.value_or(std::vector<UnitRecord>{});
    }

    ThrowawayPostgres server;
    QString before;
};

TEST_F(StationDatabase, ARoleWithoutTheGrantIsRefusedAtStartWithEveryOtherFaultAtOnce)
{
    const std::string imei = "861234567897001";
    WriteValues({imei});
    const std::string port = Demo(imei);
    Tick(port);
    window->EditRecords->setText(Q(server.UrlAs("clerk", "clerk-pw-7")));
    window->ComboBoxBaud->SetText(QStringLiteral("fast"));
    EXPECT_FALSE(Start());
    ASSERT_EQ(prompter.boxes.size(), 1u);
    const QString said = prompter.boxes[0].text;
    for (const char* part :
         {"波特率：请填写 50 到 4000000 之间的整数", "无法使用：", "数据库拒绝写入记录：这个数据库账号没有记录表的权限",
          "permission denied for table", "[42501]"})
        EXPECT_TRUE(said.contains(QString::fromUtf8(part))) << part << "\n" << said.toStdString();
    EXPECT_FALSE(said.contains("clerk-pw-7"));
    EXPECT_FALSE(said.contains("数据库连不上"));
    EXPECT_EQ(window->Tile(Q(port)), nullptr);
}

TEST_F(StationDatabase, ARecordRefusedDuringTheRunIsSaidAsRefusedUntilTheGrantIsBack)
{
    const QString grant = QStringLiteral(
        "GRANT SELECT, INSERT, UPDATE ON kx9_unit_records TO clerk; "
        "GRANT SELECT, INSERT, UPDATE, DELETE ON kx9_unit_claims TO clerk");
    ASSERT_TRUE(server.Sql(grant));
    const std::string a = "861234567897011", b = "861234567897012";
    WriteValues({a, b});
    window->EditRecords->setText(Q(server.UrlAs("clerk", "clerk-pw-7")));
    const std::string first = Demo(a);
    Tick(first);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(first, "完成"); }, kPatienceMs));

    ASSERT_TRUE(server.Sql(QStringLiteral("REVOKE INSERT, UPDATE ON kx9_unit_records FROM clerk")));
    const std::string second = Demo(b);
    Tick(second);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(second, "完成"); }, kPatienceMs));
    EXPECT_EQ(TileView_(second)->recordNote, "数据库拒绝写入记录，暂存在本机，修好之前不会自动补传");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->LabelSpool->isVisible(); }, kPatienceMs));
    const QString banner = window->LabelSpool->text();
    EXPECT_TRUE(banner.contains("1 台设备的记录暂存在本机")) << banner.toStdString();
    EXPECT_TRUE(banner.contains("数据库拒绝写入记录：这个数据库账号没有记录表的权限")) << banner.toStdString();
    EXPECT_TRUE(banner.contains("修好之前不会自动补传")) << banner.toStdString();
    EXPECT_FALSE(banner.contains("数据库连不上"));

    // Mended: what waited goes to the database, and the banner goes.
    ASSERT_TRUE(server.Sql(grant));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LabelSpool->isVisible(); }, kPatienceMs));
    const std::vector<UnitRecord> rows = InServer();
    ASSERT_EQ(rows.size(), 2u);
    for (const UnitRecord& r : rows)
        EXPECT_EQ(r.result, "done") << r.imei;
}

TEST_F(StationDatabase, AnOutageAtStartIsAskedAboutAndTheStationMayStartWithTheRecordsHere)
{
    const std::string imei = "861234567897021";
    WriteValues({imei});
    const std::string port = Demo(imei);
    Tick(port);
    window->EditRecords->setText(Q(server.Url()));
    server.Stop();

    // Cancel: the station does not start and says why.
    prompter.answers = {Prompter::Cancel};
    EXPECT_FALSE(Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->ButtonStart->isEnabled(); }, kPatienceMs));
    ASSERT_GE(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].okCancel);
    EXPECT_TRUE(prompter.boxes[0].text.startsWith(Q("记录数据库连不上：" + server.Url() + "：数据库连不上（")))
        << prompter.boxes[0].text.toStdString();
    EXPECT_TRUE(window->LabelRefusals->text().contains("记录数据库连不上"));
    EXPECT_EQ(window->Session().State(), StationSession::Phase::Idle);

    // OK: it starts, the unit is provisioned, its record waits here until the database is back.
    prompter.boxes.clear();
    prompter.answers = {Prompter::Ok};
    window->ButtonStart->click();
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return window->Session().State() == StationSession::Phase::Running; }, kPatienceMs));
    EXPECT_EQ(prompter.boxes.size(), 1u);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(port, "完成"); }, kPatienceMs));
    EXPECT_EQ(TileView_(port)->recordNote, "记录暂存在本机，数据库恢复后自动补传");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->LabelSpool->isVisible(); }, kPatienceMs));
    ASSERT_TRUE(server.Resume());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->LabelSpool->isVisible(); }, kPatienceMs));
    const std::vector<UnitRecord> rows = InServer();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].result, "done");
    EXPECT_EQ(rows[0].imei, imei);
}

}  // namespace
}  // namespace station_test

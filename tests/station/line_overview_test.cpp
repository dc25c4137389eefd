// The line overview offscreen: three stations write to a throwaway PostgreSQL at once through the
// engine's record writer, and the overview, reading as a role that may only SELECT, shows the
// figures that the test works out from the rows themselves; the database goes away and comes
// back. With an SQLite file: the report as PDF and CSV, the shifts remembered, F11, the menu.
#include "throwaway_postgres.h"

#include "app/application.h"
#include "editor/main_window.h"
#include "editor/settings_store.h"
#include "editor/widgets/file_dialogs.h"
#include "provision/records.h"
#include "scripted_prompter.h"
#include "station/line_charts.h"
#include "station/line_overview.h"
#include "station/line_report.h"

#include <QAction>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>

namespace {

constexpr int kPatienceMs = 30000;  // failure guard only

// What each station does, newest last, minutes before now.
struct Unit {
    int imei;  // 0: no IMEI was read
    int minutesAgo;
    const char* result;
    const char* stage;
    const char* reason;
};

// Twelve attempts: 6 done, 5 failed (3 in verify, 1 each in write and query) and 1 interrupted.
// Nine different IMEIs occur. Units 1, 3, 5, 7 and 9 were done at their first attempt, so the
// first-pass figure is 5 of 9. Unit 3 crosses stations: line-B did it 30 minutes ago, before
// line-A failed on it 6 minutes ago.
const std::map<std::string, std::vector<Unit>> kStations = {
    {"line-A",
     {{1, 90, "done", "", "verified"},
      {2, 80, "failed", "verify", "fields differ"},
      {2, 70, "done", "", "verified"},
      {3, 6, "failed", "write", "no OK"},
      {4, 5, "failed", "verify", "fields differ"},
      {0, 4, "failed", "query", "no answer"}}},
    {"line-B",
     {{5, 60, "done", "", "verified"},
      {3, 30, "done", "", "verified"},
      {6, 20, "interrupted", "restart", "Ctrl+C"},
      {7, 1, "done", "", "verified"}}},
    {"line-C", {{8, 50, "failed", "verify", "fields differ"}, {9, 20, "done", "", "verified"}}},
};

// Turns a station's table into records around the given time. Each call makes new attempt ids, so
// records from a second call count as further attempts, not as the same ones.
std::vector<UnitRecord> Records(const std::string& station, const QDateTime& now)
{
    std::vector<UnitRecord> out;
    for (const Unit& u : kStations.at(station)) {
        UnitRecord r;
        r.attempt = NewAttemptId();
        r.station = station;
        r.port = "demo:" + station;
        // Unit 3 becomes 861234567800003; unit 0 becomes an empty IMEI.
        r.imei = u.imei ? std::to_string(861234567800000LL + u.imei) : std::string();
        r.started = RecordTime(now.addSecs(-60LL * u.minutesAgo));
        // Each attempt lasts 30 seconds, so even the newest, begun a minute ago, has ended before
        // now.
        r.ended = RecordTime(now.addSecs(-60LL * u.minutesAgo + 30));
        r.result = u.result;
        r.stage = u.stage;
        r.reason = u.reason;
        r.workOrder = "WO-9";
        out.push_back(r);
    }
    return out;
}

// The figures worked out from the rows, without SQL.
struct Expected {
    // firstUnits counts the different IMEIs, firstPassDone those among them whose earliest attempt
    // was done.
    std::int64_t done = 0, failed = 0, firstUnits = 0, firstPassDone = 0;
    std::map<std::string, std::int64_t> stages;
};

// Works out the same figures as the overview by a separate way, so that an error in its queries
// can't hide in the expected values.
Expected FromRows(const std::vector<UnitRecord>& rows)
{
    Expected e;
    std::map<std::string, const UnitRecord*> first;
    for (const UnitRecord& r : rows) {
        e.done += r.result == "done";
        e.failed += r.result == "failed";
        if (r.result == "failed")
            ++e.stages[r.stage];
        // The lookup puts in a null pointer for a new IMEI, and for the empty one it stays null.
        // The loop below must therefore skip the empty key before it follows the pointer.
        const UnitRecord*& f = first[r.imei];
        // The earliest start wins; between equal starts the attempt id decides, so the result does
        // not depend on the order of the rows.
        if (!r.imei.empty() && (!f || std::tie(r.started, r.attempt) < std::tie(f->started, f->attempt)))
            f = &r;
    }
    for (const auto& [imei, r] : first) {
        if (imei.empty())
            continue;
        ++e.firstUnits;
        e.firstPassDone += r->result == "done";
    }
    return e;
}

// Sets a span of its own, so that the figures don't hang on the time of day at which the test
// runs.
void ShowsSpan(LineOverview& overview, const QDateTime& from, const QDateTime& until)
{
    overview.ComboPeriod->setCurrentIndex(int(LinePeriod::Custom));
    overview.EditFrom->setDateTime(from);
    overview.EditUntil->setDateTime(until);
}

QList<QLabel*> Tiles(const LineOverview& overview)
{
    return overview.findChildren<QLabel*>(QStringLiteral("StationTile"));
}

// Reads the state from the tile's properties rather than from its shown text; "none" means that
// the station has no tile.
std::string TileState(const LineOverview& overview, const char* station)
{
    for (QLabel* tile : Tiles(overview))
        if (tile->property("station").toString() == QLatin1String(station))
            return tile->property("state").toString().toStdString();
    return "none";
}

TEST(LineOverview, ThreeStationsAtOnceReadByARoleThatMayOnlySelect)
{
    ThrowawayPostgres server;
    std::string why;
    // A machine on which the server can't be started skips the test instead of failing it.
    if (!server.Start(why))
        GTEST_SKIP() << why;
    std::string error;
    const RecordsLocation owner = *ParseRecordsLocation(server.Url(), error);
    const QDateTime now = QDateTime::currentDateTimeUtc();

    // Three stations, each with the engine's record writer on a thread of its own, at once.
    {
        std::vector<std::unique_ptr<RecordWriter>> writers;
        // All three writers are opened before the first record is handed over, so that their work
        // can overlap.
        for (int i = 0; i < 3; ++i) {
            writers.push_back(RecordWriter::Open(owner, error));
            ASSERT_TRUE(writers.back()) << error;
        }
        QObject context;
        int stored = 0, total = 0;
        // Pairs the stations, which the map gives in name order, with the writers: line-A with 0,
        // line-B with 1, line-C with 2.
        std::size_t i = 0;
        for (const auto& [station, units] : kStations) {
            for (const UnitRecord& r : Records(station, now)) {
                ++total;
                writers[i]->Store(r, &context, [&](RecordOutcome outcome, const std::string& e) {
                    EXPECT_EQ(outcome, RecordOutcome::Stored) << e;
                    ++stored;
                });
            }
            ++i;
        }
        // The wait keeps the event loop running. By now total has its final value, 12, so the
        // condition can't hold too early.
        ASSERT_TRUE(QTest::qWaitFor([&] { return stored == total; }, kPatienceMs));
    }

    // The supervisor's role reads and nothing more.
    auto admin = RecordStore::Open(owner, false, error);
    ASSERT_TRUE(admin) << error;
    ASSERT_TRUE(admin->Query(
        [](QSqlDatabase& db, std::string& e) {
            QSqlQuery q(db);
            // The GRANT runs only if the role was made, so lastError belongs to the statement that
            // failed.
            const bool ok = q.exec("CREATE ROLE viewer LOGIN PASSWORD 'viewer-pw'") &&
                            q.exec("GRANT SELECT ON kx9_unit_records TO viewer");
            e = q.lastError().text().toStdString();
            return ok;
        },
        error))
        << error;
    // The expected figures come from what the database really holds, read back as the owner.
    const auto all = admin->List(std::nullopt, error);
    ASSERT_TRUE(all) << error;
    admin.reset();
    // libpq looks up passwords in this file, by lines of host:port:database:user:password.
    // Appending keeps the entries that are already there.
    QFile pass(qEnvironmentVariable("PGPASSFILE"));
    ASSERT_TRUE(pass.open(QIODevice::Append));
    const std::string url = server.Url();
    const std::string port = url.substr(url.rfind(':') + 1, url.rfind('/') - url.rfind(':') - 1);
    pass.write(QByteArray::fromStdString("127.0.0.1:" + port + ":*:viewer:viewer-pw\n"));
    // Closing writes out the buffered line, which must be in the file before the viewer's first
    // connection.
    pass.close();
    // Only the user name changes. The password stays in the password file and so out of this
    // location, which the overview is given.
    RecordsLocation viewer = owner;
    viewer.user = "viewer";
    {
        auto store = RecordStore::Open(viewer, false, error);
        ASSERT_TRUE(store) << error;
        UnitRecord r = Records("line-C", now).front();
        // Proves that the grant is as narrow as meant; otherwise the overview's reading below
        // would say nothing about a role that may only SELECT.
        EXPECT_FALSE(store->Store(r, error)) << "the role may not write";
    }

    ScriptedPrompter prompter;
    SetPrompter(&prompter);
    LineOverview overview(viewer);
    overview.SetRefreshInterval(std::chrono::milliseconds(200));
    // From three hours back to one hour ahead: this takes in the oldest row, 90 minutes old, and
    // leaves room for the record stored later on.
    ShowsSpan(overview, now.toLocalTime().addSecs(-3 * 3600), now.toLocalTime().addSecs(3600));
    overview.RefreshNow();
    const Expected expected = FromRows(*all);
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview.Shown().done == expected.done && Tiles(overview).size() == 3; },
                                kPatienceMs))
        << overview.LabelStatus->text().toStdString();
    const LineFigures& f = overview.Shown();
    EXPECT_EQ(f.failed, expected.failed);
    EXPECT_EQ(f.firstUnits, expected.firstUnits);
    EXPECT_EQ(f.firstPassDone, expected.firstPassDone);
    std::map<std::string, std::int64_t> stages;
    // Put into a map, the stages compare without regard to order; the order, largest count first,
    // is checked by itself below. Equal counts, such as write and query with 1 each, may stand
    // either way.
    for (const FigureCount& c : f.byStage)
        stages[c.name] = c.count;
    EXPECT_EQ(stages, expected.stages);
    EXPECT_TRUE(std::is_sorted(f.byStage.begin(), f.byStage.end(),
                               [](const FigureCount& a, const FigureCount& b) { return a.count > b.count; }));
    EXPECT_EQ(overview.ChartStages->Bars().size(), expected.stages.size());
    // line-A ends with three failures within the last six minutes, line-B finished a unit a minute
    // ago, and line-C's newest attempt is 20 minutes old.
    EXPECT_EQ(TileState(overview, "line-A"), "failing");
    EXPECT_EQ(TileState(overview, "line-B"), "working");
    EXPECT_EQ(TileState(overview, "line-C"), "idle");
    EXPECT_TRUE(overview.LabelDone->text().contains(QString::number(expected.done)));
    EXPECT_FALSE(overview.EditRecords->text().contains("viewer-pw"));

    // A station's new record comes at once (NOTIFY), not at the next regular refresh.
    overview.SetRefreshInterval(std::chrono::hours(1));
    {
        auto station = RecordStore::Open(owner, false, error);
        ASSERT_TRUE(station) << error;
        UnitRecord r = Records("line-B", now).back();
        r.attempt = NewAttemptId();
        // An IMEI that is not in the table, so the record stands for a new unit; as a copy of
        // line-B's newest row it is done and raises that count by one.
        r.imei = "861234567800099";
        ASSERT_TRUE(station->Store(r, error)) << error;
    }
    // The next regular refresh is an hour off and the wait ends after 30 seconds, so only the
    // notification can bring the new figure in time.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview.Shown().done == expected.done + 1; }, kPatienceMs));
    // Short again, so that the loss and the return of the database are noticed within the wait.
    overview.SetRefreshInterval(std::chrono::milliseconds(200));

    // The database goes away: the overview says so and keeps the last figures; it comes back.
    server.Stop();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview.Failing(); }, kPatienceMs));
    EXPECT_TRUE(overview.LabelStatus->text().contains(QString::fromUtf8("记录读不出")));
    EXPECT_EQ(overview.Shown().done, expected.done + 1);
    ASSERT_TRUE(server.Resume());
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overview.Failing(); }, kPatienceMs));
    EXPECT_TRUE(overview.LabelStatus->text().contains(QString::fromUtf8("更新于")));
    // The outage was told in the status label alone, without a box that someone would have to
    // close.
    EXPECT_TRUE(prompter.boxes.empty());
    SetPrompter(nullptr);
}

// The same twelve rows in an SQLite file, which needs no server. Settings, prompter and file
// dialogs are replaced for the whole program, so TearDown must put them back while the fixture's
// members still exist.
class LineOverviewFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        SetSettingsStore(settings.get());
        SetPrompter(&prompter);
        where.path = dir.filePath("records.sqlite").toStdString();
        std::string error;
        auto store = RecordStore::Open(where, true, error);
        ASSERT_TRUE(store) << error;
        for (const auto& [station, units] : kStations)
            for (const UnitRecord& r : Records(station, now))
                ASSERT_TRUE(store->Store(r, error)) << error;
    }
    void TearDown() override
    {
        SetFileDialogRunner(nullptr);
        SetPrompter(nullptr);
        SetSettingsStore(nullptr);
    }

    // Declared first and so destroyed last: QSettings may still write its file into this folder
    // when it is destroyed.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    ScriptedPrompter prompter;
    RecordsLocation where;
    // Taken once, so that the rows and the span shown in a test rest on the same moment.
    QDateTime now = QDateTime::currentDateTimeUtc();
};

TEST_F(LineOverviewFile, TheReportAsPdfAndAsCsv)
{
    LineOverview overview(where);
    ShowsSpan(overview, now.toLocalTime().addSecs(-3 * 3600), now.toLocalTime().addSecs(3600));
    overview.RefreshNow();
    // The export must not start before the figures are there: 6 + 4 + 2 attempts.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview.Shown().attempts == 12; }, kPatienceMs));
    for (const char* name : {"report.pdf", "report.csv"}) {
        const QString file = dir.filePath(QLatin1String(name));
        // Stands in for the dialog and answers with the path at once. It refers to this pass's
        // file, so each pass sets its own.
        SetFileDialogRunner([&](QFileDialog&) { return file; });
        // Emptied so that the one box expected below belongs to this export.
        prompter.boxes.clear();
        overview.ButtonExport->click();
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].icon, Prompter::Information) << prompter.boxes[0].text.toStdString();
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly));
        const QByteArray bytes = out.readAll();
        if (file.endsWith(".pdf")) {
            EXPECT_TRUE(bytes.startsWith("%PDF-"));
            // The character after "/Page" is part of the search, so that the "/Type /Pages" entry
            // of the page tree is not counted as a page.
            EXPECT_EQ(bytes.count("/Type /Page\n") + bytes.count("/Type /Page\r") + bytes.count("/Type /Page "), 1)
                << "one page";
        } else {
            const QString text = QString::fromUtf8(bytes);
            // The UTF-8 byte order mark, by which spreadsheet programs recognise the encoding.
            EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
            // The figures of kStations again: 6 done, 5 failed, line-A with its six attempts, and
            // verify failures for units 2, 4 and 8.
            EXPECT_TRUE(text.contains("done,6\r\n"));
            EXPECT_TRUE(text.contains("failed,5\r\n"));
            EXPECT_TRUE(text.contains("line-A,failing,6,"));
            EXPECT_TRUE(text.contains("verify,3\r\n"));
        }
    }
}

TEST_F(LineOverviewFile, ShiftsAreRememberedAndF11FillsTheScreen)
{
    {
        LineOverview overview(where);
        overview.EditShifts->setText("22:00, 6:00 14:00");
        // setText does not emit editingFinished, so the test does it in place of the user. The
        // times come back sorted, with two-digit hours and commas between them.
        emit overview.EditShifts->editingFinished();
        EXPECT_EQ(overview.EditShifts->text(), "06:00,14:00,22:00");
        overview.EditShifts->setText("late");
        emit overview.EditShifts->editingFinished();
        // Text that is no time raises an error box. The second window below still shows the three
        // times, so the bad entry did not replace them in the settings.
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].icon, Prompter::Error);
    }
    LineOverview overview(where);
    EXPECT_EQ(overview.EditShifts->text(), "06:00,14:00,22:00");
    overview.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&overview));
    // Measured before F11, as the full-screen size is judged against it.
    const qreal normal = overview.LabelDone->font().pointSizeF();
    QTest::keyClick(&overview, Qt::Key_F11);
    // The window system may carry out the change later, so the test waits for it rather than
    // checking at once.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview.isFullScreen(); }, kPatienceMs));
    EXPECT_GT(overview.LabelDone->font().pointSizeF(), normal * 1.5);
    QTest::keyClick(&overview, Qt::Key_F11);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !overview.isFullScreen(); }, kPatienceMs));
}

TEST_F(LineOverviewFile, TheMainWindowsMenuOpensIt)
{
    // Set before the menu entry is used, so that the overview opened from it finds the fixture's
    // file.
    settings->setValue("line/records", QString::fromStdString(where.path));
    TMainForm window;
    OfferStation(window);
    auto* entry = window.findChild<QAction*>("MenuLineOverview");
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->text(), QString::fromUtf8("生产看板…"));
    entry->trigger();
    LineOverview* overview = ShowLineOverview();
    // Waits for a first answer; before that, not failing would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview->Answered() > 0; }, kPatienceMs));
    EXPECT_FALSE(overview->Failing()) << overview->LabelStatus->text().toStdString();
    EXPECT_EQ(Tiles(*overview).size(), 3);
    // Deleted while the fixture's settings, prompter and database file are still in place.
    delete overview;
}

}  // namespace

// The station window offscreen with simulated units inside the program (demo: ports): the set-up
// refused before any port opens, tiles through the stages of units that pass, fail and are
// swapped, the finished tile that stays, counters, the records table and its export, ports that
// join while it runs, closing while units work, and the main window's menu entry.
#include "station_fixture.h"

#include "app/application.h"
#include "document/document.h"
#include "editor/main_window.h"
#include "provision/records.h"
#include "station/station_texts.h"

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QRegularExpression>

namespace station_test {
namespace {

std::string ReadFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll().toStdString();
}

void WriteFile(const QString& path, const std::string& bytes)
{
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes.data(), qint64(bytes.size()));
}

TEST_F(StationFixture, RefusesASetUpNamingEachFaultBeforeAnyPortOpens)
{
    const std::string good = "861234567896001";
    const std::string port = Demo(good);
    const std::string templ = ReadFile(Template());
    const auto replaced = [&](const std::string& from, const std::string& to) {
        std::string t = templ;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    WriteFile(Path("unknown.txt"), replaced("${server}", "${nosuch}"));
    WriteFile(Path("port1-off.txt"), replaced(R"("uconf":[[1,"115200",8,2,0,""],)", R"("uconf":[[],)"));
    WriteFile(Path("twice.csv"),
              "IMEI,mqtt_password,ali_secret,server,site\n" + good + ",a,b,c,d\n" + good + ",a,b,c,d\n");
    WriteValues({good});
    const QString values = window->EditValues->text();
    Tick(port);

    const struct {
        const char* name;
        std::function<void(StationWindow&)> change;
        std::vector<const char*> refusals;  // each names its field, line, or page / tab / field
    } cases[] = {
        {"no template", [](StationWindow& w) { w.EditTemplate->clear(); }, {"模板文件：请选择模板文件"}},
        {"a placeholder with no column",
         [&](StationWindow& w) { w.EditTemplate->setText(Path("unknown.txt")); },
         {"模板文件“unknown.txt”：网络通道参数 / 通道1 / ", "${nosuch} 既不是数值文件 values.csv 的列"}},
        {"device port 1 disabled",
         [&](StationWindow& w) { w.EditTemplate->setText(Path("port1-off.txt")); },
         {"模板文件“port1-off.txt”：模板中设备串口1未启用"}},
        {"a key given twice",
         [&](StationWindow& w) { w.EditValues->setText(Path("twice.csv")); },
         {"数值文件“twice.csv”：第3行：imei 861234567896001 在第2行已经有了"}},
        {"a password in the URL, never shown",
         [](StationWindow& w) {
             w.EditRecords->setText(QStringLiteral("postgresql://kx9:Top%2FSecret9@127.0.0.1/line1?nosuch=1"));
         },
         {"记录：未知的连接参数“nosuch”（格式：postgresql://用户@主机:端口/数据库）"}},
        {"records in a folder that does not exist, with the template missing",
         [&](StationWindow& w) {
             w.EditTemplate->clear();
             w.EditRecords->setText(Path("no-such-folder/records.sqlite"));
         },
         {"模板文件：请选择模板文件",
          "records.sqlite”无法使用：数据库拒绝写入记录：记录文件打不开：所在文件夹不存在或不能写入"}},
        {"several at once",
         [](StationWindow& w) {
             w.EditRecords->setText(QStringLiteral("postgresql://kx9:pa/ss@127.0.0.1/line1"));
             w.ComboBoxBaud->SetText(QStringLiteral("fast"));
             w.CheckBoxAutoAdd->setChecked(false);
             for (int i = 0; i < w.ListPorts->count(); ++i)
                 w.ListPorts->item(i)->setCheckState(Qt::Unchecked);
         },
         {"记录：用户名或密码中有 / 或 @：请写成 %2F（/）和 %40（@）",
          "波特率：请填写 50 到 4000000 之间的整数，不是“fast”", "串口：请至少勾选一个串口"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        window->EditTemplate->setText(Template());
        window->EditValues->setText(values);
        window->EditRecords->setText(Path("records.sqlite"));
        c.change(*window);
        prompter.boxes.clear();
        EXPECT_FALSE(Start());
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].caption, "错误");
        for (const char* r : c.refusals) {
            EXPECT_TRUE(prompter.boxes[0].text.contains(QString::fromUtf8(r))) << prompter.boxes[0].text.toStdString();
            EXPECT_TRUE(window->LabelRefusals->text().contains(QString::fromUtf8(r)));
        }
        EXPECT_FALSE(prompter.boxes[0].text.contains("Secret9"));
        // Nothing was opened: no records, no tile; the station may start again.
        EXPECT_FALSE(QFile::exists(Path("records.sqlite")));
        EXPECT_EQ(window->Tile(Q(port)), nullptr);
        EXPECT_TRUE(window->ButtonStart->isEnabled());
        EXPECT_EQ(window->ButtonStart->text(), "开始");
        EXPECT_TRUE(window->GroupSetup->isVisible());
    }
}

TEST_F(StationFixture, TilesFollowEachUnitThroughItsStagesAndKeepItsResult)
{
    window->SetReadBackPolicy(ReadBackPolicy{1500ms, 200ms, 2500ms});
    const std::string goodImei = "861234567897001", swapIn = "861234567897099";
    const std::string good = Demo(goodImei);
    const std::string refuses = Demo("861234567897002", ":error");
    const std::string storesOther = Demo("861234567897003", ":restart=0:store-other");
    const std::string silent = Demo("861234567897004", ":silent");
    const std::string swapped = Demo("861234567897005", ":restart=0:swap=" + swapIn);
    WriteValues({goodImei, "861234567897002", "861234567897003", "861234567897004", "861234567897005", swapIn});
    for (const std::string& p : {good, refuses, storesOther, silent, swapped})
        Tick(p);
    std::vector<UnitReport> reports;
    QObject::connect(&window->Session(), &StationSession::unitFinished, window.get(),
                     [&](const UnitReport& r) { reports.push_back(r); });
    ASSERT_TRUE(Start());
    EXPECT_FALSE(window->GroupSetup->isVisible());
    EXPECT_TRUE(window->LabelSetup->text().contains("工单：WO-7"));

    const auto swappedDone = [&] {
        const TileView* v = TileView_(swapped);
        return v && v->state == "完成" && v->imei == Q("IMEI " + swapIn);
    };
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            return TileSays(good, "完成") && TileSays(refuses, "失败") && TileSays(storesOther, "失败") &&
                   swappedDone();
        },
        kPatienceMs));

    // The unit that passes: every stage in turn, the restart counted down in seconds.
    std::vector<QString> stages = StatesSeen(good);
    const std::vector<QString> expected = {"查询设备", "查找数值", "检查配置", "写入配置",
                                           "等待重启", "回读校验", "保存记录", "完成"};
    auto at = stages.begin();
    for (const QString& s : expected) {
        at = std::find(at, stages.end(), s);
        EXPECT_NE(at, stages.end()) << s.toStdString();
    }
    bool countdown = false, bar = false;
    for (const TileView& v : seen[good]) {
        countdown = countdown || (v.state == "等待重启" && v.countdown == "1 秒" && v.look == TileLook::Working);
        bar = bar || (v.progress > 0 && v.progress < 100);
    }
    EXPECT_TRUE(countdown);
    EXPECT_TRUE(bar);
    const TileView done = *TileView_(good);
    EXPECT_EQ(done.look, TileLook::Done);
    EXPECT_EQ(done.imei, Q("IMEI " + goodImei));
    EXPECT_TRUE(done.detail.startsWith("完成于 ")) << done.detail.toStdString();
    EXPECT_EQ(done.next, "请更换设备");

    // The failures in plain Chinese, each with its stage.
    EXPECT_EQ(TileView_(refuses)->detail, "设备拒绝了配置（ERROR）");
    EXPECT_EQ(TileView_(refuses)->stage, "失败阶段：写入配置");
    EXPECT_TRUE(
        TileView_(storesOther)->reason.contains(QRegularExpression("^回读校验不一致，[0-9]+项与写入的不同：.+ / ")))
        << TileView_(storesOther)->reason.toStdString();
    EXPECT_EQ(TileView_(storesOther)->stage, "失败阶段：回读校验");
    // A unit that never answers is no unit yet.
    EXPECT_EQ(TileView_(silent)->state, "等待设备");
    EXPECT_EQ(TileView_(silent)->next, "请放入设备");
    // The unit swapped in during the restart: the first one fails, the newcomer is a unit of its own.
    const std::vector<QString> swaps = StatesSeen(swapped);
    EXPECT_NE(std::find(swaps.begin(), swaps.end(), QString("失败")), swaps.end());
    bool toldOther = false;
    for (const TileView& v : seen[swapped])
        toldOther = toldOther || v.reason.startsWith("回读后应答的是另一台设备（IMEI " + Q(swapIn) + "）");
    EXPECT_TRUE(toldOther);
    // Its tile goes on with the newcomer under a red strip for the first unit, until clicked away.
    QLabel* strip = window->Tile(Q(swapped))->LabelStrip;
    EXPECT_TRUE(strip->isVisible());
    EXPECT_EQ(strip->text(), "上一台 IMEI 861234567897005 失败：回读后应答的是另一台设备，请找出并重做");
    QTest::mouseClick(strip, Qt::LeftButton);
    EXPECT_FALSE(strip->isVisible());
    for (const UnitReport& r : reports)
        EXPECT_TRUE(KnowsText(r.record.reason)) << r.record.reason;

    // A finished tile stays while its unit is in place (the station asks every second).
    QTest::qWait(2500);
    EXPECT_EQ(TileView_(good)->state, "完成");
    EXPECT_EQ(reports.size(), 5u);

    // The counters; units per hour only once the station ran a while.
    EXPECT_EQ(window->LabelDone->text(), "完成 2");
    EXPECT_EQ(window->LabelFailed->text(), "失败 3");
    EXPECT_EQ(window->LabelSkipped->text(), "跳过 0");
    EXPECT_EQ(window->LabelRate->text(), "每小时 — 台");

    // The records, newest first, by IMEI, by result, by work order.
    QTableWidget* table = window->TableRecords;
    ASSERT_TRUE(QTest::qWaitFor([&] { return table->rowCount() == 5; }, kPatienceMs));
    for (int r = 1; r < table->rowCount(); ++r)
        EXPECT_GE(table->item(r - 1, 0)->text(), table->item(r, 0)->text());
    const auto rowsAfter = [&](auto change, int rows) {
        change();
        return QTest::qWaitFor([&] { return table->rowCount() == rows; }, kPatienceMs);
    };
    EXPECT_TRUE(rowsAfter([&] { window->EditFilterImei->setText(Q(goodImei)); }, 1));
    EXPECT_EQ(table->item(0, 3)->text(), "完成");
    EXPECT_EQ(table->item(0, 5)->text(), "回读校验一致");
    EXPECT_TRUE(rowsAfter([&] { window->EditFilterImei->clear(); }, 5));
    EXPECT_TRUE(rowsAfter([&] { window->ComboBoxFilterResult->setCurrentIndex(2); }, 3));  // 失败
    EXPECT_TRUE(rowsAfter([&] { window->EditFilterWorkOrder->setText("WO-8"); }, 0));
    EXPECT_TRUE(rowsAfter(
        [&] {
            window->EditFilterWorkOrder->setText("WO-7");
            window->ComboBoxFilterResult->setCurrentIndex(0);
        },
        5));

    // The export: every record of the filter, UTF-8 after its mark, as kx9ctl records --csv.
    nextFile = Path("records.csv");
    const std::size_t boxes = prompter.boxes.size();
    window->ButtonExport->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return prompter.boxes.size() > boxes; }, kPatienceMs));
    EXPECT_EQ(prompter.boxes.back().text, "已导出 5 条记录到“" + QDir::toNativeSeparators(Path("records.csv")) + "”。");
    const std::string csv = ReadFile(Path("records.csv"));
    EXPECT_TRUE(
        csv.starts_with("\xEF\xBB\xBF"
                        "attempt,started_at,"))
        << csv.substr(0, 40);
    EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 6);
    EXPECT_NE(csv.find("," + goodImei + ","), std::string::npos);
    EXPECT_NE(csv.find(",WO-7,张三\r\n"), std::string::npos);

    // No password or key anywhere: tiles, table, boxes, labels, the export.
    const QString shown = EverythingShown();
    for (const std::string& imei : {goodImei, swapIn, std::string("861234567897003")}) {
        EXPECT_FALSE(shown.contains(Q(Secret(imei))));
        EXPECT_EQ(csv.find(Secret(imei)), std::string::npos);
    }
}

TEST_F(StationFixture, ClosingWhileUnitsWorkAsksFirstAndRecordsThemAsInterrupted)
{
    // A restart wait long enough to find the unit at it.
    window->SetReadBackPolicy(ReadBackPolicy{30000ms, 200ms, 2500ms});
    const std::string imei = "861234567898001";
    const std::string port = Demo(imei);
    WriteValues({imei});
    Tick(port);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(port, "等待重启") && !TileView_(port)->countdown.isEmpty(); },
                                kPatienceMs));

    // Cancel keeps the unit at work, both for stop and for closing.
    prompter.answers = {Prompter::Cancel};
    window->ButtonStop->click();
    EXPECT_EQ(window->Session().State(), StationSession::Phase::Running);
    prompter.answers = {Prompter::Cancel};
    window->close();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[1].caption, "警告！");
    EXPECT_TRUE(prompter.boxes[1].okCancel);
    EXPECT_TRUE(prompter.boxes[1].text.startsWith("有 1 台设备正在配置。关闭窗口会中断它们"))
        << prompter.boxes[1].text.toStdString();
    EXPECT_TRUE(TileSays(port, "等待重启"));

    // Going on: the unit is recorded as interrupted, then the window closes.
    prompter.answers = {Prompter::Ok};
    window->close();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !window->isVisible(); }, kPatienceMs));
    EXPECT_EQ(prompter.boxes.size(), 3u);
    std::string error;
    RecordsLocation where;
    where.path = Path("records.sqlite").toStdString();
    auto store = RecordStore::Open(where, false, error);
    ASSERT_TRUE(store) << error;
    const auto list = store->List(std::nullopt, error);
    ASSERT_TRUE(list) << error;
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ((*list)[0].imei, imei);
    EXPECT_EQ((*list)[0].result, "interrupted");
    EXPECT_EQ((*list)[0].stage, "restart");
    EXPECT_EQ((*list)[0].reason, "interrupted (the station window was closed) during the restart stage");
    EXPECT_EQ((*list)[0].operatorName, "张三");
}

TEST_F(StationFixture, PortsPluggedInWhileItRunsJoinByThemselves)
{
    const std::string first = Demo("861234567899001");
    WriteValues({"861234567899001", "861234567899002", "861234567899003"});
    Tick(first);
    window->CheckBoxAutoAdd->setChecked(true);
    ASSERT_TRUE(Start());
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(first, "完成"); }, kPatienceMs));

    // An adapter plugged in: listed, ticked and at work by itself.
    const std::string plugged = Demo("861234567899002");
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(plugged, "完成"); }, kPatienceMs));
    EXPECT_EQ(window->PortItem(Q(plugged))->checkState(), Qt::Checked);

    // Without the choice it is only listed.
    window->CheckBoxAutoAdd->setChecked(false);
    const std::string listed = Demo("861234567899003");
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->PortItem(Q(listed)) != nullptr; }, kPatienceMs));
    EXPECT_EQ(window->PortItem(Q(listed))->checkState(), Qt::Unchecked);
    QTest::qWait(300);
    EXPECT_EQ(window->Tile(Q(listed)), nullptr);

    // A port taken off goes with its tile; one ticked joins.
    window->PortItem(Q(plugged))->setCheckState(Qt::Unchecked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return window->Tile(Q(plugged)) == nullptr; }, kPatienceMs));
    window->PortItem(Q(listed))->setCheckState(Qt::Checked);
    ASSERT_TRUE(QTest::qWaitFor([&] { return TileSays(listed, "完成"); }, kPatienceMs));
    EXPECT_EQ(window->Session().Ports(), (std::vector<std::string>{first, listed}));
    EXPECT_EQ(window->LabelDone->text(), "完成 3");
}

TEST(StationMenu, TheMainWindowOpensTheStationBesideAbout)
{
    InitProcessState();
    ScriptedPrompter prompter;
    SetPrompter(&prompter);
    {
        TMainForm form;
        OfferStation(form);
        const QList<QAction*> bar = form.menuBar()->actions();
        ASSERT_EQ(bar.size(), 3);
        EXPECT_EQ(bar[0], form.MenuAbout);
        EXPECT_EQ(bar[1]->text(), "生产");
        EXPECT_EQ(bar[2]->text(), "视图");  // the bench's docks
        EXPECT_EQ(form.MenuStation->text(), "批量配置站…");
        const auto stations = [] {
            int n = 0;
            for (QWidget* w : QApplication::topLevelWidgets())
                n += qobject_cast<StationWindow*>(w) != nullptr && w->isVisible();
            return n;
        };
        form.MenuStation->trigger();
        EXPECT_EQ(stations(), 1);
        form.MenuStation->trigger();  // the same window, raised
        EXPECT_EQ(stations(), 1);
        QPointer<StationWindow> station = ShowStationWindow();
        station->close();
        EXPECT_TRUE(QTest::qWaitFor([&] { return station.isNull(); }, kPatienceMs));
    }
    EXPECT_TRUE(prompter.boxes.empty());
    SetPrompter(nullptr);
}

}  // namespace
}  // namespace station_test

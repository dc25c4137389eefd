// The station window's rules without a window: what a tile shows for each state of its port,
// the engine's words in plain Chinese, and the session's counters.
#include "station/station_rules.h"
#include "station/station_texts.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;

PortState State(PortPhase phase, std::string stage = {}, std::string result = {}, std::string reason = {})
{
    PortState s;
    s.port = "COM3";
    s.phase = phase;
    s.stage = std::move(stage);
    s.result = std::move(result);
    s.reason = std::move(reason);
    return s;
}

TEST(TileFor, ShowsWhatThePortDoesAndWhatToDoNext)
{
    PortState working = State(PortPhase::Working, "query");
    working.imei = "861234567890001";
    PortState restarting = State(PortPhase::Working, "restart");
    restarting.progress = 0.55;
    restarting.restartSecondsLeft = 23;
    PortState reading = restarting;
    reading.restartSecondsLeft = 0;
    PortState done = State(PortPhase::Waiting, "", "done", "verified");
    done.imei = "861234567890001";
    done.ended = "2026-12-16T05:23:24.229Z";
    done.durationMs = 35400;
    done.recorded = true;
    done.record = RecordOutcome::Spooled;
    PortState failed = State(PortPhase::Waiting, "write", "failed", "the device answered ERROR");
    failed.imei = "861234567890002";
    PortState skipped = State(PortPhase::Waiting, "", "skipped",
                              "done already with this configuration (2026-12-16T05:22:48.829Z on bench-1)");
    PortState interrupted = State(PortPhase::Finished, "restart", "interrupted",
                                  "interrupted (the station was stopped) during the restart stage");
    PortState closed = State(PortPhase::Waiting);
    closed.portProblem = "无法打开串口 COM3：设备不存在";
    PortState closedWhileAtWork = working;
    closedWhileAtWork.portProblem = closed.portProblem;

    const struct {
        const char* name;
        PortState state;
        TileLook look;
        const char* text;
        const char* countdown;
        int progress;
        const char* detail;  // its start
        const char* next;
    } cases[] = {
        {"no unit yet", State(PortPhase::Waiting), TileLook::Waiting, "等待设备", "", -1, "", "请放入设备"},
        {"not started", State(PortPhase::Idle), TileLook::Waiting, "准备中", "", -1, "", ""},
        {"stopped before a unit", State(PortPhase::Finished), TileLook::Waiting, "已停止", "", -1, "", ""},
        {"a unit answers", working, TileLook::Working, "查询设备", "", 0, "", "请勿取下设备"},
        {"the unit restarts", restarting, TileLook::Working, "等待重启", "23 秒", 55, "设备正在重启", "请勿取下设备"},
        {"read back after the restart", reading, TileLook::Working, "等待重启", "", 55, "正在读回配置", "请勿取下设备"},
        {"done, still in place", done, TileLook::Done, "完成", "", -1, "完成于 ", "请更换设备"},
        {"failed, still in place", failed, TileLook::Failed, "失败", "", -1, "设备拒绝了配置（ERROR）", "请更换设备"},
        {"done before", skipped, TileLook::Done, "跳过", "", -1, "这台设备已用同样的配置完成过", "请更换设备"},
        {"the station stopped", interrupted, TileLook::Interrupted, "中断", "", -1,
         "在“等待重启”阶段中断（配置站已停止）", "请取下设备，稍后重新配置"},
        {"the port does not open", closed, TileLook::PortProblem, "串口打不开", "", -1, "无法打开串口 COM3",
         "请检查串口和连接线"},
        {"a unit at work outranks the port's trouble", closedWhileAtWork, TileLook::Working, "查询设备", "", 0, "",
         "请勿取下设备"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const TileView v = TileFor(c.state);
        EXPECT_EQ(v.look, c.look);
        EXPECT_EQ(v.state, QString::fromUtf8(c.text));
        EXPECT_EQ(v.countdown, QString::fromUtf8(c.countdown));
        EXPECT_EQ(v.progress, c.progress);
        EXPECT_EQ(v.detail.left(QString::fromUtf8(c.detail).size()), QString::fromUtf8(c.detail))
            << v.detail.toStdString();
        EXPECT_EQ(v.next, QString::fromUtf8(c.next));
        EXPECT_EQ(v.imei, c.state.imei.empty() ? QString() : QString::fromStdString("IMEI " + c.state.imei));
    }
    const TileView d = TileFor(done);
    EXPECT_EQ(d.detail, "完成于 " + LocalClockTime(done.ended) + "，用时 35.4 秒");
    EXPECT_EQ(LocalClockTime(done.ended).size(), 8);
    EXPECT_FALSE(d.recordNote.isEmpty());
    EXPECT_TRUE(TileFor(failed).recordNote.isEmpty());
    EXPECT_EQ(TileFor(failed).stage, "失败阶段：写入配置");
    EXPECT_TRUE(TileFor(interrupted).stage.isEmpty());
}

TEST(ChineseText, SaysTheEnginesWordsInPlainChinese)
{
    const struct {
        const char* english;
        const char* chinese;
    } cases[] = {
        {"verified", "回读校验一致"},
        {"IMEI: no reply within 0.5 s", "查询IMEI：设备0.5秒内没有应答"},
        {"the device answered ERROR", "设备拒绝了配置（ERROR）"},
        {"not a reply (control characters): \\x1b[2Jhello", "设备的应答无法识别"},
        {"a different unit answered (IMEI 861234567891999)",
         "回读后应答的是另一台设备（IMEI 861234567891999），这台设备未能确认"},
        {"no configuration read back within 60 s after the restart wait (the port disappeared (device unplugged or "
         "port removed))",
         "重启后60秒内没有读回配置（串口断开了（设备被拔出或串口被移除））"},
        {"2 fields differ from the configuration written: 基本参数 / 串口分帧超时, 网络通道参数 / 通道1 / Socket域名",
         "回读校验不一致，2项与写入的不同：基本参数 / 串口分帧超时, 网络通道参数 / 通道1 / Socket域名"},
        {"interrupted (the station window was closed) during the restart stage",
         "在“等待重启”阶段中断（配置站窗口已关闭）"},
        {"record not stored (postgresql://kx9@db/line1: earlier records still wait in the spool); the unit failed at "
         "verify",
         "记录无法保存（postgresql://kx9@db/line1：之前的记录还在本机暂存中等待补传）；设备在“回读校验”阶段失败"},
        {"line 4 of values.csv expects firmware KX9 V2, the unit reports none",
         "数值文件 values.csv 第4行要求固件版本 KX9 V2，设备报告的是无"},
        {"--records: the user name or password holds a / or @: write it percent-encoded (%2F for /, %40 for @) "
         "(postgresql://user@host:port/dbname)",
         "用户名或密码中有 / 或 @：请写成 %2F（/）和 %40（@）（格式：postgresql://用户@主机:端口/数据库）"},
        {"line 3: the imei 861234567890001 is on line 2 already", "第3行：imei 861234567890001 在第2行已经有了"},
        {"网络通道参数 / 通道2 / MQTT密码：${pw} has no value for this unit; 串口参数 / 串口1 / 数据位：不是有效的十进制数字！; "
         "and 2 more",
         "网络通道参数 / 通道2 / MQTT密码：${pw} 对这台设备没有值；串口参数 / 串口1 / 数据位：不是有效的十进制数字！；另有2项"},
        {"ports COM3 and /dev/ttyS2 are the same device", "串口 COM3 和 /dev/ttyS2 是同一个设备"},
        {"the unit is at work on another station (line2-pc, COM7)", "该设备正在另一工位配置（line2-pc，COM7）"},
        {"the label's IMEI 861234567890009 is not the unit's", "标签IMEI与设备不符（标签 861234567890009）"},
        {"postgresql://clerk@db/line1: the database refuses [42501]: permission denied for table kx9_unit_records",
         "postgresql://clerk@db/line1：数据库拒绝写入记录：这个数据库账号没有记录表的权限，请数据库管理员授权"
         "（permission denied for table kx9_unit_records [42501]）"},
        {"postgresql://kx9@db/line1: the database refuses [23514]: new row violates check constraint",
         "postgresql://kx9@db/line1：数据库拒绝写入记录：记录不符合数据库的约束（new row violates check constraint "
         "[23514]）"},
        {"/srv/r.sqlite: the database refuses [SQLite 8]: attempt to write a readonly database",
         "/srv/r.sqlite：数据库拒绝写入记录：记录文件是只读的（attempt to write a readonly database [SQLite 8]）"},
        {"record not stored (r.sqlite: the database refuses [SQLite 13]: database or disk is full); nothing was "
         "written to the unit",
         "记录无法保存（r.sqlite：数据库拒绝写入记录：磁盘已满（database or disk is full [SQLite 13]）），设备未写入"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.english);
        EXPECT_EQ(ChineseText(c.english), QString::fromUtf8(c.chinese));
        EXPECT_TRUE(KnowsText(c.english));
    }
    // A text the table does not know is shown as it is, and said to be unknown.
    EXPECT_EQ(ChineseText("the engine learnt a new failure"), "the engine learnt a new failure");
    EXPECT_FALSE(KnowsText("the engine learnt a new failure"));
    EXPECT_FALSE(KnowsText("IMEI: the engine learnt a new failure"));
    EXPECT_EQ(StageText("restart"), "等待重启");
    EXPECT_EQ(ResultText("interrupted"), "中断");
}

TEST(RecordCells, ShowARecordInChineseAndTheRowOfAUnitAtWorkAsInProgress)
{
    UnitRecord r;
    r.started = "2026-12-16T05:22:48.829Z";
    r.port = "COM3";
    r.imei = "861234567890001";
    r.result = "failed";
    r.stage = "verify";
    r.reason = "a different unit answered (IMEI 861234567890002)";
    r.durationMs = 35579;
    r.ended = "2026-12-16T05:23:24.408Z";
    QStringList cells = RecordCells(r);
    ASSERT_EQ(cells.size(), RecordHeaders().size());
    EXPECT_EQ(cells[0].size(), 19);  // local "yyyy-MM-dd HH:mm:ss"
    EXPECT_EQ(cells.mid(1, 7),
              (QStringList{"COM3", "861234567890001", "失败", "回读校验",
                           "回读后应答的是另一台设备（IMEI 861234567890002），这台设备未能确认", "35.6 秒", ""}));
    EXPECT_FALSE(Unended(r));
    // The row a unit has before it ends: "interrupted" should the station die, in progress while it works.
    r.result = "interrupted";
    r.stage = "restart";
    r.reason = "the station stopped while the unit restarted after its OK";
    r.ended.clear();
    EXPECT_TRUE(Unended(r));
    EXPECT_EQ(RecordCells(r)[3], "中断");
    EXPECT_EQ(RecordCells(r)[5], "设备应答OK后重启时配置站停止了");
    cells = RecordCells(r, true);
    EXPECT_EQ(cells[3], "进行中");
    EXPECT_EQ(cells[4], "等待重启");
    EXPECT_EQ(cells[5], "正在配置");
}

TEST(SessionCounters, CountEachResultAndUnitsPerHourOfRunningOnly)
{
    SessionCounters c;
    const auto t0 = SessionCounters::Clock::time_point{} + 100h;
    EXPECT_FALSE(c.UnitsPerHour(t0));
    c.Started(t0);
    EXPECT_FALSE(c.UnitsPerHour(t0 + 10min));  // no unit yet
    for (const char* r : {"done", "done", "done", "failed", "interrupted"})
        c.Count(r);
    EXPECT_FALSE(c.UnitsPerHour(t0 + 50s));  // four units in seconds are no rate yet
    EXPECT_EQ(c.UnitsPerHour(t0 + 30min), 8);
    c.Stopped(t0 + 1h);
    // Stopped for an hour: that hour does not count.
    EXPECT_EQ(c.UnitsPerHour(t0 + 2h), 4);
    c.Started(t0 + 2h);
    c.Count("skipped");
    EXPECT_EQ(c.UnitsPerHour(t0 + 2h + 30min), 3);  // 5 units in 1.5 h
    EXPECT_EQ(c.Done(), 3);
    EXPECT_EQ(c.Failed(), 1);
    EXPECT_EQ(c.Skipped(), 1);
    EXPECT_EQ(c.Interrupted(), 1);
}

}  // namespace

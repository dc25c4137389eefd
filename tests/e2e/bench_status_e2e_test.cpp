// The device status at a glance and the signal monitor, against the simulated device: every fact
// asked in turn and shown as a technician reads it, silence and refusal, polls that give way to
// everything else on the line, the plot's samples and their CSV.
#include "bench_fixture.h"

#include "editor/tools/device_status_panel.h"
#include "editor/tools/signal_monitor.h"
#include "editor/tools/signal_plot.h"
#include "editor/tools/timed_send.h"
#include "editor/widgets/file_dialogs.h"
#include "link/busy_countdown.h"
#include "link/device_query.h"
#include "editor/session/write_texts.h"

#include <QApplication>
#include <QClipboard>
#include <QRegularExpression>
#include <QSpinBox>

namespace {

using BenchStatusE2E = BenchFixture;

QString ValueOf(const DeviceStatusPanel& panel, DeviceQuery query) { return panel.ShownValue(query); }

TEST_F(BenchStatusE2E, OneButtonAsksEveryFactInTurnAndFillsTheForm)
{
    Connect();
    Bench().ActionDeviceStatus->trigger();
    DeviceStatusPanel& panel = *Bench().status;
    Click(panel.ButtonQueryAll);
    ASSERT_SOON(!panel.Running());
    EXPECT_EQ(panel.LabelQueryState->text(), "查询完毕");

    using Q = DeviceQuery;
    EXPECT_EQ(ValueOf(panel, Q::Imei), "861234567890123");
    EXPECT_EQ(ValueOf(panel, Q::Csq), "CSQ 23");
    // The level follows from the CSQ value as -113 + 2 * CSQ, so 23 gives -113 + 46 = -67 dBm.
    EXPECT_EQ(panel.findChild<QLabel*>("LabelStatusDbm")->text(), "-67 dBm");
    EXPECT_EQ(panel.Bars->Csq(), 23);
    EXPECT_EQ(ValueOf(panel, Q::Ver), "KX9-LA V1.2.7");
    EXPECT_EQ(ValueOf(panel, Q::Iccid), "89860123456789012345");
    EXPECT_EQ(ValueOf(panel, Q::Project), "KX9_DEMO");
    // The panel and the clipboard put the latitude first, while the device's reply, checked in the
    // log below, has the longitude first.
    EXPECT_EQ(ValueOf(panel, Q::Location), "纬度 31.230416，经度 121.473701");
    EXPECT_EQ(ValueOf(panel, Q::Vbatt), "4.012 V");
    ASSERT_TRUE(panel.ButtonCopyPosition->isEnabled());
    Click(panel.ButtonCopyPosition);
    EXPECT_EQ(QApplication::clipboard()->text(), "31.230416,121.473701");

    // The warning once for the run; the queries went as the buttons send them, in order, and each
    // query and reply is in the log.
    EXPECT_EQ(BoxTexts(), QStringList{U(kWarningText)});
    // Built in the order of kDeviceQueries and compared with the whole transcript, so a repeated,
    // missing or reordered query fails.
    std::string expected;
    for (const DeviceQueryInfo& q : kDeviceQueries) {
        expected += std::string(q.command) + "\n";
        EXPECT_TRUE(ShownLog().contains(U(q.command))) << q.command;
    }
    EXPECT_EQ(Transcript(), expected);
    EXPECT_TRUE(ShownLog().contains("+LOCATION: 121.473701,31.230416"));
    EXPECT_EQ(ShownLog().count(U(kNoReplyNote)), 0);
}

TEST_F(BenchStatusE2E, AFactWithoutReplyReadsNoAnswerAndARefusalReadsError)
{
    // The text after the equals sign is the reply the simulator gives. Left empty, the command
    // gets none; the second one is refused with ERROR. The other queries keep their usual replies.
    Connect({"--answer", "rrpc,getver=", "--answer", "rrpc,getlocation=ERROR\\r\\n"});
    DeviceStatusPanel& panel = *Bench().status;
    panel.ButtonQueryAllClick();
    ASSERT_SOON(!panel.Running());
    EXPECT_EQ(ValueOf(panel, DeviceQuery::Ver), "无应答");
    EXPECT_EQ(ValueOf(panel, DeviceQuery::Location), "ERROR");
    // A refusal has no coordinates to copy, so the button must stay disabled although the row
    // shows a text.
    EXPECT_FALSE(panel.ButtonCopyPosition->isEnabled());
    // The run went on after both.
    EXPECT_EQ(ValueOf(panel, DeviceQuery::Iccid), "89860123456789012345");
    EXPECT_EQ(ValueOf(panel, DeviceQuery::Vbatt), "4.012 V");
    // The refusal is a reply, so the missing version alone leaves the note.
    EXPECT_EQ(ShownLog().count(U(kNoReplyNote)), 1);  // as after the button
}

TEST_F(BenchStatusE2E, ASilentDeviceLeavesEveryFactWithoutAnswer)
{
    Connect({"--silent"});
    DeviceStatusPanel& panel = *Bench().status;
    panel.ButtonQueryAllClick();
    ASSERT_SOON(!panel.Running());
    for (const DeviceQueryInfo& q : kDeviceQueries)
        EXPECT_EQ(ValueOf(panel, q.query), "无应答") << q.name;
    EXPECT_EQ(panel.findChild<QLabel*>("LabelStatusDbm")->text(), "");
    // Without a reading the bars hold no value at all, which is different from a CSQ of 0.
    EXPECT_EQ(panel.Bars->Csq(), std::nullopt);
    // One note for each of the seven facts, so the run does not give up after the first silence.
    EXPECT_EQ(ShownLog().count(U(kNoReplyNote)), 7);
    // A query that gets no reply is not sent a second time.
    EXPECT_EQ(Received("rrpc,getvbatt"), 1);
}

TEST_F(BenchStatusE2E, ThePortClosedRefusesTheRunAndClosingItEndsOne)
{
    DeviceStatusPanel& panel = *Bench().status;
    panel.ButtonQueryAllClick();
    // The warning comes before the port is checked, so a closed port gives two boxes in this
    // order.
    EXPECT_EQ(BoxTexts(), (QStringList{U(kWarningText), U(kPortClosedText)}));
    EXPECT_FALSE(panel.Running());

    // Without replies the first query stays open long enough for the port to be closed during it.
    Connect({"--silent"});
    panel.ButtonQueryAllClick();
    ASSERT_TRUE(panel.Running());
    Click(form->ButtonOpen);  // closed while the first fact waits
    ASSERT_SOON(!panel.Running());
    EXPECT_EQ(panel.LabelQueryState->text(), "串口已关闭，查询中止");
    // The IMEI had been asked when the port closed and reads as unanswered; the signal was still
    // to be asked and keeps its dash.
    EXPECT_EQ(ValueOf(panel, DeviceQuery::Imei), "无应答");
    EXPECT_EQ(ValueOf(panel, DeviceQuery::Csq), "—");
}

TEST_F(BenchStatusE2E, APortLostWithNoRunUnderWayLeavesNoMessage)
{
    Connect();
    // The signal is emitted by hand, so the panel hears of a loss while the port itself stays
    // open. The abort message belongs to a run, and without one the label must stay empty.
    emit form->YbCommDevice1->PortLost(QStringLiteral("lost"));  // lost and opened again, say
    Bench().ActionDeviceStatus->trigger();
    EXPECT_EQ(Bench().status->LabelQueryState->text(), "");
}

// ---- Signal monitor -------------------------------------------------------------------------

class SignalMonitorE2E : public BenchFixture {
protected:
    SignalMonitor& Monitor() const { return *Bench().monitor; }

    // Uses the shortest interval these tests need, one second, so samples gather quickly. The box
    // is read again because a start that was refused would not leave it checked. Connect() has to
    // come first.
    void StartMonitor()
    {
        Monitor().SpinBoxMonitorInterval->setValue(1);
        Monitor().CheckBoxSignalMonitor->setChecked(true);
        ASSERT_TRUE(Monitor().CheckBoxSignalMonitor->isChecked());
    }

    // The monitor is switched off before the base teardown, so it does not go on polling while the
    // window and the device are taken down.
    void TearDown() override
    {
        Monitor().CheckBoxSignalMonitor->setChecked(false);
        BenchFixture::TearDown();
    }
};

TEST_F(SignalMonitorE2E, PollsTheSignalPlotsItsSamplesAndExportsThemAsCsv)
{
    Connect();
    Bench().ActionDeviceStatus->trigger();
    StartMonitor();
    EXPECT_EQ(BoxTexts(), QStringList{U(kWarningText)});
    // Several samples are needed to tell repeated polling from a single query at the start.
    ASSERT_SOON(Monitor().History().All().size() >= 3u);

    // A reference to the live history, not a copy. It grows while the monitor runs, so its size is
    // taken for the file only after the monitor is off.
    const std::deque<SignalSample>& samples = Monitor().History().All();
    for (const SignalSample& s : samples)
        EXPECT_EQ(s.csq, 23);
    EXPECT_EQ(Monitor().Plot->Samples().size(), samples.size());  // all of the last ten minutes
    // With every sample at 23 the average is the same -67 dBm.
    EXPECT_TRUE(Monitor().LabelSignalStats->text().contains("平均 -67.0 dBm"));
    // Each sample shows in the panel's signal row as well.
    EXPECT_EQ(ValueOf(*Bench().status, DeviceQuery::Csq), "CSQ 23");
    EXPECT_EQ(Bench().status->findChild<QLabel*>("LabelStatusDbm")->text(), "-67 dBm");
    EXPECT_EQ(Bench().status->Bars->Csq(), 23);
    // Each poll is a query of the log like any other, and nothing else went out.
    for (const QString& line : QString::fromStdString(Transcript()).split('\n', Qt::SkipEmptyParts))
        EXPECT_EQ(line, "rrpc,getcsq");
    EXPECT_TRUE(ShownLog().contains("+CSQ: 23,0"));

    // Polling must stop before the counts are taken, or a sample arriving during the export would
    // make them disagree with the file.
    Monitor().CheckBoxSignalMonitor->setChecked(false);
    const int polls = Received("rrpc,getcsq");
    const std::size_t kept = samples.size();
    const QString csvPath = dir_.filePath("signal.csv");
    PickFile(csvPath);
    Click(Monitor().ButtonExportSignal);
    QFile csv(csvPath);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(csv.readAll()).split("\r\n");
    // Every line ends with CR LF, so splitting leaves an empty last piece: three samples give a
    // header, three rows and that piece, 3 + 2 = 5.
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(kept) + 2);  // header, rows, nothing after the last CR LF
    EXPECT_EQ(lines.front(), "time,CSQ,dBm");
    EXPECT_EQ(lines.back(), "");
    const QRegularExpression row(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,23,-67$)");
    // Starts after the header and stops before the empty last piece.
    for (qsizetype i = 1; i + 1 < lines.size(); ++i)
        EXPECT_TRUE(row.match(lines[i]).hasMatch()) << lines[i].toStdString();

    // Off means off.
    QTest::qWait(1500);
    // The wait of 1.5 s is longer than the one-second interval, so a monitor still running would
    // have polled again.
    EXPECT_EQ(Received("rrpc,getcsq"), polls);
    Click(Monitor().ButtonClearSignal);
    EXPECT_TRUE(Monitor().Plot->Samples().empty());
    // With the samples cleared there is nothing to export.
    EXPECT_FALSE(Monitor().ButtonExportSignal->isEnabled());
}

TEST_F(SignalMonitorE2E, ASilentDeviceReadsNoAnswerAfterThreePollsAndIsStillAsked)
{
    Connect({"--silent"});
    // An interval this long keeps the monitor's own timer from adding polls between the calls to
    // PollTick.
    Monitor().SpinBoxMonitorInterval->setValue(60);  // the ticks come from the test
    Monitor().CheckBoxSignalMonitor->setChecked(true);
    const struct {
        int ticks;
        bool noAnswer;
    } steps[] = {{1, false}, {2, false}, {3, true}, {4, true}};
    // Checking the box sends the first poll. Each PollTick then finds the previous poll unanswered
    // and sends the next: with one poll received the first tick shows nothing, and with three
    // received the third tick brings the message. Waiting for the exact count first keeps ticks
    // and polls in step.
    for (const auto& step : steps) {
        SCOPED_TRACE(step.ticks);
        EXPECT_SOON(Received("rrpc,getcsq") == step.ticks);
        Monitor().PollTick();
        EXPECT_EQ(Monitor().LabelMonitorState->text().startsWith("设备无应答"), step.noAnswer)
            << Monitor().LabelMonitorState->text().toStdString();
    }
    // The first poll and four ticks make five, so the message at the third tick did not end the
    // polling.
    EXPECT_SOON(Received("rrpc,getcsq") == 5);
}

TEST_F(SignalMonitorE2E, ItsOwnFileDialogDoesNotPauseIt)
{
    Connect();
    StartMonitor();
    ASSERT_SOON(!Monitor().History().All().empty());
    std::size_t during = 0;
    // Stands in for the user keeping the dialog open. It shows a real modal dialog and runs the
    // event loop until two more samples arrive, so polls and replies are handled while the dialog
    // is up.
    SetFileDialogRunner([&](QFileDialog& dialog) {
        dialog.setModal(true);
        dialog.show();
        const std::size_t before = Monitor().History().All().size();
        EXPECT_TRUE(QTest::qWaitFor([&] { return Monitor().History().All().size() >= before + 2; }, kPatienceMs));
        during = Monitor().History().All().size() - before;
        dialog.hide();
        // An empty path is a cancelled dialog, so no file is written.
        return QString();
    });
    Click(Monitor().ButtonExportSignal);
    // Stays 0 if the runner was not called, so the check also fails when no dialog was opened.
    EXPECT_GE(during, 2u);
}

TEST_F(SignalMonitorE2E, WaitsWhileAWriteAndItsReadBackRunAndGoesOnAfter)
{
    Connect({"--restart-s", "1"});
    StartMonitor();
    // The monitor must be polling before the write starts, or its silence during the write would
    // prove nothing.
    ASSERT_SOON(!Monitor().History().All().empty());
    // Taken before the click, to find the write in the transcript afterwards.
    const std::string command = form->BuildWriteConfigCommand();

    Click(form->ButtonWriteConfig);
    EXPECT_SOON(Monitor().LabelMonitorState->text().contains("正在写入配置或回读校验"));
    // This box comes after the read-back has been compared, so from here on the monitor may poll
    // again.
    ASSERT_SOON(BoxTexts().contains(U(kWriteVerifiedText)));
    const std::size_t before = Monitor().History().All().size();
    EXPECT_SOON(Monitor().History().All().size() > before);  // it went on by itself

    // Not one poll between the write and the document read back.
    const std::string transcript = Transcript();
    const std::size_t write = transcript.find(command + "\n");
    ASSERT_NE(write, std::string::npos);
    // The search starts at the write, so the position found is that of the read-back and not of an
    // earlier read.
    const std::size_t readBack = transcript.find("config,readconfig\n", write);
    ASSERT_NE(readBack, std::string::npos);
    EXPECT_EQ(transcript.substr(write, readBack - write).find("rrpc,getcsq"), std::string::npos) << transcript;
    // Polls after the read-back show in the transcript too, so the device was really asked again.
    EXPECT_NE(transcript.find("rrpc,getcsq", readBack), std::string::npos);
}

TEST_F(SignalMonitorE2E, TheLineIsFreeForAPollOnlyWhenNothingElseUsesIt)
{
    // An empty reason means that the line is free; otherwise the text says what holds it. The test
    // goes through the closed port, a command's countdown, the timed send and the status run in
    // turn.
    EXPECT_EQ(Bench().LineBusyReason(), "串口未打开");
    Connect();
    EXPECT_EQ(Bench().LineBusyReason(), "");
    Click(form->ButtonReadVer);  // any command: until its countdown is over
    EXPECT_EQ(Bench().LineBusyReason(), U(kStatusCommunicating));
    WaitedOutTheCountdown();
    EXPECT_EQ(Bench().LineBusyReason(), "");

    form->redt2->setPlainText("AT");
    Bench().timed->SpinBoxTimedSendInterval->setValue(1000);
    Bench().timed->CheckBoxTimedSend->setChecked(true);
    // The first timed send starts a countdown like any manual send. Once it is over, the reason
    // left is the timed send itself, which holds the line between its repeats as well.
    WaitedOutTheCountdown();
    EXPECT_EQ(Bench().LineBusyReason(), "正在定时发送");
    // Ended before the status run, so that the next reason can come from that run alone.
    Bench().timed->Stop();

    Bench().status->ButtonQueryAllClick();
    WaitedOutTheCountdown();
    EXPECT_EQ(Bench().LineBusyReason(), "正在查询设备状态");
    ASSERT_SOON(!Bench().status->Running());
    // The last query's countdown can outlast the run, so the line counts as free only after both.
    WaitedOutTheCountdown();
    EXPECT_EQ(Bench().LineBusyReason(), "");
}

}  // namespace

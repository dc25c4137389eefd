// What the window tells after a write and when the device is silent or gone: the read-back that
// proves what the device kept, the refused write, the note of a command without reply, the port
// that comes back, and the saved traffic log.
#include "device_fixture.h"

#include "document/document.h"
#include "link/busy_countdown.h"
#include "editor/session/device_session.h"
#include "editor/session/write_texts.h"
#include "model/model.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QTextBlock>
#include <QTextDocument>

#include <chrono>
#include <string_view>

namespace {

using namespace std::chrono_literals;

QString U(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QString kWarning = U(kWarningText);
const QString kNoReply = U(kNoReplyNote);

class WriteCheckE2E : public DeviceFixture {
protected:
    void SetUp() override
    {
        DeviceFixture::SetUp();
        QuickTimings();
    }

    // The pages carry an MQTT broker with a password on channel 2; returns the command that a
    // write sends.
    std::string PagesWithPassword(const std::string& password)
    {
        form->BuildWriteConfigCommand();  // the model holds what the other pages show
        NETPAR& ch = Model.NetPar[1];
        ch.Enable = 1;
        ch.Type = ToByte(ChannelKind::Mqtt);
        ch.Mqtt.HartStep = "300";
        ch.Mqtt.TaskStep = "1800";
        ch.Mqtt.Addr = "broker.example";
        ch.Mqtt.Port = "1883";
        ch.Mqtt.Psw = password;
        ch.Mqtt.Trans = "tcp";
        form->RefreshPages();
        return form->BuildWriteConfigCommand();
    }

    int Count(const QString& text) const { return Log().count(text); }

    // For a failure message: the boxes, the log and what the device received.
    std::string Dump() const
    {
        return "\nboxes: " + BoxTexts().join(" | ").toStdString() + "\nlog:\n" + Log().toStdString() +
               "\ntranscript:\n" + Transcript();
    }

    bool Idle() const { return BusyCountdown == 0 && form->LabelReaet->isHidden(); }

    // The colour of the log's paragraph that holds text.
    QColor ColourOf(const QString& text) const
    {
        for (QTextBlock block = form->redt1->document()->begin(); block.isValid(); block = block.next()) {
            if (block.text().contains(text))
                return block.begin().fragment().charFormat().foreground().color();
        }
        return {};
    }
};

// ---- Verified write -------------------------------------------------------------------------------

TEST_F(WriteCheckE2E, ReadsBackAfterTheRestartAndSaysWhenEveryFieldMatches)
{
    // The device ignores everything for 4 s after the write, longer than the window's restart
    // countdown (3 s here): the first read command goes unanswered and is sent again.
    Connect({"--restart-s", "4"});
    const std::string command = PagesWithPassword("pw-written");
    Click(form->ButtonWriteConfig);
    const QString verified = U(kWriteVerifiedText);
    ASSERT_SOON(BoxTexts().contains(verified)) << Dump();
    EXPECT_EQ(BoxTexts(), (QStringList{kWarning, verified}));  // no warning for the read-back
    EXPECT_EQ(prompter.boxes.back().caption, "提示");

    // The device was asked its IMEI, took the write and the one read it heard, and was asked
    // its IMEI again; the log shows them all.
    EXPECT_EQ(Transcript(), "rrpc,getimei\n" + command + "\nconfig,readconfig\nrrpc,getimei\n");
    EXPECT_GE(Log().split(QLatin1Char('\n')).count(QStringLiteral("config,readconfig")), 2) << Dump();
    // The document read back went to the pages (they show what was written).
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);
    EXPECT_EQ(Count(kNoReply), 0);
    EXPECT_FALSE(Log().contains(QStringLiteral("pw-written")));
}

TEST_F(WriteCheckE2E, ADeviceThatKeptAnotherConfigurationGetsTheMismatchBoxAndThePagesStay)
{
    // The device answers OK but keeps the document it held: the same but for channel 2's broker
    // and password.
    const std::string held = PagesWithPassword("pw-held");
    Model.NetPar[1].Mqtt.Addr = "broker.held";
    QFile heldFile(dir_.filePath(QStringLiteral("held.txt")));
    ASSERT_TRUE(heldFile.open(QIODevice::WriteOnly));
    heldFile.write(QByteArray::fromStdString(ComposeWriteConfigCommand(Model)));
    heldFile.close();
    Connect({"--restart-s", "0", "--store-other", "--config", heldFile.fileName()});
    const std::string command = PagesWithPassword("pw-written");
    const Configuration written = Model;
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(prompter.boxes.size() == 2u) << Dump();
    const auto& box = prompter.boxes.back();
    EXPECT_EQ(box.caption, "错误");
    EXPECT_EQ(box.icon, Prompter::Error);
    EXPECT_EQ(box.text, U(kWriteMismatchText) +
                            QStringLiteral("\n网络通道参数 / 通道2 / MQTT域名：写入“broker.example”，回读“broker.held”"
                                           "\n网络通道参数 / 通道2 / MQTT密码：不同"));
    // Neither password, anywhere.
    for (const QString& shown : {box.text, Log()}) {
        EXPECT_FALSE(shown.contains(QStringLiteral("pw-written")));
        EXPECT_FALSE(shown.contains(QStringLiteral("pw-held")));
    }
    // The pages and the model keep what the user wrote.
    EXPECT_EQ(Model, written);
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);
}

TEST_F(WriteCheckE2E, AUnitSwappedDuringTheRestartProvesNothing)
{
    // Another unit, still with the configuration it was made with, is on the line after the
    // write: its read-back is no proof, whatever it holds.
    Connect({"--restart-s", "0", "--swap-to", "861234567890777"});
    const std::string command = PagesWithPassword("pw-written");
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(prompter.boxes.size() == 2u) << Dump();
    EXPECT_EQ(prompter.boxes.back().caption, "错误");
    EXPECT_EQ(prompter.boxes.back().text,
              U(kReadBackOtherUnitText).arg(QStringLiteral("861234567890777"), QStringLiteral("861234567890123")));
    EXPECT_EQ(Transcript(), "rrpc,getimei\n" + command + "\nconfig,readconfig\nrrpc,getimei\n");
    // The pages keep what the user wrote.
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);
}

TEST_F(WriteCheckE2E, WithoutTheCheckBoxTheWriteEndsAtItsRestart)
{
    Connect({"--restart-s", "0"});
    QTest::mouseClick(form->CheckBoxVerifyWrite, Qt::LeftButton);
    ASSERT_FALSE(form->CheckBoxVerifyWrite->isChecked());
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(form->LabelReaet->text().startsWith(U(kStatusRestarting)));
    ASSERT_SOON(Idle());
    QTest::qWait(500);  // longer than a poll interval: nothing more is sent
    EXPECT_EQ(BoxTexts(), QStringList{kWarning});
    EXPECT_EQ(QString::fromStdString(Transcript()).count(QStringLiteral("config,readconfig")), 0);
}

TEST_F(WriteCheckE2E, ClosingThePortDuringTheRestartCancelsTheReadBackWithANote)
{
    Connect({"--restart-s", "0"});
    form->Timer2->setInterval(500);  // the restart as long as it is
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(form->LabelReaet->text().startsWith(U(kStatusRestarting)));
    Click(form->ButtonOpen);  // closes
    EXPECT_SOON(Log().contains(U(kReadBackCancelledNote)));
    BusyCountdown = 1;  // the restart ends now
    ASSERT_SOON(Idle());
    EXPECT_EQ(BoxTexts(), QStringList{kWarning});
    EXPECT_EQ(QString::fromStdString(Transcript()).count(QStringLiteral("config,readconfig")), 0);
}

// Every way a verified write can end, as the window tells it: the box after the write's warning
// (the texts as the user reads them), or the note in the log.
struct WriteOutcome {
    const char* name;
    QStringList device;  // the simulated device's options
    const char* box;     // the box after the warning, from its start; nullptr: none
    const char* note;    // a note in the log; nullptr: none
};

void PrintTo(const WriteOutcome& c, std::ostream* os) { *os << c.name; }

class WriteOutcomeE2E : public WriteCheckE2E, public ::testing::WithParamInterface<WriteOutcome> {};

TEST_P(WriteOutcomeE2E, TheWindowSaysHowTheVerifiedWriteEnded)
{
    const WriteOutcome& c = GetParam();
    Connect(c.device);
    form->SetReadBackPolicy({500ms, 300ms, 1500ms});
    PagesWithPassword("pw-written");
    Click(form->ButtonWriteConfig);
    if (c.box) {
        ASSERT_SOON(prompter.boxes.size() == 2u) << Dump();
        EXPECT_TRUE(prompter.boxes[1].text.startsWith(QString::fromUtf8(c.box))) << Dump();
    }
    if (c.note) {
        ASSERT_SOON(Log().contains(QString::fromUtf8(c.note))) << Dump();
    }
    ASSERT_SOON(Idle() && !form->deviceSession->WriteUnderWay()) << Dump();
    QTest::qWait(400);  // longer than a poll interval: nothing more is said
    EXPECT_EQ(prompter.boxes.size(), c.box ? 2u : 1u) << Dump();
    EXPECT_EQ(Log().count(QStringLiteral("（已取消")), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, WriteOutcomeE2E,
    ::testing::Values(WriteOutcome{"Match", {"--restart-s", "0"}, "写入成功，回读校验一致。", nullptr},
                      WriteOutcome{"Mismatch", {"--restart-s", "0", "--store-other"}, "回读校验不一致：\n", nullptr},
                      WriteOutcome{"Error",
                                   {"--restart-s", "0", "--answer", "config,writeconfig=ERROR\\r\\n"},
                                   "设备拒绝了配置（ERROR），配置未写入。",
                                   nullptr},
                      WriteOutcome{"SilentAfterTheRestart",
                                   {"--restart-s", "0", "--answer", "config,readconfig=+CSQ: 23,0\\r\\n"},
                                   "写入后回读校验失败：设备没有回送配置，无法确认配置已写入。",
                                   nullptr},
                      WriteOutcome{"AnotherUnit",
                                   {"--restart-s", "0", "--swap-to", "861234567890777"},
                                   "写入后回读校验失败：应答的是另一台设备（IMEI 861234567890777，写入的是 IMEI "
                                   "861234567890123），无法确认配置已写入。",
                                   nullptr},
                      WriteOutcome{"UnconfirmedUnit",
                                   {"--restart-s", "0", "--mute-after-write"},
                                   "写入后回读校验失败：回读后设备没有应答IMEI查询，无法确认是同一台设备。",
                                   nullptr},
                      WriteOutcome{"NoImeiBefore",
                                   {"--silent"},
                                   "设备没有应答IMEI查询，配置未写入（写入后回读校验需要先确认设备的IMEI）。",
                                   "（设备无应答）"}),
    [](const auto& info) { return std::string(info.param.name); });

// What the user does while a verified write is pending ends it, with a note in the log.
struct WriteStop {
    const char* name;
    QStringList device;
    bool duringRestart;  // else while the unit is asked for its IMEI before the write
    void (*act)(TMainForm&);
    const char* note;
    const char* sent;  // what the device received
};

void PrintTo(const WriteStop& c, std::ostream* os) { *os << c.name; }

class WriteStopE2E : public WriteCheckE2E, public ::testing::WithParamInterface<WriteStop> {};

TEST_P(WriteStopE2E, TheUserEndsAPendingVerifiedWrite)
{
    const WriteStop& c = GetParam();
    Connect(c.device);
    form->Timer2->setInterval(500);  // the countdowns long enough to act in
    const std::string command = PagesWithPassword("pw-written");
    Click(form->ButtonWriteConfig);
    if (c.duringRestart)
        ASSERT_SOON(form->LabelReaet->text().startsWith(U(kStatusRestarting)));
    else
        ASSERT_SOON(Transcript() == "rrpc,getimei\n");
    c.act(*form);
    ASSERT_SOON(Log().contains(QString::fromUtf8(c.note))) << Dump();
    EXPECT_FALSE(form->deviceSession->WriteUnderWay());
    BusyCountdown = 1;  // the countdown ends now
    ASSERT_SOON(Idle());
    QTest::qWait(300);
    EXPECT_EQ(BoxTexts(), QStringList{kWarning}) << Dump();
    std::string sent = c.sent;
    if (const auto at = sent.find("WRITE"); at != std::string::npos)
        sent.replace(at, 5, command);
    EXPECT_EQ(Transcript(), sent);
}

INSTANTIATE_TEST_SUITE_P(
    Ways, WriteStopE2E,
    ::testing::Values(WriteStop{"UnchecksTheBoxDuringTheRestart",
                                {"--restart-s", "0"},
                                true,
                                [](TMainForm& f) { QTest::mouseClick(f.CheckBoxVerifyWrite, Qt::LeftButton); },
                                "（已取消写入后的回读校验）",
                                "rrpc,getimei\nWRITE\n"},
                      WriteStop{"ChangesTheBaudRateDuringTheRestart",
                                {"--restart-s", "0"},
                                true,
                                [](TMainForm& f) { QTest::keyClicks(f.ComboBoxBaud->lineEdit(), "0"); },
                                "（已取消写入后的回读校验）",
                                "rrpc,getimei\nWRITE\n"},
                      WriteStop{"ClosesThePortWhileTheImeiIsAsked",
                                {"--silent"},
                                false,
                                [](TMainForm& f) { QTest::mouseClick(f.ButtonOpen, Qt::LeftButton); },
                                "（已取消写入，配置未写入）",
                                "rrpc,getimei\n"}),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Refused or unanswered --------------------------------------------------------------------------

TEST_F(WriteCheckE2E, AWriteAnsweredErrorGetsTheErrorBoxAndNoReadBack)
{
    Connect(
        {"--restart-s", "0", "--answer", "config,writeconfig=ERROR\\r\\n", "--answer", "rrpc,getproject=ERROR\\r\\n"});
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(prompter.boxes.size() == 2u);
    EXPECT_EQ(prompter.boxes[1].caption, "错误");
    EXPECT_EQ(prompter.boxes[1].text, U(kWriteRefusedText));
    EXPECT_EQ(prompter.boxes[1].icon, Prompter::Error);
    ASSERT_SOON(Idle());
    EXPECT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(QString::fromStdString(Transcript()).count(QStringLiteral("config,readconfig")), 0);
    EXPECT_EQ(Count(kNoReply), 0);  // an answer came

    // An "ERROR" to anything but a write is only logged, as every reply.
    Click(form->ButtonReadProjname);
    ASSERT_SOON(Log().count(QStringLiteral("ERROR")) == 2) << Dump();
    ASSERT_SOON(Idle());
    EXPECT_EQ(BoxTexts(), (QStringList{kWarning, U(kWriteRefusedText), kWarning}));
}

TEST_F(WriteCheckE2E, ACommandOrWriteWithoutAnyReplyGetsOneGreyNote)
{
    Connect({"--silent"});
    Click(form->ButtonAqImei);
    ASSERT_SOON(Idle());
    EXPECT_SOON(Count(kNoReply) == 1);
    EXPECT_EQ(ColourOf(kNoReply), QColor(128, 128, 128));

    // A verified write asks the IMEI first: without an answer nothing is written, and a box says
    // why.
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(Idle());
    EXPECT_SOON(Count(kNoReply) == 2);
    EXPECT_EQ(BoxTexts(), (QStringList{kWarning, kWarning, U(kNoImeiBeforeWriteText)}));
    EXPECT_EQ(Transcript(), "rrpc,getimei\nrrpc,getimei\n");

    // A manual send is no command: nothing is awaited.
    form->redt2->setPlainText(QStringLiteral("hello"));
    Click(form->ButtonSend);
    ASSERT_SOON(Idle());
    QTest::qWait(200);
    EXPECT_EQ(Count(kNoReply), 2);
}

// ---- A port that comes back -----------------------------------------------------------------------

class ReconnectE2E : public WriteCheckE2E {
protected:
    void SetUp() override
    {
        if (UsesTwin())
            GTEST_SKIP() << "needs kx9sim on a pseudo-terminal";
        WriteCheckE2E::SetUp();
        link_ = dir_.filePath(QStringLiteral("kx9-link"));
    }

    // The device on its link, opened by the link's name.
    void ConnectByLink()
    {
        ASSERT_FALSE(StartSim({"--link", link_}).isEmpty());
        OpenPort(link_);
        ASSERT_EQ(form->YbCommDevice1->PortName(), link_);
        prompter.boxes.clear();
    }

    // The device is switched off: the port is lost, and its link goes.
    void Unplug()
    {
        sim_.terminate();
        ASSERT_TRUE(sim_.waitForFinished(kPatienceMs));
        ASSERT_SOON(!form->YbCommDevice1->Active());
        ASSERT_SOON(prompter.boxes.size() == 1u);
        EXPECT_TRUE(prompter.boxes[0].text.contains(QStringLiteral("已断开"))) << prompter.boxes[0].text.toStdString();
    }

    void PlugIn() { ASSERT_FALSE(StartSim({"--link", link_}).isEmpty()); }

    QString ReconnectedNote() const { return QStringLiteral("（串口 %1 已重新连接）").arg(link_); }

    QString link_;
};

TEST_F(ReconnectE2E, APortThatComesBackIsOpenedAgainWithItsSettings)
{
    ConnectByLink();
    const QString params = form->YbCommDevice1->PortParams();
    Unplug();
    QTest::qWait(300);  // a few looks find nothing
    EXPECT_FALSE(form->YbCommDevice1->Active());
    PlugIn();
    ASSERT_SOON(form->YbCommDevice1->Active());
    EXPECT_EQ(form->YbCommDevice1->PortParams(), params);
    EXPECT_SOON(Count(ReconnectedNote()) == 1);
    EXPECT_EQ(ColourOf(ReconnectedNote()), QColor(128, 128, 128));
    EXPECT_EQ(prompter.boxes.size(), 1u);  // the loss only

    Click(form->ButtonAqImei);
    EXPECT_SOON(Log().contains(QStringLiteral("+IMEI: 861234567890123")));
}

struct UserAction {
    const char* name;
    void (*act)(TMainForm&);
};

void PrintTo(const UserAction& a, std::ostream* os) { *os << a.name; }

class ReconnectStopsE2E : public ReconnectE2E, public ::testing::WithParamInterface<UserAction> {};

TEST_P(ReconnectStopsE2E, TheUserTakingThePortStopsTheWatch)
{
    ConnectByLink();
    Unplug();
    GetParam().act(*form);
    PlugIn();
    QTest::qWait(1000);  // ten looks
    EXPECT_FALSE(form->YbCommDevice1->Active());
    EXPECT_FALSE(Log().contains(QStringLiteral("已重新连接")));
}

INSTANTIATE_TEST_SUITE_P(
    Ways, ReconnectStopsE2E,
    ::testing::Values(
        // The device is not back yet: the open fails with its message.
        UserAction{"PressesTheOpenButton", [](TMainForm& f) { QTest::mouseClick(f.ButtonOpen, Qt::LeftButton); }},
        UserAction{"ChangesTheBaudRate", [](TMainForm& f) { QTest::keyClicks(f.ComboBoxBaud->lineEdit(), "0"); }}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReconnectE2E, APortLostDuringTheRestartEndsTheReadBackWithANoteWhenItStaysAway)
{
    ASSERT_FALSE(StartSim({"--link", link_, "--restart-s", "0"}).isEmpty());
    OpenPort(link_);
    prompter.boxes.clear();
    form->SetReadBackPolicy({500ms, 300ms, 1500ms});
    form->Timer2->setInterval(100);  // a restart long enough to pull the plug in
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(form->LabelReaet->text().startsWith(U(kStatusRestarting)));
    sim_.terminate();
    ASSERT_TRUE(sim_.waitForFinished(kPatienceMs));
    ASSERT_SOON(!form->YbCommDevice1->Active());
    ASSERT_SOON(Log().contains(QStringLiteral("（串口已关闭，未进行写入后的回读校验）"))) << Dump();
    EXPECT_FALSE(form->deviceSession->WriteUnderWay());
    ASSERT_EQ(prompter.boxes.size(), 2u) << Dump();
    EXPECT_TRUE(prompter.boxes[1].text.contains(QStringLiteral("已断开")));
    EXPECT_EQ(QString::fromStdString(Transcript()).count(QStringLiteral("config,readconfig")), 0);
}

// ---- Saving the log -------------------------------------------------------------------------------

TEST_F(WriteCheckE2E, TheLogIsSavedAsShownWithCredentialsMaskedForItsOwnerOnly)
{
    Connect({"--restart-s", "0"});
    QTest::mouseClick(form->CheckBoxVerifyWrite, Qt::LeftButton);  // no read-back here
    PagesWithPassword("pw-written");
    Click(form->ButtonWriteConfig);
    ASSERT_SOON(form->LabelReaet->text().startsWith(U(kStatusRestarting)));
    form->LogNote(QStringLiteral("（中文注释）"));

    // The menu of the log offers it beside the edit's own entries.
    std::unique_ptr<QMenu> menu(form->CreateLogContextMenu(QPoint(5, 5)));
    ASSERT_TRUE(menu->actions().contains(form->ActionSaveLog));
    EXPECT_EQ(form->ActionSaveLog->text(), QStringLiteral("保存日志…"));
    EXPECT_TRUE(form->ActionSaveLog->isEnabled());

    const QString path = dir_.filePath(QStringLiteral("日志.txt"));
    QString dialogName;
    SetFileDialogRunner([&](QFileDialog& dialog) {
        dialogName = dialog.objectName();
        return path;
    });
    form->ActionSaveLog->trigger();
    EXPECT_EQ(dialogName, "SaveLogDialog");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString saved = QString::fromUtf8(file.readAll());
    QString shown = Log() + QLatin1Char('\n');
#ifdef Q_OS_WIN
    shown.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));  // the line ends Notepad shows
#endif
    EXPECT_EQ(saved, shown);
    EXPECT_TRUE(saved.contains(QStringLiteral("config,writeconfig,")));
    EXPECT_TRUE(saved.contains(QStringLiteral("\"******\"")));
    EXPECT_TRUE(saved.contains(QStringLiteral("（中文注释）")));
    EXPECT_FALSE(saved.contains(QStringLiteral("pw-written")));
#ifdef Q_OS_UNIX
    EXPECT_EQ(
        QFileInfo(path).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
        QFile::Permissions());
#endif

    // Onto a folder: the box says that the log was not saved.
    prompter.boxes.clear();
    SetFileDialogRunner([&](QFileDialog&) { return dir_.path(); });
    form->ActionSaveLog->trigger();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.endsWith(QStringLiteral("是目录，不是普通文件，日志未保存！")))
        << prompter.boxes[0].text.toStdString();
}

}  // namespace

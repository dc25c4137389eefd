// The device session and each technician's tool built over a small fake host, with no main
// window: what they send reaches the host's port and its log, what the device answers reaches the
// tool, and a write the compare box asks for goes to the session, not to a window handler.
#include "app/application.h"
#include "editor/session/device_session.h"
#include "editor/session/window_host.h"
#include "editor/tools/compare_box.h"
#include "editor/tools/device_status_panel.h"
#include "editor/tools/file_send.h"
#include "editor/tools/find_bar.h"
#include "editor/tools/quick_commands.h"
#include "editor/tools/signal_monitor.h"
#include "editor/tools/timed_send.h"
#include "link/busy_countdown.h"
#include "link/link_state.h"
#include "link/serial_component.h"
#include "link/text_codec.h"
#include "model/model.h"
#include "scripted_prompter.h"
#include "tests/link/device_documents.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <map>
#include <memory>

namespace {

// A unit behind an in-program port: each command line it knows gets its answer.
class ScriptedUnit : public VirtualPort {
public:
    // The port builds its unit through the registered factory, so tests have no other way to reach
    // it than this pointer to the newest one. The answers are static as well, so that they can be
    // filled in before a unit exists.
    static inline ScriptedUnit* current = nullptr;
    static inline std::map<QByteArray, QByteArray> answers;

    ScriptedUnit() { current = this; }
    ~ScriptedUnit() override
    {
        // A newer unit may have been built before this one is destroyed; current then points to
        // that one and must be left alone.
        if (current == this)
            current = nullptr;
    }
    // Each opening starts a new record, so Written() covers what was sent since the port was last
    // opened.
    void open() override { heard.clear(); }
    void close() override {}
    void write(const QByteArray& data) override
    {
        heard += data;
        // The whole block of one write is the key: a command gets its answer only if it arrives in
        // a single piece and with the same line end as in the map.
        const auto it = answers.find(data);
        // The answer goes out from the event loop, after write() has returned, as a real device's
        // would. With the unit as context, the answer is dropped if the unit is destroyed first. A
        // block that is not in the map gets no answer.
        if (it != answers.end())
            QTimer::singleShot(0, this, [this, answer = it->second] { emit received(answer); });
    }

    QByteArray heard;
};

// Stands in for the main window: it records what would go to the log, counts how often the pages
// are read or filled, and returns the settings a test puts in its fields.
class FakeHost : public WindowHost {
public:
    void LogTransmit(const QByteArray& data) override { sent.push_back(data); }
    void LogReceive(const QByteArray& data, std::string_view, bool) override { got.push_back(data); }
    void LogNote(const QString& text) override { notes.push_back(text); }
    TYbCommDevice& Port() override { return port; }
    bool VerifyWrite() const override { return verify; }
    void CapturePages() override { ++captured; }
    void ShowDocument() override { ++shown; }
    QString SendBoxText() const override { return sendBox; }
    bool SendBoxHex() const override { return hex; }
    QWidget* Window() override { return &window; }

    QWidget window;
    TYbCommDevice port;
    bool verify = true;
    QString sendBox;
    bool hex = false;
    int captured = 0;
    int shown = 0;
    QList<QByteArray> sent, got;
    QStringList notes;
};

class ToolHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        TYbCommDevice::RegisterVirtualPort("UNIT1", "Scripted unit", [] { return std::make_unique<ScriptedUnit>(); });
    }
    static void TearDownTestSuite() { TYbCommDevice::RegisterVirtualPort("UNIT1", "Scripted unit", nullptr); }

    void SetUp() override
    {
        InitProcessState();
        SetPrompter(&prompter);
        // The map is static, so the answers of the test before would still be there.
        ScriptedUnit::answers.clear();
        host = std::make_unique<FakeHost>();
        // log and session belong to the window inside the host, which deletes them; the fixture's
        // pointers are for access alone.
        log = new QPlainTextEdit(&host->window);
        session = new DeviceSession(*host, log, &host->window);
        // The window hands the session every package; so does this test.
        QObject::connect(&host->port, &TYbCommDevice::OnPackage, session, [this](QObject*, int type) {
            // The package is read before its type is looked at, so one of another type is taken
            // from the port as well and simply not passed on.
            const QByteArray package = host->port.ReadPackage();
            if (type == 1 && !package.isEmpty())
                session->PackageReceived(BytesOf(package));
        });
    }
    void TearDown() override
    {
        // The host goes first, taking the session and the log with it, while the scripted prompter
        // is still in place for a box shown on the way down.
        host.reset();
        SetPrompter(nullptr);
    }

    void OpenPort()
    {
        host->port.SetPortParams("UNIT1,115200,N,8,1");
        host->port.SetActive(true);
        ASSERT_TRUE(host->port.Active());
    }
    // What reached the port, as opposed to host->sent, which is what the log was told. Empty if no
    // unit exists.
    QByteArray Written() const { return ScriptedUnit::current ? ScriptedUnit::current->heard : QByteArray(); }
    QStringList BoxTexts() const { return prompter.Texts(); }

    ScriptedPrompter prompter;
    std::unique_ptr<FakeHost> host;
    QPlainTextEdit* log = nullptr;
    DeviceSession* session = nullptr;
};

TEST_F(ToolHostTest, TheSessionSendsOnTheHostsPortAndLogsBothWaysThroughIt)
{
    OpenPort();
    ScriptedUnit::answers["rrpc,getimei\r\n"] = "+IMEI: 861234567890123\r\n";
    // The spy has to be there before the command goes out, or it could miss the reply.
    QSignalSpy replies(session, &DeviceSession::ReplyReceived);
    session->SendCommand("rrpc,getimei\r\n");
    // Checked without running the event loop: the command must be written and logged before
    // SendCommand() returns.
    EXPECT_EQ(Written(), "rrpc,getimei\r\n");
    EXPECT_EQ(host->sent, QList<QByteArray>{"rrpc,getimei\r\n"});
    ASSERT_TRUE(replies.wait(5000));
    EXPECT_EQ(host->got, QList<QByteArray>{"+IMEI: 861234567890123\r\n"});
    // A document that is not diverted reaches the model and the host's pages.
    ScriptedUnit::answers["config,readconfig\r\n"] = QByteArray::fromStdString(testdocs::kWithMqttPassword) + "\r\n";
    session->SendCommand("config,readconfig\r\n");
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->shown == 1; }, 10000));
    EXPECT_EQ(BoxTexts(), QStringList{});
}

TEST_F(ToolHostTest, TheStatusPanelAsksEveryFactThroughTheSessionAndShowsTheAnswers)
{
    OpenPort();
    ScriptedUnit::answers = {
        {"rrpc,getimei\r\n", "+IMEI: 861234567890123\r\n"}, {"rrpc,getcsq\r\n", "+CSQ: 23,0\r\n"},
        {"rrpc,getver\r\n", "+VER: KX9-LA V1.2.7\r\n"},     {"rrpc,geticcid\r\n", "+ICCID: 89860123456789012345\r\n"},
        {"rrpc,getproject\r\n", "+PROJECT: KX9_DEMO\r\n"},  {"rrpc,getlocation\r\n", "ERROR\r\n"},
        {"rrpc,getvbatt\r\n", "+VBATT: 4012mV\r\n"},
    };
    // As a local object the panel is gone before TearDown destroys the host and the session it
    // refers to.
    DeviceStatusPanel panel(*host, *session, &host->window);
    panel.ButtonQueryAllClick();
    ASSERT_TRUE(QTest::qWaitFor([&] { return !panel.Running(); }, 10000));
    EXPECT_EQ(panel.ShownValue(DeviceQuery::Imei), "861234567890123");
    // The reply 4012mV is shown in volts: 4012 / 1000 = 4.012.
    EXPECT_EQ(panel.ShownValue(DeviceQuery::Vbatt), "4.012 V");
    // A query answered with ERROR shows that word and does not stop the ones still to come, since
    // all seven are sent.
    EXPECT_EQ(panel.ShownValue(DeviceQuery::Location), "ERROR");
    EXPECT_EQ(host->sent.size(), 7);
}

TEST_F(ToolHostTest, TheSignalMonitorPollsWhenTheLineIsFreeAndKeepsTheAnswer)
{
    OpenPort();
    ScriptedUnit::answers["rrpc,getcsq\r\n"] = "+CSQ: 17,0\r\n";
    // A text here means that the line is taken and gives the reason; an empty one means it is
    // free. The monitor asks through a lambda that refers to this variable, so clear() below frees
    // the line.
    QString busy = QStringLiteral("正在定时发送");
    SignalMonitor monitor(
        *host, *session, [&] { return busy; }, &host->window);
    monitor.CheckBoxSignalMonitor->setChecked(true);  // the warning box answered OK
    EXPECT_TRUE(host->sent.isEmpty());                // the line was busy: no poll
    busy.clear();
    // The tick is called directly, so the test does not have to wait for the polling interval.
    monitor.PollTick();
    EXPECT_EQ(host->sent, QList<QByteArray>{"rrpc,getcsq\r\n"});
    ASSERT_TRUE(QTest::qWaitFor([&] { return monitor.History().All().size() == 1; }, 5000));
    // A poll of the tool's own is no command of the user's: no busy countdown.
    EXPECT_EQ(BusyCountdown, 0);
    monitor.CheckBoxSignalMonitor->setChecked(false);
}

TEST_F(ToolHostTest, TheCompareBoxCapturesThePagesLeavesThemAndAsksTheSessionForTheWrite)
{
    OpenPort();
    ScriptedUnit::answers["config,readconfig\r\n"] = QByteArray::fromStdString(testdocs::kWithMqttPassword) + "\r\n";
    DeviceCompare compare(*host, *session);
    QSignalSpy writes(session, &DeviceSession::WriteRequested);
    compare.ButtonCompareDeviceClick();
    // The box does not exist until the device's document has come back, so it is waited for before
    // it is used.
    ASSERT_TRUE(QTest::qWaitFor([&] { return compare.Box() != nullptr; }, 10000));
    EXPECT_EQ(compare.Box()->parentWidget(), &host->window);
    EXPECT_EQ(host->captured, 1);
    EXPECT_EQ(host->shown, 0);  // the device's document went to the box, not to the pages
    EXPECT_FALSE(compare.Box()->LabelCompareSummary->text().isEmpty());
    // Ends the box with the result code for writing. The session must then signal one request, and
    // the host's pages stay as they are.
    compare.Box()->done(CompareBox::WriteDevice);
    EXPECT_EQ(writes.count(), 1);
    EXPECT_EQ(host->shown, 0);
}

TEST_F(ToolHostTest, TimedSendRepeatsTheHostsSendBoxUntilSomethingElseGoesOut)
{
    TimedSend timed(*host, *session, &host->window);
    timed.SpinBoxTimedSendInterval->setValue(TimedSend::kMinIntervalMs);
    timed.CheckBoxTimedSend->setChecked(true);  // the port is closed
    EXPECT_FALSE(timed.Running());
    // The send box is empty at this point too, and that is what the single message reports.
    EXPECT_EQ(BoxTexts(), QStringList{QStringLiteral("发送区为空，无法定时发送。")});

    OpenPort();
    host->sendBox = QStringLiteral("ping");
    // setChecked() on a box that is already ticked emits nothing, so this can start the repeats
    // only if the refused attempt took the tick away.
    timed.CheckBoxTimedSend->setChecked(true);
    ASSERT_TRUE(QTest::qWaitFor([&] { return host->sent.size() >= 3; }, 5000));
    // More repeats may have gone out by now, so only the beginning is compared.
    EXPECT_TRUE(Written().startsWith("pingpingping"));
    EXPECT_EQ(host->sent.front(), "ping");
    // Anything else the session sends ends the repeats.
    BusyCountdown = 0;
    session->SendCommand("rrpc,getver\r\n");
    // Checked straight after the send, with no event loop in between: the repeats must end within
    // SendCommand() itself.
    EXPECT_FALSE(timed.Running());
    EXPECT_FALSE(timed.CheckBoxTimedSend->isChecked());
}

TEST_F(ToolHostTest, AQuickCommandGoesOutAsAManualSendWithItsLineEnd)
{
    OpenPort();
    QuickCommandPanel quick(*host, *session, &host->window);
    // The first row is text and gets \r\n added. The second is hex: "41 42" becomes the two bytes
    // 0x41 and 0x42, that is "AB", with no line end.
    quick.SetCommands({{"IMEI", "rrpc,getimei", false, LineEnd::CrLf}, {"HEX", "41 42", true, LineEnd::None}});
    ASSERT_TRUE(quick.SendRow(0));
    BusyCountdown = 0;
    ASSERT_TRUE(quick.SendRow(1));
    // The port sees one unbroken stream, while the log below keeps the two sends apart.
    EXPECT_EQ(Written(), "rrpc,getimei\r\nAB");
    EXPECT_EQ(host->sent, (QList<QByteArray>{"rrpc,getimei\r\n", "AB"}));
    quick.SetCommands({});
}

TEST_F(ToolHostTest, AFileGoesOutWholeOnTheHostsPortWithNotesInItsLog)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("data.bin");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    const QByteArray data(3000, 'x');
    file.write(data);
    // Closing writes out what is still buffered, so the sender finds all 3000 bytes on disk.
    file.close();

    FileSend send(*host, *session, &host->window);
    EXPECT_FALSE(send.Send(path));  // the port is closed
    EXPECT_EQ(BoxTexts().size(), 1);
    OpenPort();
    ASSERT_TRUE(send.Send(path));
    ASSERT_TRUE(QTest::qWaitFor([&] { return !send.Running(); }, 10000));
    EXPECT_EQ(Written(), data);
    // The log gets the file as a single entry, however the bytes were handed to the port.
    EXPECT_EQ(host->sent, QList<QByteArray>{data});
    ASSERT_EQ(host->notes.size(), 2);
    EXPECT_TRUE(host->notes[1].contains(QStringLiteral("已发送：3000 字节")));
}

TEST_F(ToolHostTest, TheFindBarSearchesTheLogItIsGiven)
{
    log->setPlainText(QStringLiteral("+CSQ: 23,0\n+IMEI: 861234567890123\n+csq: 17,0"));
    FindBar find(log, &host->window);
    find.Open();
    find.EditFind->setText(QStringLiteral("csq"));
    // The first and third lines match, so the search ignores case.
    EXPECT_EQ(find.Count(), 2);
    find.Step(false);
    // The lower-case text tells the matches apart: the selection is the one on the third line, not
    // the "CSQ" of the first.
    EXPECT_EQ(log->textCursor().selectedText(), "csq");
}

}  // namespace

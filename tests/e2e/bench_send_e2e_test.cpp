// The serial-terminal staples beside the manual send, against the simulated device (and, for the
// file, a port that records every byte): timed send, quick commands, a file sent byte for byte,
// and a received configuration document saved as a configuration file.
#include "bench_fixture.h"

#include "document/document.h"
#include "document/file_io.h"
#include "editor/tools/file_send.h"
#include "editor/tools/quick_commands.h"
#include "editor/tools/timed_send.h"
#include "link/busy_countdown.h"
#include "link/link_state.h"
#include "model/model.h"

#include <QAction>
#include <QCheckBox>
#include <QDockWidget>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QProgressBar>
#include <QRegularExpression>
#include <QSpinBox>

#include <functional>
#include <memory>

namespace {

// ---- Timed send -----------------------------------------------------------------------------

class TimedSendE2E : public BenchFixture {
protected:
    TimedSend& Timed() const { return *Bench().timed; }

    // Needs an open port and an unchecked box, because the click toggles it. The interval is set
    // first, so the first repeat already uses it. A failing ASSERT here returns from this helper
    // alone, not from the calling test.
    void StartRepeating(const QString& text, int intervalMs)
    {
        form->redt2->setPlainText(text);
        Timed().SpinBoxTimedSendInterval->setValue(intervalMs);
        QTest::mouseClick(Timed().CheckBoxTimedSend, Qt::LeftButton);
        ASSERT_TRUE(Timed().Running());
    }
};

TEST_F(TimedSendE2E, RepeatsTheSendBoxUntilAnyCommandGoes)
{
    Connect();
    StartRepeating("rrpc,getver\n", 50);
    // Four arrivals show that the timer repeats; a single send would give one.
    ASSERT_SOON(Received("rrpc,getver") >= 4);
    EXPECT_TRUE(BoxTexts().isEmpty());  // no warning: a manual send
    EXPECT_EQ(Timed().SpinBoxTimedSendInterval->minimum(), 10);

    // Until this countdown ends, the command button would answer with the busy box and the repeats
    // would go on.
    WaitedOutTheCountdown();  // the first send's
    Click(form->ButtonAqImei);
    EXPECT_FALSE(Timed().Running());
    EXPECT_FALSE(Timed().CheckBoxTimedSend->isChecked());
    // Taken after Running() is false, so it is the final count. Each repeat is 11 characters plus
    // a two-byte line end, 13 bytes; the total below is exactly repeats * 13, so the button's
    // rrpc,getimei is not counted in TxByteCount.
    const int repeats = Received("rrpc,getver");
    EXPECT_SOON(Log().contains("+IMEI:"));
    QTest::qWait(300);  // six intervals
    EXPECT_EQ(Received("rrpc,getver"), repeats);
    // Every repeat went out whole, counted and logged as a manual send.
    EXPECT_EQ(TxByteCount, repeats * 13);
    EXPECT_EQ(ShownLog().count("rrpc,getver"), repeats);
    // The last repeat comes directly before the button's command, so nothing was repeated after
    // it.
    EXPECT_TRUE(Transcript().ends_with("rrpc,getver\nrrpc,getimei\n")) << Transcript();
}

// The technician's own send during the timed send's countdown: it goes out, no box, and the
// repeats end; a command button is still held by that countdown.
TEST_F(TimedSendE2E, TheUsersOwnSendStopsItAndGoesOutAtOnce)
{
    Connect();
    // Each entry sends the same rrpc,getimei by another route, so one loop can check them all by
    // counting that line.
    const struct {
        const char* what;
        std::function<void()> send;
    } cases[] = {
        {"the send button",
         [&] {
             form->redt2->setPlainText("rrpc,getimei\n");
             Click(form->ButtonSend);
         }},
        {"a quick command",
         [&] {
             // The command text has no line end of its own; LineEnd::CrLf supplies it.
             Bench().quick->SetCommands({{"IMEI", "rrpc,getimei", false, LineEnd::CrLf}});
             Bench().quick->SendRow(0);
         }},
        {"a file",
         [&] {
             // A file goes out byte for byte, so it must contain its own CR LF for the device to
             // see a complete line.
             PickFile(WriteFile("imei.txt", "rrpc,getimei\r\n"));
             Click(Bench().file->ButtonSendFile);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The previous case's send left a countdown running. It must end first, so that the one
        // seen below comes from this case's first repeat.
        WaitedOutTheCountdown();
        StartRepeating("rrpc,getver\n", 100);
        // Precondition of the case: without a running countdown the command button below would go
        // through and end the repeats itself.
        ASSERT_NE(BusyCountdown, 0);
        // A refused command must leave the repeats running; an accepted one stops them, as the
        // test above shows.
        Click(form->ButtonAqImei);
        EXPECT_EQ(BoxTexts(), QStringList{U(kBusyText)});
        EXPECT_TRUE(Timed().Running());
        // The transcript grows over the cases, so the count before is 0, 1 and then 2, and each
        // case must add exactly one.
        const int before = Received("rrpc,getimei");
        c.send();
        EXPECT_FALSE(Timed().Running());
        EXPECT_FALSE(Timed().CheckBoxTimedSend->isChecked());
        EXPECT_SOON(Received("rrpc,getimei") == before + 1);
        // A file is sent over time and may still be going when its line arrives; for the other two
        // cases this holds at once.
        EXPECT_SOON(!Bench().file->Running());
        EXPECT_EQ(BoxTexts(), QStringList{U(kBusyText)});  // the command button's, nothing more
        EXPECT_EQ(BusyStatusText, kStatusCommunicating);   // paced as every manual send
        const int repeats = Received("rrpc,getver");
        QTest::qWait(300);  // three intervals
        EXPECT_EQ(Received("rrpc,getver"), repeats);
        // The box list is compared whole in the next case, so this case's busy box must not remain
        // in it.
        prompter.boxes.clear();
    }
}

TEST_F(TimedSendE2E, StopsWhenThePortIsLostOrClosed)
{
    Connect();
    StartRepeating("AT\n", 20);
    ASSERT_SOON(Received("AT") >= 2);
    // The same button opens and closes the port; here it is open, so this closes it.
    Click(form->ButtonOpen);
    EXPECT_SOON(!Timed().Running());
    EXPECT_FALSE(Timed().CheckBoxTimedSend->isChecked());

    // The second half loses the port by killing the simulator process. With the twin the test ends
    // here, after the closing half has been checked.
    if (UsesTwin())
        GTEST_SKIP() << "a lost port needs kx9sim on a pseudo-terminal";
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->YbCommDevice1->Active());
    // The earlier repeats may have left a countdown, so the second half starts once it is over.
    WaitedOutTheCountdown();
    StartRepeating("AT\n", 20);
    // The port vanishes without the user closing it, so the repeats have to end through the loss
    // of the port alone.
    sim_.kill();
    EXPECT_SOON(!form->YbCommDevice1->Active());
    EXPECT_FALSE(Timed().Running());
    EXPECT_FALSE(Timed().CheckBoxTimedSend->isChecked());
}

TEST_F(TimedSendE2E, AnEmptyBoxOrAClosedPortStartsNothing)
{
    // There is no Connect() in this test. Box and port would both refuse, and the message shows
    // that the empty box is checked first.
    QTest::mouseClick(Bench().timed->CheckBoxTimedSend, Qt::LeftButton);
    EXPECT_FALSE(Bench().timed->Running());
    EXPECT_FALSE(Bench().timed->CheckBoxTimedSend->isChecked());
    EXPECT_EQ(BoxTexts(), QStringList{"发送区为空，无法定时发送。"});
    // With text in the box, the closed port is what remains to refuse the start.
    form->redt2->setPlainText("AT");
    QTest::mouseClick(Bench().timed->CheckBoxTimedSend, Qt::LeftButton);
    EXPECT_FALSE(Bench().timed->CheckBoxTimedSend->isChecked());
    EXPECT_EQ(BoxTexts().last(), U(kPortClosedText));
}

// ---- Quick commands -------------------------------------------------------------------------

TEST_F(BenchFixture, QuickCommandsGoWithADoubleClickOrASingleOne)
{
    Connect();
    QuickCommandPanel& quick = *Bench().quick;
    // The second command is written as hex pairs with its flag set, and the transcript below must
    // show it arriving as rrpc,getver, so both notations end as plain lines on the device.
    quick.SetCommands({{"IMEI", "rrpc,getimei", false, LineEnd::CrLf},
                       {"VER", "72 72 70 63 2C 67 65 74 76 65 72", true, LineEnd::CrLf}});
    Bench().ActionQuickCommands->trigger();
    ASSERT_TRUE(quick.isVisible());
    QListWidget* list = quick.ListQuickCommands;
    // visualItemRect gives viewport coordinates, which is why the clicks go to list->viewport()
    // and not to the list. The rectangles are meaningful once the list is laid out, hence the
    // check that the panel is visible.
    const auto itemCentre = [&](int row) { return list->visualItemRect(list->item(row)).center(); };

    // A double-click: a click, then the second press that makes it one.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(0));
    // The single click before it must send nothing, so the whole gesture adds one line to the
    // transcript, not two.
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, itemCentre(0));
    EXPECT_SOON(Log().contains("+IMEI:"));
    EXPECT_EQ(Received("rrpc,getimei"), 1);
    // The first command's countdown has to end, or the next send would be refused as busy.
    WaitedOutTheCountdown();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(1));  // a click alone does not send
    quick.CheckBoxQuickSingleClick->setChecked(true);
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(1));
    EXPECT_SOON(Log().contains("+VER:"));
    EXPECT_EQ(Transcript(), "rrpc,getimei\nrrpc,getver\n");
    // Twelve characters and a two-byte line end make 14, eleven and two make 13; the hex command
    // gets the line end as well.
    EXPECT_EQ(TxByteCount, 14 + 13);
    EXPECT_TRUE(BoxTexts().isEmpty());
    // Paced as every manual send: at once again is refused.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, itemCentre(0));
    EXPECT_EQ(BoxTexts(), QStringList{U(kBusyText)});
}

// ---- A file ---------------------------------------------------------------------------------

// A port inside the program that keeps every byte written to it.
class RecordingPort : public VirtualPort {
public:
    // The sink is shared with the test, which can therefore read the bytes while the program owns
    // the port.
    explicit RecordingPort(std::shared_ptr<QByteArray> sink) : sink_(std::move(sink)) {}
    void open() override {}
    void close() override {}
    void write(const QByteArray& data) override { *sink_ += data; }

private:
    std::shared_ptr<QByteArray> sink_;
};

class FileSendE2E : public BenchFixture {
protected:
    void SetUp() override
    {
        BenchFixture::SetUp();
        // The factory captures its own shared_ptr to received_, so each port it makes appends to
        // the one buffer the test examines.
        TYbCommDevice::RegisterVirtualPort("RECORDER", "RECORDER",
                                           [sink = received_] { return std::make_unique<RecordingPort>(sink); });
    }
    void TearDown() override
    {
        BenchFixture::TearDown();
        // Done after the base teardown, so the name keeps its working factory for as long as the
        // window is being taken down.
        TYbCommDevice::RegisterVirtualPort("RECORDER", "RECORDER", nullptr);
    }

    // RecordingPort::write takes its bytes without waiting, so the speed of a transfer follows
    // from the rate chosen here. It is set before the port opens.
    void OpenRecorder(const QString& baud)
    {
        form->ComboBoxBaud->setCurrentText(baud);
        OpenPort("RECORDER");
    }

    // Every byte value, CR, LF and zero bytes among them.
    static QByteArray Pattern(int size)
    {
        QByteArray bytes(size, '\0');
        // Since 7 is odd, i * 7 runs through all 256 values in each block of 256 bytes, and i /
        // 256 shifts every block by one: byte 0 is 0, byte 1 is 7, byte 256 is 1. A lost or
        // swapped block therefore shows in a comparison. It takes at least 256 bytes to cover
        // every value.
        for (int i = 0; i < size; ++i)
            bytes[i] = static_cast<char>((i * 7 + i / 256) & 0xFF);
        return bytes;
    }

    FileSend& File() const { return *Bench().file; }
    // Made with the fixture object, so it exists before SetUp hands it to the factory.
    std::shared_ptr<QByteArray> received_ = std::make_shared<QByteArray>();
};

TEST_F(FileSendE2E, AFileGoesOutByteForByte)
{
    OpenRecorder("115200");
    // At ten bits a byte, 5000 bytes take about 0.43 s at 115200 baud, long enough to find the
    // transfer running after the click.
    const QByteArray data = Pattern(5000);
    PickFile(WriteFile("data.bin", data));
    Click(File().ButtonSendFile);
    ASSERT_TRUE(File().Running());
    EXPECT_TRUE(File().ProgressSendFile->isVisible());
    ASSERT_SOON(!File().Running());
    // The whole buffer is compared, so a byte added before or after the file would fail as well.
    EXPECT_EQ(*received_, data);
    EXPECT_EQ(TxByteCount, 5000);
    EXPECT_TRUE(File().ProgressSendFile->isHidden());
    EXPECT_TRUE(File().ButtonSendFile->isEnabled());
    EXPECT_TRUE(ShownLog().contains("（开始发送文件 data.bin：5000 字节）"));
    EXPECT_TRUE(ShownLog().contains("（文件 data.bin 已发送：5000 字节）"));
    EXPECT_TRUE(BoxTexts().isEmpty());
}

TEST_F(FileSendE2E, ACancelStopsItAndNoCommandCutsIn)
{
    OpenRecorder("9600");  // 20000 bytes take some 21 s
    const QByteArray data = Pattern(20000);
    PickFile(WriteFile("long.bin", data));
    Click(File().ButtonSendFile);
    // Waits until the file is under way, so that the cancel falls in the middle of it.
    ASSERT_SOON(received_->size() > 100);
    Click(form->ButtonAqImei);  // the device is busy while the file goes
    EXPECT_EQ(BoxTexts(), QStringList{U(kBusyText)});
    Click(File().ButtonCancelSendFile);
    EXPECT_FALSE(File().Running());
    // A copy by value, so bytes written later would make the sink differ from it.
    const QByteArray sent = *received_;
    QTest::qWait(200);
    EXPECT_EQ(*received_, sent);
    EXPECT_LT(sent.size(), data.size());
    // What went out is an unbroken beginning of the file, and the count and the log line below
    // must name exactly that many bytes.
    EXPECT_EQ(sent, data.left(sent.size()));
    EXPECT_EQ(TxByteCount, sent.size());
    EXPECT_TRUE(
        ShownLog().contains(QStringLiteral("（已取消发送文件 long.bin：已发送 %1 / 20000 字节）").arg(sent.size())));
}

// The figures are read whole, at the window's own width and at its narrowest, up to the last
// byte's.
TEST_F(FileSendE2E, TheProgressReadsWholeAtEveryWidth)
{
    OpenRecorder("9600");
    // At 960 bytes a second this file takes over three minutes, so it is still going while both
    // widths are checked.
    PickFile(WriteFile("long.bin", Pattern(204800)));
    Click(File().ButtonSendFile);
    auto* label = form->findChild<QLabel*>("LabelSendFileProgress");
    ASSERT_NE(label, nullptr);
    const QRegularExpression figures(QStringLiteral(R"(^\d+ / 204800 字节$)"));
    // Both widths are read before the first resize changes the window.
    const int widths[] = {form->width(), form->minimumSizeHint().width()};
    for (const int width : widths) {
        SCOPED_TRACE(width);
        form->resize(width, form->height());
        const qsizetype before = received_->size();
        // Waits for bytes sent after the resize and for a figure past zero, so the label is judged
        // while it is being updated at this width.
        ASSERT_SOON(received_->size() > before && label->text() != QStringLiteral("0 / 204800 字节"));
        ASSERT_TRUE(label->isVisible());
        EXPECT_TRUE(figures.match(label->text()).hasMatch()) << label->text().toStdString();
        const int room = label->contentsRect().width();
        // elidedText returns its input unchanged when it fits. The current figure is shorter than
        // the last one, so the widest text is measured separately below.
        EXPECT_EQ(label->fontMetrics().elidedText(label->text(), Qt::ElideRight, room), label->text());
        EXPECT_LE(label->fontMetrics().horizontalAdvance(QStringLiteral("204800 / 204800 字节")), room);
        // Maps the label into the group's coordinates, since a label wide enough for its text
        // could still stick out of the group box and be cut off.
        const QRect inGroup(label->mapTo(form->grp2, QPoint(0, 0)), label->size());
        EXPECT_TRUE(form->grp2->contentsRect().contains(inGroup));
    }
    Click(File().ButtonCancelSendFile);
    EXPECT_TRUE(label->isHidden());
}

TEST_F(FileSendE2E, AnEmptyOrMissingFileIsRefused)
{
    OpenRecorder("115200");
    // Send is called directly, without the dialog; each refusal returns false and shows one box
    // that names the file without its folder.
    EXPECT_FALSE(File().Send(WriteFile("empty.bin", {})));
    EXPECT_FALSE(File().Send(dir_.filePath("missing.bin")));
    EXPECT_EQ(BoxTexts().size(), 2);
    EXPECT_EQ(BoxTexts().front(), "文件 empty.bin 是空的，没有可发送的内容。");
    EXPECT_TRUE(BoxTexts().back().startsWith("无法读取文件 missing.bin")) << BoxTexts().back().toStdString();
    EXPECT_TRUE(received_->isEmpty());
    // A refused file must not leave the line marked busy.
    EXPECT_EQ(BusyCountdown, 0);
}

// ---- A received document as a configuration file --------------------------------------------

TEST_F(BenchFixture, AReceivedDocumentIsSavedWithItsCredentialsWhileTheLogMasksThem)
{
    // Brings Model up to date with the pages before it is copied as the basis of the device's
    // configuration.
    form->BuildWriteConfigCommand();
    Configuration device = Model;
    device.NetPar[2].Enable = 1;
    device.NetPar[2].Type = ToByte(ChannelKind::Mqtt);
    device.NetPar[2].Mqtt.Psw = "pw-on-device";
    device.NetPar[2].Mqtt.Trans = "tcp";
    // This text has two uses: the device serves it, and the saved file must equal it in the end.
    const std::string file = ComposeWriteConfigCommand(device);
    Connect({"--config", WriteFile("device.txt", QByteArray::fromStdString(file))});

    // The action is examined after a menu has been built, here before any document has arrived.
    // The test owns the menu, and the actions are still used after it.
    std::unique_ptr<QMenu> before(form->CreateLogContextMenu(QPoint(1, 1)));
    EXPECT_FALSE(Bench().ActionSaveDocument->isEnabled());

    Click(form->ButtonReadConfig);
    // The password reaching the model shows that the document has arrived and been read, so the
    // log can be checked for it.
    ASSERT_SOON(Model.NetPar[2].Mqtt.Psw == "pw-on-device");
    EXPECT_FALSE(ShownLog().contains("pw-on-device"));

    std::unique_ptr<QMenu> menu(form->CreateLogContextMenu(QPoint(1, 1)));
    const QList<QAction*> actions = menu->actions();
    // Guards the index size() - 2 used below.
    ASSERT_GE(actions.size(), 2);
    EXPECT_EQ(actions.last(), form->ActionSaveLog);
    EXPECT_EQ(actions[actions.size() - 2], Bench().ActionSaveDocument);
    EXPECT_EQ(Bench().ActionSaveDocument->text(), "另存为配置文件…");
    ASSERT_TRUE(Bench().ActionSaveDocument->isEnabled());

    const QString saved = dir_.filePath("saved.txt");
    PickFile(saved);
    Bench().ActionSaveDocument->trigger();
    // Read back through the program's own import, so the saved file must also be one that it
    // accepts.
    const ImportedFile read = ImportConfigFile(ToFilePath(saved));
    ASSERT_TRUE(read.ok()) << read.error;
    EXPECT_EQ(read.text, file);           // the write command, the password as the device holds it
    EXPECT_TRUE(BoxTexts().size() == 1);  // the read's warning only
}

}  // namespace

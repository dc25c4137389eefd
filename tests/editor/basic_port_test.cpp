// Basic page and device serial-port page: what reaches the model and what comes back.
#include "page_driver.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QRadioButton>

namespace {

// Compared in full with the box's text, so a change of the wording in the window has to be made
// here too.
const char* const kPort1Warning =
    "不启动该串口，可能会造成无法再次设置模块参数！！请务必确认！！点击“确定”按键可以切换，"
    "点击“取消”按键，不进行切换操作！！";

// Text as an input method commits it: how Chinese is typed.
void Commit(QWidget* target, const QString& text)
{
    // The event carries finished text, not key presses, and replaces a selection if there is one.
    // sendEvent returns after delivery, so the caller can check the widget at once.
    QInputMethodEvent event;
    event.setCommitString(text);
    QCoreApplication::sendEvent(target, &event);
}

// A click on the box itself (a check box may be wider than its box and caption).
void ClickBox(QAbstractButton* button)
{
    // Without a position QTest clicks the centre of the widget, which may lie to the right of the
    // caption.
    QTest::mouseClick(button, Qt::LeftButton, {}, QPoint(6, button->height() / 2));
}

class BasicPortTest : public WindowFixture {
protected:
    // Shown to a user who has the port page open.
    bool PortPanelShown() const { return Shown(form->pnlComEnable, form->ts2); }
};

TEST_F(BasicPortTest, RightAfterStartTheWriteCommandIsTheFirstExample)
{
    // The first "uconf" entry is port 1: enabled, baud rate, data bits, parity position (2 is
    // NONE), stop bits position (0 is "1") and the 485 pin. Port 2 is switched off and is written
    // as an empty array.
    EXPECT_EQ(form->BuildWriteConfigCommand(),
              R"(config,writeconfig,{"fota":0,"uartReadTime":80,"flow":"0","param_ver":"1","pwrmod":"normal",)"
              R"("password":"","netReadTime":0,"passon":1,"nolog":"0","plate":0,"reg":"","convert":0,)"
              R"("uconf":[[1,"9600",8,2,0,""],[]],"conf":[[],[],[],[],[],[],[]],)"
              R"("preset":{"number":"","delay":"","smsword":""},"apn":["","",""],"cmds":[[],[]],"pins":[],)"
              R"("gps":{"pio":[],"fun":[]},"upprot":["","","","","","",""],"dwprot":["","","","","","",""],)"
              R"("warn":{"adc0":[],"adc1":[],"vbatt":[],"gpio":[]}})");
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(BasicPortTest, SwitchingPortTabsCapturesTheTabLeftAndShowsTheTabEntered)
{
    // Typed but not captured here: the tab click that follows must store it. Both tabs share one
    // set of controls, so text not captured before the switch would be lost.
    Type(form->ComboBoxSetComPort->lineEdit(), "115200");
    ClickTab(form->tbcCom, 1);
    EXPECT_EQ(ComPar[0], (COMPAR{.Enable = 1, .Check = 2, .Stop = 0, .Port = "115200", .Data = "8", .Com485D = ""}));
    // Port 2 still holds its start-up values: switched off, no question asked for port 2.
    EXPECT_TRUE(form->rbSetComDisable->isChecked());
    EXPECT_FALSE(PortPanelShown());
    EXPECT_EQ(form->ComboBoxSetComPort->Text(), "");
    // Position 0 is EVEN, the zero that port 2 starts with, not the NONE of port 1.
    EXPECT_EQ(form->ComboBoxSetComCheck->Position(), 0);

    ClickTab(form->tbcCom, 0);
    // The click back captured port 2 in its turn, and merely looking at the tab must not have
    // switched it on.
    EXPECT_EQ(ComPar[1].Enable, 0);
    EXPECT_TRUE(form->rbSetComEnable->isChecked());
    EXPECT_TRUE(PortPanelShown());
    EXPECT_EQ(form->ComboBoxSetComPort->Text(), "115200");
    EXPECT_EQ(form->ComboBoxSetComPort->Position(), 9);  // an entry's text shows as that entry
    EXPECT_EQ(form->ComboBoxSetComCheck->Text(), "NONE");
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(BasicPortTest, SwitchingPort1OffAsksFirst)
{
    struct Case {
        Prompter::Answer answer;
        bool enabledAfter;
    };
    for (const Case c : {Case{Prompter::Ok, false}, Case{Prompter::Cancel, true}}) {
        SCOPED_TRACE(c.answer == Prompter::Ok ? "OK" : "Cancel");
        // The first case leaves the port off. Without this reset the second click would hit a
        // button that is already checked, and no question would come.
        form->rbSetComEnable->setChecked(true);
        prompter.boxes.clear();
        // Has to be set before the click, because the box is answered while the click is being
        // handled.
        prompter.answers = {c.answer};
        QTest::mouseClick(form->rbSetComDisable, Qt::LeftButton);
        ASSERT_EQ(prompter.boxes.size(), 1u);
        EXPECT_EQ(prompter.boxes[0].caption, "警告！");
        EXPECT_EQ(prompter.boxes[0].text, QString::fromUtf8(kPort1Warning));
        EXPECT_EQ(prompter.boxes[0].icon, Prompter::Warning);
        EXPECT_TRUE(prompter.boxes[0].okCancel);
        // The answer decides which of the two buttons ends up checked: after Cancel the click is
        // undone and "enable" is checked again.
        EXPECT_EQ(form->rbSetComEnable->isChecked(), c.enabledAfter);
        EXPECT_EQ(form->rbSetComDisable->isChecked(), !c.enabledAfter);
        EXPECT_EQ(PortPanelShown(), c.enabledAfter);
        // Capturing shows that the model follows the buttons as they stand after the answer, not
        // the click itself.
        form->CapturePortTab();
        EXPECT_EQ(ComPar[0].Enable, c.enabledAfter ? 1 : 0);
    }

    // Port 2 goes off at once.
    ClickTab(form->tbcCom, 1);
    // Port 2 starts switched off, so it is switched on first to make the next click a real change.
    // The boxes are cleared in between, so that the check covers the switching off alone.
    QTest::mouseClick(form->rbSetComEnable, Qt::LeftButton);
    prompter.boxes.clear();
    QTest::mouseClick(form->rbSetComDisable, Qt::LeftButton);
    EXPECT_TRUE(prompter.boxes.empty());
    EXPECT_FALSE(PortPanelShown());
}

TEST_F(BasicPortTest, ShowingADisabledPort1AsksTooAndCancelKeepsItEnabled)
{
    // Written straight into the model, with settings unlike the start-up ones, so that the checks
    // below can tell that these were shown.
    ComPar[0] = COMPAR{.Enable = 0, .Check = 1, .Stop = 1, .Port = "4800", .Data = "7", .Com485D = "pio3"};
    prompter.answers = {Prompter::Cancel};
    form->ShowPortTab();  // as after a read
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].caption, "警告！");
    EXPECT_TRUE(form->rbSetComEnable->isChecked());
    EXPECT_TRUE(PortPanelShown());
    EXPECT_EQ(form->ComboBoxSetComPort->Text(), "4800");
    form->CapturePortTab();
    // Cancel outweighs the document: the stored 0 becomes 1 with the next capture, while the other
    // settings stay as they were read.
    EXPECT_EQ(ComPar[0].Enable, 1);
    EXPECT_EQ(ComPar[0].Com485D, "pio3");
}

TEST_F(BasicPortTest, ADisabledPortKeepsItsSettings)
{
    ClickTab(form->tbcCom, 1);
    QTest::mouseClick(form->rbSetComEnable, Qt::LeftButton);
    Type(form->ComboBoxSetComPort->lineEdit(), "1000");  // no entry of the list
    Pick(form->ComboBoxSetComCheck, "EVEN");
    Pick(form->ComboBoxSetCom485D, "pio128");
    // Switching off hides the panel but leaves the controls filled, and the tab switch below
    // captures them along with Enable = 0.
    QTest::mouseClick(form->rbSetComDisable, Qt::LeftButton);
    EXPECT_FALSE(PortPanelShown());

    ClickTab(form->tbcCom, 0);
    // Data bits were never chosen on port 2: switching it on gave them the initial "8".
    EXPECT_EQ(ComPar[1],
              (COMPAR{.Enable = 0, .Check = 0, .Stop = 0, .Port = "1000", .Data = "8", .Com485D = "pio128"}));
    ClickTab(form->tbcCom, 1);
    QTest::mouseClick(form->rbSetComEnable, Qt::LeftButton);
    EXPECT_TRUE(PortPanelShown());
    EXPECT_EQ(form->ComboBoxSetComPort->Text(), "1000");
    // The baud rate is kept as text, so a rate outside the list survives the round trip; it just
    // has no position, hence -1.
    EXPECT_EQ(form->ComboBoxSetComPort->Position(), -1);
    EXPECT_EQ(form->ComboBoxSetComCheck->Text(), "EVEN");
    EXPECT_EQ(form->ComboBoxSetCom485D->Text(), "pio128");
}

TEST_F(BasicPortTest, SwitchingAnEmptyPortOnStartsItFromTheInitialValues)
{
    // Reads baud rate, data bits, parity and stop bits from the shared controls, so the same call
    // serves whichever port tab is open.
    const auto shown = [this] {
        return QStringList{form->ComboBoxSetComPort->Text(), form->ComboBoxSetComData->Text(),
                           form->ComboBoxSetComCheck->Text(), form->ComboBoxSetComStop->Text()};
    };
    const QStringList initial = shown();  // port 1 at start
    ASSERT_EQ(initial, (QStringList{"9600", "8", "NONE", "1"}));

    ClickTab(form->tbcCom, 1);
    QTest::mouseClick(form->rbSetComEnable, Qt::LeftButton);
    // Port 2 held parity 0 (EVEN) until now; the switch gives it NONE, so the initial values
    // replace the parity of an empty port as well.
    EXPECT_EQ(shown(), initial);
    EXPECT_EQ(form->ComboBoxSetComPort->Position(), 3);  // the entry, for the time-out rule
    form->CapturePortTab();
    EXPECT_EQ(ComPar[1], (COMPAR{.Enable = 1, .Check = 2, .Stop = 0, .Port = "9600", .Data = "8", .Com485D = ""}));

    // Only an empty list is filled; chosen values stay.
    Type(form->ComboBoxSetComPort->lineEdit(), "");
    // With the baud rate emptied and these two chosen, going off and on again must bring back
    // "9600" and leave "7" and "ODD" alone.
    Pick(form->ComboBoxSetComData, "7");
    Pick(form->ComboBoxSetComCheck, "ODD");
    QTest::mouseClick(form->rbSetComDisable, Qt::LeftButton);
    QTest::mouseClick(form->rbSetComEnable, Qt::LeftButton);
    EXPECT_EQ(shown(), (QStringList{"9600", "7", "ODD", "1"}));

    // A read document is shown as it is, even an enabled port without settings (the check
    // refuses to write it).
    QTest::mouseClick(form->rbSetComDisable, Qt::LeftButton);
    ComPar[1] = COMPAR{.Enable = 1, .Check = 1, .Stop = 1, .Port = "", .Data = "", .Com485D = ""};
    // Enable goes from off to on here too, but through the model: the initial values belong to the
    // user's click and must not cover up what a document lacks. Parity 1 shows as ODD, stop bits 1
    // as "2".
    form->ShowPortTab();
    EXPECT_EQ(shown(), (QStringList{"", "", "ODD", "2"}));
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(BasicPortTest, ClearingRegistrationHidesTheEditAndKeepsItsText)
{
    OpenPage(form->ts1);
    Type(form->EditReg, "abc");
    ClickBox(form->CheckBoxReg);
    EXPECT_FALSE(Shown(form->EditReg, form->ts1));
    form->CaptureBasicPage();
    EXPECT_EQ(BasicPar.RegEnable, 0);
    // The text is captured although its edit is hidden; the separate RegEnable flag says that it
    // is off.
    EXPECT_EQ(BasicPar.Reg, "abc");
    ClickBox(form->CheckBoxReg);
    EXPECT_TRUE(Shown(form->EditReg, form->ts1));
    EXPECT_EQ(form->EditReg->text(), "abc");
}

TEST_F(BasicPortTest, ListsTypedOverStore255AndShowNoSelection)
{
    OpenPage(form->ts1);
    // Selecting all makes the commit replace the entry's text instead of adding to it.
    form->ComboBoxMode->lineEdit()->selectAll();
    Commit(form->ComboBoxMode->lineEdit(), "透传");  // even an entry's own text, when typed
    Type(form->ComboBoxLog->lineEdit(), "x");
    Type(form->ComboBoxSetComCheck->lineEdit(), "ODD");
    form->CaptureBasicPage();
    form->CapturePortTab();
    // 255 stands for "no entry". These fields hold a position, and typing gives none, even where
    // the text equals an entry.
    EXPECT_EQ(BasicPar.Mode, 255);
    EXPECT_EQ(BasicPar.Log, 255);
    // This list was not touched, so it keeps a real position: the 255 comes from the typing, not
    // from the capture.
    EXPECT_EQ(BasicPar.Imei, 0);
    EXPECT_EQ(ComPar[0].Check, 255);

    // A valid position is shown first, so that the 255 below has a selection to clear; otherwise
    // an empty list would prove nothing.
    BasicPar.Mode = 1;
    form->ShowBasicPage();
    EXPECT_EQ(form->ComboBoxMode->Text(), "透传");
    BasicPar.Mode = 255;
    BasicPar.Imei = 2;  // past the last entry
    form->ShowBasicPage();
    for (const TEditList* list : {form->ComboBoxMode, form->ComboBoxImei}) {
        EXPECT_EQ(list->Position(), -1) << list->objectName().toStdString();
        EXPECT_EQ(list->Text(), "") << list->objectName().toStdString();
    }
}

TEST_F(BasicPortTest, ParityIsStoredByPosition)
{
    // The list runs EVEN, ODD, NONE, so the number stored is not the order of these cases.
    // Reordering the entries would change the meaning of stored configurations.
    const std::pair<const char*, int> cases[] = {{"NONE", 2}, {"EVEN", 0}, {"ODD", 1}};
    for (auto [text, position] : cases) {
        Pick(form->ComboBoxSetComCheck, text);
        form->CapturePortTab();
        EXPECT_EQ(ComPar[0].Check, position) << text;
    }
}

TEST_F(BasicPortTest, EveryFieldGoesToItsOwnPlaceAndComesBackUnchanged)
{
    // The texts all differ, so two edits bound to each other's fields would show up. The quote and
    // the backslash in Reg must pass through the page unescaped.
    const BASICPAR basic{.Mode = 0,
                         .Imei = 1,
                         .convert = 1,
                         .Log = 1,
                         .Ver = "7",
                         .Maxflow = "100",
                         .ComTimeout = "200",
                         .NetTimeout = "30",
                         .Reg = "a\"b\\c",
                         .RegEnable = 1};
    const COMPAR port2{.Enable = 1, .Check = 1, .Stop = 1, .Port = "57600", .Data = "7", .Com485D = "disable"};
    BasicPar = basic;
    ComPar[1] = port2;
    form->ShowBasicPage();
    // Shows port 2 from the model, which is why ComPar[1] is filled before the click.
    ClickTab(form->tbcCom, 1);
    EXPECT_EQ(form->ComboBoxMode->Text(), "单片机控制");
    EXPECT_EQ(form->EditComTimeout->text(), "200");
    EXPECT_EQ(form->EditNetTimeout->text(), "30");
    EXPECT_EQ(form->ComboBoxSetComStop->Text(), "2");

    // Blanking the model forces the captures to rebuild it from the controls; without this the
    // comparison would pass on the old values.
    BasicPar = {};
    ComPar[1] = {};
    form->CaptureBasicPage();
    form->CapturePortTab();
    EXPECT_EQ(BasicPar, basic);
    EXPECT_EQ(ComPar[1], port2);
}

TEST_F(BasicPortTest, ChineseTextReachesTheModelAsGbkAndComesBackUnchanged)
{
    OpenPage(form->ts1);
    Commit(form->EditReg, "中文注册");
    form->CaptureBasicPage();
    // Two bytes for one character, eight in all; UTF-8 would have taken twelve.
    EXPECT_EQ(BasicPar.Reg, "\xD6\xD0\xCE\xC4\xD7\xA2\xB2\xE1");

    // Now the other way round, starting from GBK bytes in the model, with a different text so that
    // the one committed above cannot pass for it.
    BasicPar.Reg = "\xB2\xE2\xCA\xD4";  // 测试
    BasicPar.RegEnable = 1;
    form->ShowBasicPage();
    EXPECT_EQ(form->EditReg->text(), "测试");
    form->CaptureBasicPage();
    EXPECT_EQ(BasicPar.Reg, "\xB2\xE2\xCA\xD4");
}

}  // namespace

// Keyboard focus on the pages: when a page hides the control that has it, it stays on that page,
// so the next keystroke never lands in the PC port bar (where it would rename the port and close
// it); and the wheel edits only the list that has the focus.
#include "page_driver.h"
#include "window_fixture.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWheelEvent>

#include <functional>
#include <ostream>
#include <string>

namespace {

// One row of the table that PageFocusTest runs. The test opens the page, calls prepare, focuses
// the control it returns, calls hide and then looks where the focus went. The table is static, so
// page is a pointer to member and both callables take the form: each is resolved against the form
// of the running test.
struct HideCase {
    const char* name;
    QWidget* TMainForm::*page;
    // Brings the page into shape and returns the control the user is in.
    std::function<QWidget*(TMainForm&)> prepare;
    // What hides that control: a click elsewhere, a show after a read, a key press.
    std::function<void(TMainForm&)> hide;
};

// GoogleTest finds this by argument-dependent lookup and prints the case name in its messages;
// otherwise it would dump the raw bytes of the struct.
void PrintTo(const HideCase& c, std::ostream* os) { *os << c.name; }

// Builds a channel record as a read could leave it. The type selects the panel: 0 is SOCKET, 1
// MQTT, 3 the kind picked as 阿里云 and 4 ONENET.
NETPAR EnabledChannel(Byte type)
{
    NETPAR ch;
    ch.Enable = 1;
    ch.Type = type;
    // SslRowByARead overrides this with "udp" to make the SSL row go.
    ch.Socket.Prot = "tcp";
    return ch;
}

// The names become part of the test names, so they must be unique and made of letters, digits or
// underscores.
const HideCase kCases[] = {
    {"KindPanelByAChannelTabClick", &TMainForm::ts3,
     [](TMainForm& f) {
         // Channel 1 is MQTT while the user is in the SOCKET panel of channel 0, so the tab click
         // swaps one kind panel for the other.
         NetPar[1] = EnabledChannel(1);
         f.rbNetChEnable->click();
         return f.EditNetChSOCKETAddr;
     },
     [](TMainForm& f) { ClickTab(f.tbcNet, 1); }},
    {"OnenetSubPanelByARead", &TMainForm::ts3,
     [](TMainForm& f) {
         f.rbNetChEnable->click();
         Pick(f.ComboBoxNetChType, "ONENET");
         return f.EditOnenetDtuAddr;
     },
     [](TMainForm& f) {
         NetPar[0] = EnabledChannel(4);
         // The type stays ONENET and just the sub-panel changes: Prot 0 is DTU, which holds the
         // focused edit, 1 is MQTT and 2 is MODBUS.
         NetPar[0].OneNet.Prot = 2;
         f.ShowChannelTab();
     }},
    {"ChannelPanelByARead", &TMainForm::ts3,
     [](TMainForm& f) {
         f.rbNetChEnable->click();
         return f.EditNetChSOCKETPort;
     },
     [](TMainForm& f) {
         NetPar[0] = EnabledChannel(0);
         // The kind stays SOCKET, so it is the switched-off channel that takes the panel away, not
         // a change of kind.
         NetPar[0].Enable = 0;
         f.ShowChannelTab();
     }},
    {"AlibabaAccessIdRowByARead", &TMainForm::ts3,
     [](TMainForm& f) {
         f.rbNetChEnable->click();
         Pick(f.ComboBoxNetChType, "阿里云");
         return f.EditNetChALIAccessID;
     },
     [](TMainForm& f) {
         NetPar[0] = EnabledChannel(3);
         NetPar[0].Ali.RegType = 1;  // 一型一密: no AccessKey ID row
         f.ShowChannelTab();
     }},
    {"SslRowByARead", &TMainForm::ts3,
     [](TMainForm& f) {
         f.rbNetChEnable->click();
         return f.ComboBoxNetChSOCKETSSL;
     },
     [](TMainForm& f) {
         NetPar[0] = EnabledChannel(0);
         // Type 0 keeps the SOCKET panel open, so the list disappears through its own row and not
         // with the whole panel.
         NetPar[0].Socket.Prot = "udp";
         f.ShowChannelTab();
     }},
    {"PortSettingsByAPortTabClick", &TMainForm::ts2, [](TMainForm& f) { return f.ComboBoxSetComPort; },
     [](TMainForm& f) { ClickTab(f.tbcCom, 1); }},
    {"RegistrationEditByARead", &TMainForm::ts1, [](TMainForm& f) { return f.EditReg; },
     [](TMainForm& f) {
         BasicPar.RegEnable = 0;
         f.ShowBasicPage();
     }},
    {"FlowTemplatesByAChannelTabClick", &TMainForm::ts4,
     [](TMainForm& f) {
         // Switches on the templates of the first channel alone; the tab clicked later is still
         // off and hides the edits.
         f.rbFlowChEnable->click();
         return f.MemoFlowUp;
     },
     [](TMainForm& f) { ClickTab(f.tbcFlow, 1); }},
    {"TaskPanelByAPortTabClick", &TMainForm::TabSheet1,
     [](TMainForm& f) {
         f.RadioButtonAutoTaskComEnable->click();
         return f.EditAutotaskDelay;
     },
     [](TMainForm& f) { ClickTab(f.tbcAutoTaskCom, 1); }},
    {"LastTaskRowByItsXFromTheKeyboard", &TMainForm::TabSheet1,
     [](TMainForm& f) {
         f.RadioButtonAutoTaskComEnable->click();
         f.ButtonAutoTaskAdd->click();
         f.ButtonAutoTaskAdd->click();
         // Space presses a focused button, so here the control is hidden by its own click handler
         // while it still has the focus.
         return f.Button4;  // the X of row 2
     },
     [](TMainForm& f) { QTest::keyClick(f.Button4, Qt::Key_Space); }},
};

class PageFocusTest : public WindowFixture, public ::testing::WithParamInterface<HideCase> {};

TEST_P(PageFocusTest, FocusStaysOnThePageAndTypingLeavesThePortAlone)
{
    const HideCase& c = GetParam();
    QWidget* page = form.get()->*c.page;
    OpenPage(page);
    form->ComboBoxPort->SetText(QStringLiteral("/dev/ttyKX9"));
    form->activateWindow();
    // A widget reports hasFocus() only in the active window, so the checks below need this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));

    QWidget* control = c.prepare(*form);
    control->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(control->hasFocus());
    c.hide(*form);
    // Without this check a case whose hide step had no effect would pass, as the focus would
    // simply stay where it was.
    ASSERT_FALSE(control->isVisible()) << "the case does not hide the control";

    QWidget* focus = QApplication::focusWidget();
    ASSERT_NE(focus, nullptr);
    EXPECT_TRUE(page->isAncestorOf(focus)) << focus->objectName().toStdString();
    EXPECT_TRUE(focus->isVisible());
    // The key goes to whatever has the focus now, as a real keystroke would. Had the focus moved
    // to the port edit, its text would no longer match.
    QTest::keyClick(focus, Qt::Key_X);
    EXPECT_EQ(form->ComboBoxPort->Text(), "/dev/ttyKX9");
}

INSTANTIATE_TEST_SUITE_P(Panels, PageFocusTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<HideCase>& info) { return std::string(info.param.name); });

using WheelTest = WindowFixture;

// Scrolling the page with the wheel passes over lists: none of them may change.
TEST_F(WheelTest, TheWheelOverAListWithoutFocusEditsNothing)
{
    form->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(form.get()));
    form->EditComTimeout->setText(QStringLiteral("10"));  // any baud change would raise it
    const struct {
        QWidget* TMainForm::*page;
        TEditList* TMainForm::*list;
    } lists[] = {{&TMainForm::ts3, &TMainForm::ComboBoxNetChType}, {&TMainForm::ts2, &TMainForm::ComboBoxSetComPort}};
    // With the channel on, the SOCKET panel is shown; seeing it again after the loop proves that
    // the kind did not change.
    form->rbNetChEnable->click();
    for (const auto& l : lists) {
        OpenPage(form.get()->*l.page);
        TEditList* list = form.get()->*l.list;
        const QString before = list->Text();
        const QPointF at = QPointF(list->rect().center());
        // An angle delta of -120 is one notch of a usual wheel towards the user, which would move
        // a reacting list to its next entry.
        QWheelEvent wheel(at, list->mapToGlobal(at), {}, {0, -120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                          false);
        QApplication::sendEvent(list, &wheel);
        EXPECT_EQ(list->Text(), before) << list->objectName().toStdString();
    }
    EXPECT_TRUE(Shown(form->pnlNetChSOCKET, form->ts3));
    EXPECT_EQ(form->EditComTimeout->text(), "10");
    EXPECT_TRUE(prompter.boxes.empty());
}

}  // namespace

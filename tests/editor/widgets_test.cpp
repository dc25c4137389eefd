// The editable list, the record tab control and the contact-box address rules.
#include "editor/widgets/contact_link.h"
#include "editor/widgets/edit_list.h"
#include "editor/session/status_bar.h"
#include "editor/widgets/tab_control.h"

#include <QApplication>
#include <QLineEdit>
#include <QSignalSpy>
#include <QWheelEvent>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

class EditListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        list.addItems({"NONE", "ODD", "EVEN"});
        list.SetPosition(0);
        list.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
    }

    void TypeOver(const QString& text)
    {
        list.lineEdit()->selectAll();
        QTest::keyClicks(list.lineEdit(), text);
    }

    TEditList list;
};

TEST_F(EditListTest, TypingDropsTheSelectionAndKeepsTheText)
{
    QSignalSpy changed(&list, &TEditList::UserChanged);
    TypeOver("ODD");  // even the exact text of an entry
    EXPECT_EQ(list.Position(), -1);
    EXPECT_EQ(list.Text(), "ODD");
    EXPECT_EQ(changed.count(), 3);  // one per keystroke

    // Ending the edit (Enter, focus leaving) must not turn the typed text into a selection.
    QTest::keyClick(list.lineEdit(), Qt::Key_Return);
    emit list.lineEdit()->editingFinished();
    EXPECT_EQ(list.Position(), -1);
    EXPECT_EQ(list.Text(), "ODD");
    EXPECT_EQ(list.PositionByte(), 255);
}

TEST_F(EditListTest, AUserPickSelectsAndIsReported)
{
    QSignalSpy changed(&list, &TEditList::UserChanged);
    TypeOver("x");
    QTest::keyClick(&list, Qt::Key_Down);  // the keyboard pick of the next entry
    EXPECT_EQ(list.Position(), 0);
    EXPECT_EQ(list.Text(), "NONE");
    QTest::keyClick(&list, Qt::Key_Down);
    EXPECT_EQ(list.Position(), 1);
    EXPECT_EQ(changed.count(), 3);
}

TEST_F(EditListTest, ProgrammaticChangesAreNotReported)
{
    QSignalSpy changed(&list, &TEditList::UserChanged);
    list.SetPosition(2);
    EXPECT_EQ(list.Text(), "EVEN");
    list.SetText("free text");
    EXPECT_EQ(list.Position(), -1);
    EXPECT_EQ(list.Text(), "free text");
    EXPECT_TRUE(list.SelectText("ODD"));
    EXPECT_EQ(list.Position(), 1);
    EXPECT_EQ(changed.count(), 0);
}

// One notch of the wheel over the list; true when the list took it.
bool Wheel(QWidget* target, int notches)
{
    const QPointF at = QPointF(target->rect().center());
    QWheelEvent wheel(at, target->mapToGlobal(at), {}, {0, -120 * notches}, Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &wheel);
    return wheel.isAccepted();
}

TEST_F(EditListTest, TheWheelChangesTheEntryOnlyWithKeyboardFocus)
{
    QSignalSpy changed(&list, &TEditList::UserChanged);
    list.clearFocus();
    ASSERT_FALSE(list.hasFocus());
    // The wheel gives the list no focus, so passing over it never edits it ...
    EXPECT_NE(list.focusPolicy() & Qt::WheelFocus, Qt::WheelFocus);
    EXPECT_FALSE(Wheel(&list, 1));  // ... and the page under it scrolls instead
    EXPECT_EQ(list.Position(), 0);
    EXPECT_EQ(changed.count(), 0);

    list.activateWindow();
    list.setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(list.hasFocus());
    EXPECT_TRUE(Wheel(&list, 1));
    EXPECT_EQ(list.Position(), 1);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(EditListTest, PositionsOutsideTheListLeaveNoSelectionAndNoText)
{
    for (int bad : {255, 3, -1}) {
        list.SetPosition(1);
        list.SetPosition(bad);
        EXPECT_EQ(list.Position(), -1) << bad;
        EXPECT_EQ(list.Text(), "") << bad;
    }
}

TEST_F(EditListTest, SelectTextNeedsTheExactText)
{
    list.SetPosition(2);
    EXPECT_FALSE(list.SelectText("odd"));
    EXPECT_FALSE(list.SelectText("OD"));
    EXPECT_EQ(list.Position(), 2);
    EXPECT_EQ(list.Text(), "EVEN");
}

TEST(TabControlTest, ChangingSeesTheTabBeingLeftThenChangedTheNewOne)
{
    TTabControl tabs({"a", "b", "c"});
    std::vector<std::pair<char, int>> events;  // signal, TabIndex() at that moment
    QObject::connect(&tabs, &TTabControl::Changing, [&](int old) {
        EXPECT_EQ(old, tabs.TabIndex());
        events.push_back({'-', tabs.TabIndex()});
    });
    QObject::connect(&tabs, &TTabControl::Changed, [&](int now) {
        EXPECT_EQ(now, tabs.TabIndex());
        events.push_back({'+', tabs.TabIndex()});
    });
    tabs.SetTabIndex(2);
    tabs.SetTabIndex(2);             // already there: nothing
    tabs.Bar()->setCurrentIndex(0);  // as a click on the bar
    const std::vector<std::pair<char, int>> expected = {{'-', 0}, {'+', 2}, {'-', 2}, {'+', 0}};
    EXPECT_EQ(events, expected);
}

TEST(ContactLinkTest, AddressUnderACharacter)
{
    const QString line = "官网：https://www.example.com/a?b=1, 另见 www.example.com/kx9。";
    struct Case {
        int index;
        QString address;
    };
    const int https = static_cast<int>(line.indexOf("https"));
    const int www = static_cast<int>(line.indexOf("www.example.com/kx9"));
    const std::vector<Case> cases = {
        {0, ""},                                        // plain text before
        {https, "https://www.example.com/a?b=1"},       // first character
        {https + 28, "https://www.example.com/a?b=1"},  // last character
        {https + 29, ""},                               // the comma after it is no part
        {www + 3, "www.example.com/kx9"},
        {static_cast<int>(line.size()) - 1, ""},  // the full stop after it
    };
    for (const Case& c : cases)
        EXPECT_EQ(AddressAt(line, c.index), c.address) << c.index;
    EXPECT_EQ(AddressAt("mywww.example.com", 4), "");  // not at the start of a word
}

TEST(ContactLinkTest, OnlyWebAddressesOpen)
{
    EXPECT_EQ(UrlForAddress("https://www.example.com/a"), QUrl("https://www.example.com/a"));
    EXPECT_EQ(UrlForAddress("HTTP://example.com"), QUrl("http://example.com"));
    EXPECT_EQ(UrlForAddress("www.example.com/kx9"), QUrl("http://www.example.com/kx9"));
    for (const char* refused :
         {"", "ftp://example.com", "file:///etc/passwd", "javascript:alert(1)", "http://", "mailto:a@example.com"})
        EXPECT_FALSE(UrlForAddress(refused).isValid()) << refused;
}

}  // namespace

namespace {

// The status bar's texts: the port's state and watch, the traffic, the pending read-back.
TEST(StatusTexts, SayWhatIsGoingOn)
{
    LinkBarState closed;
    LinkBarState open{true, "COM3", "9600,N,8,1"};
    LinkBarState watching{false, "COM3", "9600,N,8,1", true, 598, 1, 0};
    LinkBarState flapped{true, "COM3", "9600,N,8,1", false, 0, 3, 3};
    const struct {
        QString got;
        const char* expected;
    } cases[] = {
        {PortStateText(closed), "串口已关闭"},
        {PortStateText(open), "串口 COM3 已打开（9600,N,8,1）"},
        {PortStateText(watching), "串口 COM3 已断开，正在等待重新连接（还等 9:58）"},
        {PortStateText(flapped), "串口 COM3 已打开（9600,N,8,1），断开过 3 次，已自动重新连接 3 次"},
        {TrafficText(0, 0), ""},
        {TrafficText(92160, 14), "接收 92.2 KB/s  发送 14 B/s"},
        {TrafficText(0, 2'500'000), "接收 0 B/s  发送 2.50 MB/s"},
        {ReadBackText(std::nullopt, 0), ""},
        {ReadBackText(true, 27), "写入后回读校验：模块重启中，27 秒后读取配置"},
        {ReadBackText(false, 12), "写入后回读校验：正在读取配置（最多还等 12 秒）"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(c.got, QString::fromUtf8(c.expected));
}

}  // namespace

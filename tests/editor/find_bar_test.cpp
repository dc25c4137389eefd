// Find in the log: where a text occurs and where a step goes, and the bar that Ctrl+F opens while
// Ctrl+A stays the About box.
#include "window_fixture.h"

#include "editor/tools/tool_wiring.h"
#include "editor/session/device_session.h"
#include "editor/tools/find_bar.h"
#include "editor/tools/log_find.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

namespace {

TEST(LogFind, OccurrencesWithoutCaseOrOverlapAndStepsThatWrapAround)
{
    // Matching ignores case, and the results are start offsets in ascending order: "OK ok Ok"
    // gives 0, 3 and 6.
    EXPECT_EQ(FindAll(u"OK ok Ok", u"ok"), (QList<qsizetype>{0, 3, 6}));
    // The search resumes behind the end of a match, so the pair starting at offset 1 is not
    // reported.
    EXPECT_EQ(FindAll(u"aaaa", u"aa"), (QList<qsizetype>{0, 2}));
    // Offsets count UTF-16 units, not UTF-8 bytes: four characters and a space put the second
    // match at 5.
    EXPECT_EQ(FindAll(u"信号强度 信号", u"信号"), (QList<qsizetype>{0, 5}));
    // An empty search text yields no matches, rather than one at every position.
    EXPECT_TRUE(FindAll(u"abc", u"").isEmpty());
    EXPECT_TRUE(FindAll(u"abc", u"x").isEmpty());

    const QList<qsizetype> m = {3, 10, 20};
    const struct {
        // A text offset, whereas the expected index is a place in the list m. Forward takes the
        // first match at or after it, backward the last one strictly before it: from 20, forward
        // gives index 2 and backward index 1.
        qsizetype from;
        bool backward;
        qsizetype index;
    } steps[] = {
        {0, false, 0}, {3, false, 0}, {4, false, 1}, {20, false, 2}, {21, false, 0},  // past the end: the first
        {21, true, 2}, {20, true, 1}, {4, true, 0},  {3, true, 2},   {0, true, 2},    // before the first: the last
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(testing::Message() << "from " << s.from << (s.backward ? " back" : ""));
        EXPECT_EQ(StepTo(m, s.from, s.backward), s.index);
    }
    // With no matches there is nothing to wrap to, and -1 says so.
    EXPECT_EQ(StepTo({}, 0, false), -1);
}

class FindBarTest : public WindowFixture {
protected:
    void Note(const char* text)
    {
        form->LogNote(QString::fromUtf8(text));
        // Flushed at once, so that the searches that follow find the line in the log view.
        form->deviceSession->View().Flush();
    }
    FindBar& Bar() const { return *form->tools->find; }
    // The case of the selected text tells the occurrences apart, as the log holds both "CSQ" and
    // "csq".
    QString Selected() const { return form->redt1->textCursor().selectedText(); }
};

TEST_F(FindBarTest, CtrlFOpensItAndEnterStepsThroughTheLog)
{
    Note("+CSQ: 23,0");
    Note("+IMEI: 861234567890123");
    Note("+csq: 17,0");
    ASSERT_TRUE(Bar().isHidden());
    // The key goes to redt2, though the matches are selected in redt1.
    QTest::keyClick(form->redt2, Qt::Key_F, Qt::ControlModifier);
    ASSERT_TRUE(Bar().isVisible());
    EXPECT_TRUE(Bar().EditFind->hasFocus());

    // Typing alone selects the first match; Enter is needed only to move on.
    QTest::keyClicks(Bar().EditFind, "CSQ");
    EXPECT_EQ(Bar().Count(), 2);
    EXPECT_EQ(Bar().LabelFindCount->text(), "第 1 / 2 处");
    EXPECT_EQ(Selected(), "CSQ");
    QTest::keyClick(Bar().EditFind, Qt::Key_Return);
    EXPECT_EQ(Selected(), "csq");
    EXPECT_EQ(Bar().LabelFindCount->text(), "第 2 / 2 处");
    QTest::keyClick(Bar().EditFind, Qt::Key_Return);  // round to the first
    EXPECT_EQ(Bar().Current(), 0);
    QTest::keyClick(Bar().EditFind, Qt::Key_Return, Qt::ShiftModifier);  // and back to the last
    EXPECT_EQ(Bar().Current(), 1);
    QTest::mouseClick(Bar().ButtonFindPrevious, Qt::LeftButton);
    EXPECT_EQ(Bar().Current(), 0);

    // The count follows the log as it grows.
    Note("CSQ again");
    // The recount may come later than the note, hence the wait of up to five seconds.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Bar().Count() == 3; }, 5000));
    // Appended to the text already there, making "CSQx", which no line contains.
    QTest::keyClicks(Bar().EditFind, "x");
    EXPECT_EQ(Bar().LabelFindCount->text(), "无匹配");

    QTest::keyClick(Bar().EditFind, Qt::Key_Escape);
    EXPECT_TRUE(Bar().isHidden());
}

TEST_F(FindBarTest, CtrlAIsStillTheAboutBoxInTheFindBar)
{
    form->tools->ActionFind->trigger();
    ASSERT_TRUE(Bar().EditFind->hasFocus());
    // In a focused line edit Ctrl+A would normally select all; the box raised shows that the
    // window's shortcut wins.
    QTest::keyClick(Bar().EditFind, Qt::Key_A, Qt::ControlModifier);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, "本软件版权归 Qelvar 科技所有，未经许可不得复制或传播。");
}

}  // namespace

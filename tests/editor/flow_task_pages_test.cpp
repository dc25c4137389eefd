// The data-flow page (templates with line breaks) and the automatic-task page (command rows).
#include "page_driver.h"
#include "window_fixture.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>

#include <string>
#include <vector>

namespace {

// Tests two pages that edit per-tab records: the data-flow page, whose two memos go to DataFlow,
// and the automatic-task page, whose command rows go to AutoTask. On both pages a change of tab
// captures the controls into the record being left and shows the next one. Adding or deleting a
// task row changes the record at once, while text typed into a row waits for the next capture. The
// task tests therefore compare the rows on screen with CmdCount and with the command slots.
class FlowPageTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        OpenPage(form->ts4);
    }
};

TEST_F(FlowPageTest, TemplatesKeepTheirLineBreaksAsCrLf)
{
    EXPECT_FALSE(Shown(form->pnlFlowEnable, form->ts4));
    form->rbFlowChEnable->click();
    EXPECT_TRUE(Shown(form->pnlFlowEnable, form->ts4));

    QTest::keyClicks(form->MemoFlowUp, "{\"t\":");
    // Return starts a second line in the memo, which the record must hold as \r\n.
    QTest::keyClick(form->MemoFlowUp, Qt::Key_Return);
    QTest::keyClicks(form->MemoFlowUp, "1}");
    form->MemoFlowDown->setPlainText(QStringLiteral("模板\n\nend"));
    ClickTab(form->tbcFlow, 1);
    EXPECT_EQ(DataFlow[0].Enable, 1);
    EXPECT_EQ(DataFlow[0].Up, "{\"t\":\r\n1}");
    // The first four bytes are 模板 in GBK. The empty line between the two texts is kept, so two
    // \r\n follow each other.
    EXPECT_EQ(DataFlow[0].Down, "\xC4\xA3\xB0\xE5\r\n\r\nend");

    // Channel 2 starts disabled and empty; channel 1 comes back line by line.
    EXPECT_TRUE(form->rbFlowChDisable->isChecked());
    EXPECT_EQ(form->MemoFlowUp->toPlainText(), "");
    ClickTab(form->tbcFlow, 0);
    // The stored \r\n has to come back as one line break: two blocks, {"t": and 1}.
    EXPECT_EQ(form->MemoFlowUp->document()->blockCount(), 2);
    EXPECT_EQ(form->MemoFlowDown->toPlainText(), QStringLiteral("模板\n\nend"));
}

TEST_F(FlowPageTest, DisabledChannelHidesTheMemosAndStillCapturesThem)
{
    form->rbFlowChEnable->click();
    form->MemoFlowUp->setPlainText("up");
    form->rbFlowChDisable->click();
    EXPECT_FALSE(Shown(form->pnlFlowEnable, form->ts4));
    EXPECT_EQ(form->MemoFlowUp->toPlainText(), "up");
    // Index 6 is the last of the seven channels.
    form->tbcFlow->SetTabIndex(6);
    EXPECT_EQ(DataFlow[0].Enable, 0);
    // Hiding the panel neither clears the memos nor keeps them out of the capture.
    EXPECT_EQ(DataFlow[0].Up, "up");
}

class TaskPageTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        OpenPage(form->TabSheet1);
        // The rows sit in PanelAutoTask, which stays hidden while the port's task is disabled, so
        // no row could be seen or clicked without this.
        form->RadioButtonAutoTaskComEnable->click();
    }

    // Rows are numbered from 1, but the control names are shifted: row 1 is Panel2, Edit2 and
    // Button3, row 24 is Panel25, Edit25 and Button26. In the record row n is Cmds[n - 1].
    QWidget* Row(int n) const { return Find<QWidget>(("Panel" + std::to_string(n + 1)).c_str()); }
    QLineEdit* RowEdit(int n) const { return Find<QLineEdit>(("Edit" + std::to_string(n + 1)).c_str()); }
    QPushButton* RowDelete(int n) const { return Find<QPushButton>(("Button" + std::to_string(n + 2)).c_str()); }

    // Adds rows with the add button and types the texts into them.
    void AddRows(const std::vector<QString>& texts)
    {
        for (const QString& text : texts) {
            QTest::mouseClick(form->ButtonAutoTaskAdd, Qt::LeftButton);
            // The click has already raised CmdCount, so it is the number of the new row. The text
            // goes into the edit alone and is not in the record yet.
            const int n = Task().CmdCount;
            RowEdit(n)->insert(text);
        }
    }

    void Delete(int n)
    {
        // With many rows the button may be scrolled out of view, where a mouse click would miss
        // it.
        form->ScrollBox1->ensureWidgetVisible(RowDelete(n));
        QTest::mouseClick(RowDelete(n), Qt::LeftButton);
    }

    // Follows the current tab, so after a tab change the helpers work on the other port's record.
    const AUTOTASK& Task() const { return AutoTask[static_cast<std::size_t>(form->tbcAutoTaskCom->TabIndex())]; }

    // The texts of the rows a user sees; checks that exactly the first CmdCount rows are shown.
    std::vector<QString> ShownRows() const
    {
        std::vector<QString> texts;
        for (int n = 1; n <= kMaxTaskCmds; ++n) {
            const bool shown = Shown(Row(n), form->TabSheet1);
            // EXPECT rather than ASSERT, since ASSERT returns without a value and cannot be used
            // in a function that returns one.
            EXPECT_EQ(shown, n <= Task().CmdCount) << "row " << n;
            if (shown)
                texts.push_back(RowEdit(n)->text());
        }
        return texts;
    }
};

TEST_F(TaskPageTest, RowsAreNamedAndWiredInOrder)
{
    EXPECT_EQ(form->ButtonAutoTaskAdd->text(), " 添加执行指令");
    for (int n = 1; n <= kMaxTaskCmds; ++n) {
        ASSERT_NE(Row(n), nullptr) << n;
        EXPECT_TRUE(Row(n)->isAncestorOf(RowEdit(n))) << n;
        EXPECT_TRUE(Row(n)->isAncestorOf(RowDelete(n))) << n;
        EXPECT_EQ(Row(n)->findChild<QLabel*>()->text(), QStringLiteral("CMD%1").arg(n));
        EXPECT_EQ(RowDelete(n)->text(), "X");
        EXPECT_TRUE(form->ScrollBox1->widget()->isAncestorOf(Row(n)));
    }
    EXPECT_EQ(ShownRows(), std::vector<QString>{});
}

TEST_F(TaskPageTest, DeletingARowMovesTheRowsBelowUp)
{
    const std::vector<QString> seven = {"r1", "r2", "r3", "r4", "r5", "r6", "r7"};
    // Covers a row in the middle, the last one, the last but one and the first, where the number
    // of rows to move up differs.
    const struct {
        int deleted;
        std::vector<QString> left;
    } cases[] = {
        {2, {"r1", "r3", "r4", "r5", "r6", "r7"}},
        {7, {"r1", "r2", "r3", "r4", "r5", "r6"}},
        {6, {"r1", "r2", "r3", "r4", "r5", "r7"}},
        {1, {"r2", "r3", "r4", "r5", "r6", "r7"}},
    };
    for (const auto& c : cases) {
        // Replacing the record does not touch the screen, so ShowTaskTab reloads the controls. The
        // empty record is also disabled, which is why enabling is clicked again.
        AutoTask[0] = {};
        form->ShowTaskTab();
        form->RadioButtonAutoTaskComEnable->click();
        AddRows(seven);  // typed only, not captured yet: the delete captures first
        Delete(c.deleted);
        EXPECT_EQ(AutoTask[0].CmdCount, 6) << c.deleted;
        EXPECT_EQ(ShownRows(), c.left) << c.deleted;
        for (int i = 0; i < kMaxTaskCmds; ++i) {
            // Deleting row 2 of seven moves r3 to slot 1 and r7 to slot 5; slot 6, where r7 stood,
            // must be empty like the slots after it.
            const std::string expected = i < 6 ? c.left[static_cast<std::size_t>(i)].toStdString() : std::string();
            EXPECT_EQ(AutoTask[0].Cmds[static_cast<std::size_t>(i)], expected) << c.deleted << " slot " << i;
        }
    }
}

TEST_F(TaskPageTest, AddingAfterADeleteShowsAnEmptyRow)
{
    AddRows({"a", "b", "c"});
    Delete(3);
    EXPECT_EQ(ShownRows(), (std::vector<QString>{"a", "b"}));
    // Row 3 comes back into view with the same edit that held "c", so it has to be emptied.
    QTest::mouseClick(form->ButtonAutoTaskAdd, Qt::LeftButton);
    EXPECT_EQ(ShownRows(), (std::vector<QString>{"a", "b", ""}));

    // Row 1 is deleted each time because the rows below move up: first "a" goes, then "b", then
    // the empty row.
    Delete(1);
    Delete(1);
    Delete(1);
    EXPECT_EQ(AutoTask[0].CmdCount, 0);
    EXPECT_EQ(ShownRows(), std::vector<QString>{});
    // Forces one more capture, to show that no text left in a hidden row gets back into the
    // record.
    form->tbcAutoTaskCom->SetTabIndex(1);
    EXPECT_EQ(AutoTask[0].Cmds[0], "");
}

TEST_F(TaskPageTest, TheTwentyFifthCommandIsRefused)
{
    for (int i = 0; i < kMaxTaskCmds; ++i)
        QTest::mouseClick(form->ButtonAutoTaskAdd, Qt::LeftButton);
    EXPECT_TRUE(prompter.boxes.empty());
    // Typed but not captured; the refused click below must not lose it.
    RowEdit(24)->setText("last");

    QTest::mouseClick(form->ButtonAutoTaskAdd, Qt::LeftButton);
    // ASSERT, because the lines below read boxes[0].
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].caption, "提示");
    EXPECT_EQ(prompter.boxes[0].text, "最多只能添加24条命令！");
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Information);
    EXPECT_FALSE(prompter.boxes[0].okCancel);
    EXPECT_EQ(AutoTask[0].CmdCount, 24);
    EXPECT_EQ(ShownRows().size(), 24u);
    EXPECT_EQ(RowEdit(24)->text(), "last");

    // The rows do not all fit: the box scrolls.
    EXPECT_TRUE(QTest::qWaitFor([this] { return form->ScrollBox1->verticalScrollBar()->maximum() > 0; }));
}

TEST_F(TaskPageTest, EachPortKeepsItsOwnTask)
{
    Type(form->EditAutotaskDelay, "500");
    // The second text is given as UTF-8 bytes, as QString expects; the record must hold the same
    // two characters as GBK, four bytes instead of six.
    AddRows({"AT+A", "\xE6\x8C\x87\xE4\xBB\xA4"});  // "指令"

    ClickTab(form->tbcAutoTaskCom, 1);
    EXPECT_EQ(AutoTask[0].Enable, 1);
    EXPECT_EQ(AutoTask[0].Delay, "500");
    EXPECT_EQ(AutoTask[0].CmdCount, 2);
    EXPECT_EQ(AutoTask[0].Cmds[1], "\xD6\xB8\xC1\xEE");
    // Port 2: disabled, no wait time, no rows.
    EXPECT_TRUE(form->RadioButtonAutoTaskComDisable->isChecked());
    EXPECT_FALSE(Shown(form->PanelAutoTask, form->TabSheet1));
    // The wait time is emptied for a port without one, so port 1's 500 is not carried over to port
    // 2.
    EXPECT_EQ(form->EditAutotaskDelay->text(), "");
    EXPECT_EQ(AutoTask[1].CmdCount, 0);
    EXPECT_EQ(ShownRows(), std::vector<QString>{});

    ClickTab(form->tbcAutoTaskCom, 0);
    EXPECT_TRUE(Shown(form->PanelAutoTask, form->TabSheet1));
    EXPECT_EQ(form->EditAutotaskDelay->text(), "500");
    EXPECT_EQ(ShownRows(), (std::vector<QString>{"AT+A", QStringLiteral("指令")}));
}

}  // namespace

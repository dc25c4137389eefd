// Quick commands kept between runs in the settings, and carried as a file.
#include "window_fixture.h"

#include "editor/tools/tool_wiring.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/tools/quick_commands.h"

#include <QCheckBox>
#include <QFile>
#include <QListWidget>
#include <QSettings>
#include <QTemporaryDir>

namespace {

// Tests the quick-command panel of a real window against a settings file in a temporary directory.
// SetUp installs that store before the base fixture's SetUp runs, so the window works with the
// test's file from the start. Reopen replaces the window, so what the panel shows afterwards has
// come from the store and not from widgets. The other tests pass lists through JSON files and
// check the message boxes recorded by the prompter.
class QuickCommandsTest : public WindowFixture {
protected:
    // The window keeps its settings in the test's own file, never the user's.
    void SetUp() override
    {
        settings = std::make_unique<QSettings>(dir.filePath("kx9config.ini"), QSettings::IniFormat);
        SetSettingsStore(settings.get());
        WindowFixture::SetUp();
    }

    QuickCommandPanel& Quick() const { return *form->tools->quick; }
    void Reopen()
    {
        // Reset first: assigning make_unique alone would construct the new window while the old
        // one still lived.
        form.reset();
        form = std::make_unique<TMainForm>();
    }
    // Declared before settings, so it is destroyed after it: QSettings may still write its file
    // when it goes.
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    const QList<QuickCommand> list = {
        {"IMEI", "rrpc,getimei", false, LineEnd::CrLf},
        {QStringLiteral("读寄存器"), "01 03 00 00 00 0A", true, LineEnd::None},
    };
};

TEST_F(QuickCommandsTest, TheListAndTheClickChoiceOutliveTheWindowInTheTestsOwnSettings)
{
    EXPECT_TRUE(Quick().Commands().isEmpty());
    Quick().SetCommands(list);
    Quick().CheckBoxQuickSingleClick->setChecked(true);
    Reopen();
    EXPECT_EQ(Quick().Commands(), list);
    ASSERT_EQ(Quick().ListQuickCommands->count(), 2);
    EXPECT_EQ(Quick().ListQuickCommands->item(1)->text(), QStringLiteral("读寄存器"));
    EXPECT_TRUE(Quick().ListQuickCommands->item(1)->toolTip().contains("HEX"));
    EXPECT_TRUE(Quick().CheckBoxQuickSingleClick->isChecked());
    // Kept in the store the program set up.
    settings->sync();
    EXPECT_TRUE(QFile::exists(settings->fileName()));

    // Deleting and moving are kept too.
    Quick().ListQuickCommands->setCurrentRow(1);
    // Row 1 moves up, giving list[1], list[0]; row 1 is then list[0], which the deletion removes.
    Quick().MoveCurrent(-1);
    Quick().ListQuickCommands->setCurrentRow(1);
    Quick().ButtonQuickDeleteClick();
    Reopen();
    EXPECT_EQ(Quick().Commands(), QList<QuickCommand>{list[1]});
}

TEST_F(QuickCommandsTest, AnExportedListImportsIntoAnotherWithoutDoubles)
{
    Quick().SetCommands(list);
    const QString file = dir.filePath("quick.json");
    ASSERT_TRUE(Quick().ExportFile(file));
    Quick().SetCommands({list[1], {"VER", "rrpc,getver", false, LineEnd::CrLf}});
    ASSERT_TRUE(Quick().ImportFile(file));
    // The entry already present keeps its place and the new one goes to the end: one imported, one
    // counted as a double.
    EXPECT_EQ(Quick().Commands(),
              (QList<QuickCommand>{list[1], {"VER", "rrpc,getver", false, LineEnd::CrLf}, list[0]}));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, "已从 quick.json 导入 1 条快捷指令。1 条已在列表中，未重复添加。");
    EXPECT_EQ(prompter.boxes[0].caption, "提示");

    // Through the buttons and their dialogs as well.
    SetFileDialogRunner([&](QFileDialog&) { return file; });
    Quick().SetCommands({});
    Quick().ButtonQuickImportClick();
    // The runner holds the local file name by reference, so it must not outlast this test.
    SetFileDialogRunner(nullptr);
    EXPECT_EQ(Quick().Commands(), list);
}

TEST_F(QuickCommandsTest, AFileThatIsNoListChangesNothing)
{
    Quick().SetCommands(list);
    const QString file = dir.filePath("other.json");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The third line closes the object at column 27; the second brace, at column 28, stands where
    // a comma or ] is needed.
    out.write("{\"format\": \"kx9config quick commands\",\n \"version\": 1,\n \"commands\": [{\"text\": \"x\"}}\n");
    out.close();
    EXPECT_FALSE(Quick().ImportFile(file));
    EXPECT_FALSE(Quick().ImportFile(dir.filePath("missing.json")));
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[0].text,
              "无法导入快捷指令文件 other.json：不是有效的 JSON：第 3 行第 28 列，列表没有正确结束（缺少逗号或 ]）");
    EXPECT_EQ(prompter.boxes[0].caption, "错误");
    EXPECT_TRUE(prompter.boxes[1].text.startsWith("无法读取快捷指令文件 missing.json："))
        << prompter.boxes[1].text.toStdString();
    EXPECT_EQ(Quick().Commands(), list);
}

}  // namespace

// Every box, caption and hint the window shows, each text written out here as the tool has always
// shown it and compared with what the window showed: a typo in the code's own text fails here.
#include "window_fixture.h"

#include "editor/widgets/file_dialogs.h"
#include "link/link_state.h"
#include "link/serial_component.h"
#include "tests/link/device_documents.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>

#include <functional>
#include <vector>

namespace {

// Takes whatever is written and never emits an answer, so a command sent to it stays unanswered.
// That is enough for tests that look at what the window shows.
class SilentUnit : public VirtualPort {
public:
    void open() override {}
    void close() override {}
    void write(const QByteArray&) override {}
};

// The confirmation that comes first in three of the cases below. The two literals join into one
// string, with no line break in the text.
const char* const kWarning =
    "模块上电、按重启键重启、写入配置和恢复出厂设置四种操作后，30S内切勿对模块进行任何读写操作!!，"
    "按“确定”继续操作，按“取消”终止操作";

// The expected form of a ScriptedPrompter::Box, with plain UTF-8 strings so that the table can be
// written as literals. The comparison converts them.
struct ShownBox {
    const char* caption;
    const char* text;
    Prompter::Icon icon;
    bool okCancel;
};

class ShownTextsTest : public WindowFixture {
protected:
    // Registered once for the whole suite, because the big test below runs SetUp and TearDown
    // again for each case.
    static void SetUpTestSuite()
    {
        TYbCommDevice::RegisterVirtualPort("TEXTS1", "Silent unit", [] { return std::make_unique<SilentUnit>(); });
    }
    static void TearDownTestSuite() { TYbCommDevice::RegisterVirtualPort("TEXTS1", "Silent unit", nullptr); }
    void TearDown() override
    {
        WindowFixture::TearDown();
        // The runner is global and outlasts the window, so the one that the import case installs
        // is taken out here, between cases as well as at the end.
        SetFileDialogRunner(nullptr);
    }

    void OpenPort()
    {
        form->YbCommDevice1->SetPortParams("TEXTS1,115200,N,8,1");
        form->YbCommDevice1->SetActive(true);
        // A failed ASSERT leaves this helper alone; the calling test goes on.
        ASSERT_TRUE(form->YbCommDevice1->Active());
    }
    // Picks a baud of the device-port page as a user does: the list's change handler runs.
    void PickDeviceBaud(const char* baud)
    {
        OpenPage(form->ts2);
        ASSERT_TRUE(form->ComboBoxSetComPort->SelectText(QString::fromUtf8(baud)));
        form->ComboBoxSetComPortChange();
    }
    QTemporaryDir dir;
};

TEST_F(ShownTextsTest, EveryBoxShowsItsCaptionAndTextAsTheToolAlwaysHas)
{
    const struct Case {
        const char* what;
        std::function<void()> act;
        // The answers are used up in the order in which boxes appear; once they run out, a box is
        // answered OK. An empty list therefore accepts everything.
        std::vector<Prompter::Answer> answers;
        std::vector<ShownBox> boxes;
    } cases[] = {
        {"a command while the unit is busy",
         [this] {
             // The countdown is global, so it is set by hand to make the unit busy and put back to
             // 0 straight after the click.
             BusyCountdown = 10;
             QTest::mouseClick(form->ButtonReadVer, Qt::LeftButton);
             BusyCountdown = 0;
         },
         {},
         {{"错误", "模块繁忙，请稍后再操作！", Prompter::Error, false}}},
        {"a command with the port closed",
         [this] { QTest::mouseClick(form->ButtonReadConfig, Qt::LeftButton); },
         {},
         {{"警告！", kWarning, Prompter::Warning, true}, {"错误", "请先打开串口！", Prompter::Error, false}}},
        {"switching device port 1 off",
         [this] {
             OpenPage(form->ts2);
             QTest::mouseClick(form->rbSetComDisable, Qt::LeftButton);
         },
         {Prompter::Cancel},
         {{"警告！",
           "不启动该串口，可能会造成无法再次设置模块参数！！请务必确认！！点击“确定”按键可以切换，点击“取消”按键，"
           "不进行切换操作！！",
           Prompter::Warning, true}}},
        {"a slow baud under the frame time-out",
         [this] {
             // 80 is under the 200 that the box names as the minimum for this baud, so picking it
             // brings up the message.
             form->EditComTimeout->setText("80");
             PickDeviceBaud("1200");
         },
         {},
         {{"提示", "当前波特率串口分帧超时最小为200mS", Prompter::Information, false}}},
        {"a write at 4800 baud with a time-out of 60",
         [this] {
             OpenPort();
             // 1000 keeps the choice of 4800 baud from showing a box of its own. The time-out
             // drops to 60 afterwards, below both limits that the write reports, 80 and 150, so
             // two messages follow the warning.
             form->EditComTimeout->setText("1000");
             PickDeviceBaud("4800");
             form->EditComTimeout->setText("60");
             form->CheckBoxVerifyWrite->setChecked(false);
             QTest::mouseClick(form->ButtonWriteConfig, Qt::LeftButton);
         },
         {},
         {{"警告！", kWarning, Prompter::Warning, true},
          {"提示", "当前波特率串口分帧超时最小为80mS", Prompter::Information, false},
          {"提示", "当前波特率串口分帧超时最小为150mS", Prompter::Information, false}}},
        {"a write with device port 1 off",
         [this] {
             OpenPort();
             OpenPage(form->ts2);
             QTest::mouseClick(form->rbSetComDisable, Qt::LeftButton);  // the box answers OK
             // This clears the record but not the answers. The first OK went to the box for
             // switching off; the write then uses the second OK for the warning and Cancel for the
             // question about port 1.
             prompter.boxes.clear();
             QTest::mouseClick(form->ButtonWriteConfig, Qt::LeftButton);
         },
         {Prompter::Ok, Prompter::Ok, Prompter::Cancel},
         {{"警告！", kWarning, Prompter::Warning, true},
          {"警告！",
           "当前未启用串口1，写入配置可能会导致无法再次设置模块参数！！请务必确认！！，按“确定”写入配置，按“取消”终止写入",
           Prompter::Warning, true}}},
        {"a twenty-fifth task command",
         [this] {
             OpenPage(form->TabSheet1);
             QTest::mouseClick(form->RadioButtonAutoTaskComEnable, Qt::LeftButton);
             // The first 24 clicks add a command without a box, and the 25th brings up the single
             // box expected here.
             for (int i = 0; i < 25; ++i)
                 QTest::mouseClick(form->ButtonAutoTaskAdd, Qt::LeftButton);
         },
         {},
         {{"提示", "最多只能添加24条命令！", Prompter::Information, false}}},
        {"an imported number that is none",
         [this] {
             std::string text = "config,writeconfig," + testdocs::kStartup;
             // The text searched for is 10 characters long, quotes and colon included, so the
             // whole of it is replaced and the number becomes "1x". If it were missing, replace()
             // would throw instead of leaving the document unchanged.
             text.replace(text.find("\"passon\":1"), 10, "\"passon\":1x");
             const QString path = dir.filePath("bad.txt");
             QFile file(path);
             ASSERT_TRUE(file.open(QIODevice::WriteOnly));
             file.write(text.data(), qint64(text.size()));
             file.close();
             // The runner takes the dialog's place and returns the file at once. It holds its own
             // copy of the path because it is still installed after this function returns.
             SetFileDialogRunner([path](QFileDialog&) { return path; });
             QTest::mouseClick(form->ButtonImport, Qt::LeftButton);
         },
         {},
         {{"Qelvar KX9-LA&LB参数设置软件V1.2", "'1x' is not a valid integer value", Prompter::Error, false}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case gets a new window, so edits, an open port or chosen options do not carry over.
        // The first pass also replaces the window that the test framework had set up.
        TearDown();
        SetUp();
        prompter.boxes.clear();
        // assign() also drops answers that the case before did not use.
        prompter.answers.assign(c.answers.begin(), c.answers.end());
        c.act();
        // The count has to match before the loop reads prompter.boxes[i], so a wrong count ends
        // the whole test, with the case named by the trace.
        ASSERT_EQ(prompter.boxes.size(), c.boxes.size());
        for (std::size_t i = 0; i < c.boxes.size(); ++i) {
            const ScriptedPrompter::Box& shown = prompter.boxes[i];
            EXPECT_EQ(shown.caption, QString::fromUtf8(c.boxes[i].caption)) << i;
            EXPECT_EQ(shown.text, QString::fromUtf8(c.boxes[i].text)) << i;
            EXPECT_EQ(shown.icon, c.boxes[i].icon) << i;
            EXPECT_EQ(shown.okCancel, c.boxes[i].okCancel) << i;
        }
    }
}

TEST_F(ShownTextsTest, TheWindowsCaptionTheOpenButtonTheBusyLabelAndTheHint)
{
    // The comparison is exact, down to the two spaces before the number at the end.
    EXPECT_EQ(form->windowTitle(), "Qelvar KX9-LA&LB参数设置软件V1.2  20201022");
    EXPECT_EQ(form->ButtonOpen->text(), "打开串口");
    OpenPort();
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->ButtonOpen->text() == "关闭串口"; }, 5000));

    QTest::mouseClick(form->ButtonReadVer, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return form->LabelReaet->isVisible(); }, 5000));
    // The number is part of the compared text, so the label is read as soon as it becomes visible.
    EXPECT_EQ(form->LabelReaet->text(), "模块正在通讯5S");

    const QList<QLabel*> labels = form->TabSheet1->findChildren<QLabel*>();
    EXPECT_TRUE(
        std::any_of(labels.begin(), labels.end(), [](const QLabel* l) { return l->text() == "单位mS，范围1-10000"; }));
    // The space at the start belongs to the caption.
    EXPECT_EQ(form->ButtonAutoTaskAdd->text(), " 添加执行指令");
}

}  // namespace

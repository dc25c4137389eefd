// All pages together: the refresh after a read, and the document that the pages compose.
#include "document/document.h"
#include "page_driver.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>

#include <string>

namespace {

using RefreshTest = WindowFixture;

// Checks both directions between the global model and the pages: RefreshPages fills the controls
// from the model, and BuildWriteConfigCommand composes a document from what the pages hold. The
// tests set model values or read a document, refresh, and look at the controls, or they work the
// controls and compare the composed text. Tabs matter throughout, because one set of controls
// serves several channels or tasks and shows the selected one.
TEST_F(RefreshTest, ShowsTheModelOnEveryPageForItsSelectedTab)
{
    // Selected tabs other than the first, and edits that were never captured.
    form->tbcNet->SetTabIndex(2);
    form->tbcFlow->SetTabIndex(1);
    form->tbcAutoTaskCom->SetTabIndex(1);
    // These two texts must lose to the model's "7" and "read.example"; a refresh that captured the
    // pages first would keep them.
    form->EditVer->setText("9");
    form->EditNetChMQTTAddr->setText("typed.example");

    BasicPar.Ver = "7";
    ComPar[0] = {1, 0, 1, "115200", "7", "pio3"};
    NetPar[2].Enable = 1;
    NetPar[2].Type = 1;
    NetPar[2].Mqtt.Addr = "read.example";
    // The model separates lines with CR LF, while toPlainText gives a single LF between
    // paragraphs, hence "a\nb" below.
    DataFlow[1] = {1, "a\r\nb", "c"};
    AutoTask[1].Enable = 1;
    AutoTask[1].CmdCount = 3;
    AutoTask[1].Delay = "250";
    AutoTask[1].Cmds[0] = "x";
    AutoTask[1].Cmds[1] = "y";
    AutoTask[1].Cmds[2] = "z";

    form->RefreshPages();

    EXPECT_EQ(form->EditVer->text(), "7");
    EXPECT_EQ(form->ComboBoxSetComPort->Text(), "115200");
    EXPECT_EQ(form->ComboBoxSetCom485D->Text(), "pio3");

    EXPECT_EQ(form->tbcNet->TabIndex(), 2);
    EXPECT_TRUE(form->rbNetChEnable->isChecked());
    EXPECT_TRUE(Shown(form->pnlNetChMQTT, form->ts3));
    EXPECT_EQ(form->EditNetChMQTTAddr->text(), "read.example");

    EXPECT_EQ(form->tbcFlow->TabIndex(), 1);
    EXPECT_TRUE(Shown(form->pnlFlowEnable, form->ts4));
    EXPECT_EQ(form->MemoFlowUp->toPlainText(), "a\nb");

    EXPECT_EQ(form->tbcAutoTaskCom->TabIndex(), 1);
    EXPECT_TRUE(form->RadioButtonAutoTaskComEnable->isChecked());
    EXPECT_TRUE(Shown(form->PanelAutoTask, form->TabSheet1));
    EXPECT_EQ(form->EditAutotaskDelay->text(), "250");
    // One row more than there are commands: with CmdCount 3 the first three rows show and the
    // fourth must stay hidden.
    const QWidget* rows[] = {form->Panel2, form->Panel3, form->Panel4, form->Panel5};
    const QLineEdit* edits[] = {form->Edit2, form->Edit3, form->Edit4};
    for (int n = 0; n < 3; ++n) {
        EXPECT_TRUE(Shown(rows[n], form->TabSheet1)) << n;
        EXPECT_EQ(edits[n]->text().toStdString(), AutoTask[1].Cmds[static_cast<std::size_t>(n)]);
    }
    EXPECT_FALSE(Shown(rows[3], form->TabSheet1));
}

TEST_F(RefreshTest, PortOneSwitchedOffByAReadAsksAndCancelKeepsItOn)
{
    // Enable is 0 here, so the refresh would switch port one off; the prepared Cancel answers the
    // question it raises.
    ComPar[0] = {0, 2, 0, "9600", "8", ""};
    prompter.answers = {Prompter::Cancel};
    form->RefreshPages();
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].caption, "警告！");
    EXPECT_TRUE(form->rbSetComEnable->isChecked());
    // The capture writes the page back to the model, so the kept choice turns Enable from 0 into
    // 1.
    form->CapturePortTab();
    EXPECT_EQ(ComPar[0].Enable, 1);
}

// A configuration with every channel kind, templates and tasks in use.
Configuration FullConfiguration()
{
    Configuration c;
    // The quote inside reg"1 makes the round trip depend on escaping when composing and unescaping
    // when reading.
    c.BasicPar = {0, 1, 1, 1, "3", "1000", "100", "20", "reg\"1", 1};
    c.ComPar[0] = {1, 1, 1, "115200", "8", "pio7"};
    c.ComPar[1] = {1, 0, 0, "2400", "7", "disable"};
    c.NetPar[0].Socket = {1, 1, "tcp", "hb", "60", "s.example", "9000", "10", "5", "30"};
    c.NetPar[1].Type = 1;
    c.NetPar[1].Mqtt = {1,      2,   1,    1,      1,    "120", "600",     "m.example",
                        "1883", "u", "pw", "down", "up", "id",  "tcp_ssl", "will"};
    c.NetPar[2].Type = 2;
    c.NetPar[2].Http = {1, 1, 2, "post", "http://h.example/", "15", "a:b", "X-A", 1, 0, 1};
    c.NetPar[3].Type = 3;
    c.NetPar[3].Ali = {2, 1, 1, 2, 1, "60", "900", "cn-hangzhou", "pk", "ds", "dn", "g", "s"};
    for (int i = 4; i < 7; ++i) {
        c.NetPar[static_cast<std::size_t>(i)].Type = 4;
        // Channels 4, 5 and 6 get protocols 0, 1 and 2, and below each has just one block filled:
        // Dtu, Mqtt and Modbus in that order.
        c.NetPar[static_cast<std::size_t>(i)].OneNet.Prot = static_cast<Byte>(i - 4);
    }
    c.NetPar[4].OneNet.Dtu = {1, "h", "120", "d.example", "1811", "sn", "id", "sc"};
    c.NetPar[5].OneNet.Mqtt = {2, 1, 1, 1, 1, "90", "100", "q.example", "1812", "sn2", "id2"};
    c.NetPar[6].OneNet.Modbus = {1, "70", "key", "pid"};
    for (auto& ch : c.NetPar)
        ch.Enable = 1;
    // Each text carries its index, such as "up0" and "down0", so a flow shown or captured under
    // the wrong tab changes the document. The line break also has to survive the edit's own
    // paragraph form.
    for (std::size_t i = 0; i < c.DataFlow.size(); ++i)
        c.DataFlow[i] = {1, "up" + std::to_string(i) + "\r\nline", "down" + std::to_string(i)};
    // The second number is the command count and has to agree with the list: 2 for AT+A and AT+B,
    // 1 for AT+C below.
    c.AutoTask[0] = {1, 2, "100", {"AT+A", "AT+B"}};
    c.AutoTask[1] = {1, 1, "200", {"AT+C"}};
    return c;
}

TEST_F(RefreshTest, ADocumentReadAndShownComposesBackUnchanged)
{
    // The reference is composed from the structure itself, so the comparison at the end covers
    // reading, showing and capturing without a literal document to maintain.
    const std::string document = ComposeWriteConfigCommand(FullConfiguration());
    ReadConfigDocument(document);
    form->RefreshPages();
    EXPECT_TRUE(prompter.boxes.empty());

    // Every tab of every page passes through its show and its capture.
    form->tbcCom->SetTabIndex(1);
    form->tbcCom->SetTabIndex(0);
    // Channel 0 comes last so that channel 6 is left again as well.
    for (int c : {1, 2, 3, 4, 5, 6, 0}) {
        form->tbcNet->SetTabIndex(c);
        form->tbcFlow->SetTabIndex(c);
    }
    form->tbcAutoTaskCom->SetTabIndex(1);
    form->tbcAutoTaskCom->SetTabIndex(0);
    EXPECT_EQ(form->BuildWriteConfigCommand(), document);
}

TEST_F(RefreshTest, PagesFilledByHandComposeTheExpectedDocument)
{
    OpenPage(form->ts3);
    // The tab has to be selected first, since the radio button and the kind list act on the
    // channel shown. Later edits go to that same channel until the next call.
    const auto enableChannel = [this](int c, const char* kind) {
        form->tbcNet->SetTabIndex(c);
        form->rbNetChEnable->click();
        Pick(form->ComboBoxNetChType, kind);
    };
    enableChannel(0, "SOCKET");
    Type(form->EditNetChSOCKETAddr, "s.example");
    Type(form->EditNetChSOCKETPort, "9000");
    // This choice appears as the number 2 after the port in the first "conf" entry, and the SSL
    // choice as its closing "ssl".
    Pick(form->ComboBoxNetChSOCKETCom, "2");
    Pick(form->ComboBoxNetChSOCKETSSL, "启用");
    enableChannel(1, "MQTT");
    Type(form->EditNetChMQTTAddr, "m.example");
    Pick(form->ComboBoxNetChMQTTAddIMEI, "否");
    enableChannel(2, "HTTP");
    Type(form->EditNetChHTTPUrl, "http://h.example/");
    Pick(form->ComboBoxNetChHTTPType, "json");
    form->CheckBoxNetChHTTPbody->click();
    enableChannel(3, "阿里云");
    Pick(form->ComboBoxNetChALIRegType, "一型一密");
    Type(form->EditNetChALIProductKey, "pk");
    Type(form->EditNetChALIAccessSecr, "ps");
    enableChannel(4, "ONENET");
    // Typing an empty text only clears the edit, so the address is composed as "" while the
    // untouched port stays "1811".
    Type(form->EditOnenetDtuAddr, "");
    Type(form->EditOnenetDtuSN, "sn");
    enableChannel(5, "ONENET");
    Pick(form->ComboBoxNetChOneNETProt, "MQTT");
    Type(form->EditOnenetMqttAddr, "");
    Pick(form->ComboBoxOnenetMqttDataform, "4");
    enableChannel(6, "ONENET");
    Pick(form->ComboBoxNetChOneNETProt, "MODBUS");
    Type(form->EditOnenetModbusAPIKey, "k");

    OpenPage(form->ts4);
    form->rbFlowChEnable->click();
    QTest::keyClicks(form->MemoFlowUp, "a");
    QTest::keyClick(form->MemoFlowUp, Qt::Key_Return);
    QTest::keyClicks(form->MemoFlowUp, "b");
    QTest::keyClicks(form->MemoFlowDown, "c");
    form->tbcFlow->SetTabIndex(2);
    // Flow channel 2 is never enabled, so its text stays out: the third "upprot" entry is expected
    // to be empty.
    QTest::keyClicks(form->MemoFlowUp, "not sent while disabled");

    OpenPage(form->TabSheet1);
    form->RadioButtonAutoTaskComEnable->click();
    Type(form->EditAutotaskDelay, "100");
    // Each click brings up the next command row, so it has to come before the typing into that
    // row's edit.
    QTest::mouseClick(form->ButtonAutoTaskAdd, Qt::LeftButton);
    QTest::keyClicks(form->Edit2, "AT+A");
    QTest::mouseClick(form->ButtonAutoTaskAdd, Qt::LeftButton);
    QTest::keyClicks(form->Edit3, "AT+B");

    // Values not touched above are the pages' own defaults, such as 9600, 8, 2 for port one. The
    // Return typed between a and b becomes CR LF, and the port and task left disabled give empty
    // lists.
    const std::string expected =
        "config,writeconfig,{\"fota\":0,\"uartReadTime\":80,\"flow\":\"0\",\"param_ver\":\"1\",\"pwrmod\":\"normal\","
        "\"password\":\"\",\"netReadTime\":0,\"passon\":1,\"nolog\":\"0\",\"plate\":0,\"reg\":\"\",\"convert\":0,"
        "\"uconf\":[[1,\"9600\",8,2,0,\"\"],[]],"
        "\"conf\":["
        "[\"tcp\",\"0\",\"0\",\"s.example\",\"9000\",2,\"\",\"\",\"\",\"ssl\"],"
        "[\"mqtt\",\"300\",\"1800\",\"m.example\",\"\",\"\",\"\",0,\"\",\"\",0,0,1,\"\",\"1\",\"tcp\",\"\"],"
        "[\"http\",1,\"get\",\"http://h.example/\",\"30\",0,2,\"\",\"\",0,0,1],"
        "[\"aliyun\",\"otok\",\"300\",\"1800\",\"cn-shanghai\",\"pk\",\"ps\",\"basic\",0,0,1,\"\",\"\"],"
        "[\"onenet\",\"DTU\",\"\",\"300\",\"\",\"1811\",\"sn\",\"\",\"\",1],"
        "[\"onenet\",\"MQTT\",\"300\",\"\",\"\",\"1811\",\"\",\"\",4,0,0,0,1],"
        "[\"onenet\",\"MODBUS\",\"300\",\"k\",\"\",1]],"
        "\"preset\":{\"number\":\"\",\"delay\":\"\",\"smsword\":\"\"},\"apn\":[\"\",\"\",\"\"],"
        "\"cmds\":[[\"100\",\"AT+A\",\"AT+B\"],[]],\"pins\":[],\"gps\":{\"pio\":[],\"fun\":[]},"
        "\"upprot\":[\"a\r\nb\",\"\",\"\",\"\",\"\",\"\",\"\"],\"dwprot\":[\"c\",\"\",\"\",\"\",\"\",\"\",\"\"],"
        "\"warn\":{\"adc0\":[],\"adc1\":[],\"vbatt\":[],\"gpio\":[]}}";
    EXPECT_EQ(form->BuildWriteConfigCommand(), expected);
}

}  // namespace

namespace {

// A value longer than its edit is shown from its start after a read, not from its end: the
// commands of the task page, an address, the registration text, a list kept by its text.
TEST_F(RefreshTest, LongValuesAreShownFromTheirStart)
{
    // 317 characters with a different start and end, so it cannot fit in an edit and the end in
    // view can be told from the start.
    const std::string value = "START-" + std::string(300, 'x') + "-0123456789";
    BasicPar.Reg = value;
    ComPar[0].Port = value;
    NetPar[0].Enable = 1;
    NetPar[0].Type = 0;
    NetPar[0].Socket.Addr = value;
    NetPar[0].Socket.Hart = value;
    AutoTask[0].Enable = 1;
    // All 24 rows are needed, because each one is looked at on its open page below.
    AutoTask[0].CmdCount = 24;
    AutoTask[0].Delay = value;
    for (std::string& command : AutoTask[0].Cmds)
        command = value;
    form->RefreshPages();

    // The page is kept beside the edit because it must be opened before the edit's geometry is
    // asked for.
    struct Shown {
        QWidget* page;
        QLineEdit* edit;
    };
    std::vector<Shown> edits = {
        {form->ts1, form->EditReg},
        {form->ts2, form->ComboBoxSetComPort->lineEdit()},
        {form->ts3, form->EditNetChSOCKETAddr},
        {form->ts3, form->EditNetChSOCKETHart},
        {form->TabSheet1, form->EditAutotaskDelay},
    };
    // The name filter takes the command rows' edits and leaves out unnamed ones, such as those
    // inside lists; the delay is already in the table.
    for (QLineEdit* row : form->TabSheet1->findChildren<QLineEdit*>())
        if (row->objectName().startsWith(QLatin1String("Edit")) && row != form->EditAutotaskDelay)
            edits.push_back({form->TabSheet1, row});
    // Guards the search by name: if it found too few rows, the loop below would pass without
    // looking at them. Five listed edits and 24 rows make 29.
    ASSERT_EQ(edits.size(), 5u + 24u);
    for (const Shown& s : edits) {
        SCOPED_TRACE(s.edit->objectName().toStdString());
        OpenPage(s.page);
        // Lets pending layout and paint events run, so that widths and the cursor rectangle are
        // those of the open page.
        QCoreApplication::processEvents();
        ASSERT_EQ(s.edit->text().toStdString(), value);
        // The first character is where the edit shows it: the view starts at the value's start.
        EXPECT_EQ(s.edit->cursorPosition(), 0);
        // The rectangle is in the edit's own coordinates, so with the cursor at 0 it tells where
        // the first character is drawn. A quarter of the width leaves room for frame and margins:
        // in an edit 200 pixels wide it may start at 50 at most.
        EXPECT_LE(s.edit->inputMethodQuery(Qt::ImCursorRectangle).toRect().left(), s.edit->width() / 4);
    }
}

}  // namespace

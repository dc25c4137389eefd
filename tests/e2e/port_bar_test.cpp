// The PC port bar against real ports: the parameter text, opening by a typed name, open failures,
// closing on every change, a port that disappears, and the port list with the built-in device.
#include "device_fixture.h"
#include "page_driver.h"

#include "editor/titles.h"
#include "sim/virtual_device.h"

namespace {

using PortBarTest = DeviceFixture;

// The user types into an editable list, replacing what it showed.
void TypeInto(TEditList* list, const QString& text)
{
    list->lineEdit()->selectAll();
    QTest::keyClicks(list->lineEdit(), text);
}

TEST_F(PortBarTest, ParityComesFromThePickedEntryAndTypedTextGivesNone)
{
    const QString path = StartSim();
    ASSERT_FALSE(path.isEmpty());
    struct Case {
        const char* parity;  // entry picked, or typed when `typed`
        bool typed;
        const char* field;
    };
    const Case cases[] = {{"NONE", false, "N"}, {"ODD", false, "O"}, {"EVEN", false, "E"}, {"ODD", true, ""}};
    for (const Case& c : cases) {
        if (c.typed)
            TypeInto(form->ComboBoxCheck, QString::fromLatin1(c.parity));
        else
            Pick(form->ComboBoxCheck, QString::fromLatin1(c.parity));
        TypeInto(form->ComboBoxPort, path);
        Click(form->ButtonOpen);
        ASSERT_TRUE(form->YbCommDevice1->Active()) << c.parity;
        EXPECT_EQ(form->YbCommDevice1->PortParams(), QStringLiteral("%1,9600,%2,8,1").arg(path, c.field))
            << c.parity << (c.typed ? " typed" : "");
        Click(form->ButtonOpen);
        EXPECT_FALSE(form->YbCommDevice1->Active());
    }
    // A typed baud rate goes as typed.
    TypeInto(form->ComboBoxBaud, QStringLiteral("250000"));
    TypeInto(form->ComboBoxPort, path);
    Click(form->ButtonOpen);
    EXPECT_TRUE(form->YbCommDevice1->PortParams().startsWith(path + ",250000,"));
    EXPECT_TRUE(prompter.boxes.empty());
}

TEST_F(PortBarTest, NoPortChosenOrOneThatDoesNotOpenIsReportedAndStaysClosed)
{
    Click(form->ButtonOpen);
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].text, "请先选择串口！");
    EXPECT_EQ(prompter.boxes[0].caption, "错误");

    const QString missing = dir_.filePath(QStringLiteral("no-such-tty"));
    TypeInto(form->ComboBoxPort, missing);
    Click(form->ButtonOpen);
    ASSERT_EQ(prompter.boxes.size(), 2u);
    // The plain box: the application title, no icon, the component's text naming the port.
    EXPECT_EQ(prompter.boxes[1].caption, QString::fromUtf8(kApplicationTitle));
    EXPECT_EQ(prompter.boxes[1].icon, Prompter::None);
    EXPECT_TRUE(prompter.boxes[1].text.contains(missing)) << prompter.boxes[1].text.toStdString();
    EXPECT_FALSE(form->YbCommDevice1->Active());
    EXPECT_SOON(form->ButtonOpen->text() == "打开串口");
}

TEST_F(PortBarTest, EveryUserChangeOfASettingClosesThePort)
{
    const QString path = StartSim();
    ASSERT_FALSE(path.isEmpty());
    const std::pair<TEditList*, const char*> changes[] = {{form->ComboBoxBaud, "115200"},
                                                          {form->ComboBoxData, "7"},
                                                          {form->ComboBoxCheck, "EVEN"},
                                                          {form->ComboBoxStop, "2"}};
    for (auto [list, entry] : changes) {
        TypeInto(form->ComboBoxPort, path);
        Click(form->ButtonOpen);
        ASSERT_TRUE(form->YbCommDevice1->Active());
        EXPECT_SOON(form->ButtonOpen->text() == "关闭串口");
        Pick(list, QString::fromLatin1(entry));
        EXPECT_FALSE(form->YbCommDevice1->Active()) << list->objectName().toStdString();
        EXPECT_SOON(form->ButtonOpen->text() == "打开串口");
    }
    // A keystroke in the port box too.
    TypeInto(form->ComboBoxPort, path);
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->YbCommDevice1->Active());
    QTest::keyClick(form->ComboBoxPort->lineEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(form->YbCommDevice1->Active());
}

TEST_F(PortBarTest, APortThatDisappearsClosesAndIsReportedOnce)
{
    if (UsesTwin())
        GTEST_SKIP() << "needs kx9sim on a pseudo-terminal";
    Connect();
    sim_.kill();  // the far end goes: the pseudo-terminal reports an error on read
    EXPECT_SOON(!form->YbCommDevice1->Active());
    EXPECT_SOON(form->ButtonOpen->text() == "打开串口");
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].caption, "错误");
    EXPECT_EQ(prompter.boxes[0].icon, Prompter::Error);
}

TEST_F(PortBarTest, TheBuiltInDeviceIsListedKeptByPositionAndAnswers)
{
    RegisterSimulatedDevice();
    form->ComboBoxPort->showPopup();
    form->ComboBoxPort->hidePopup();
    const int simulated = form->ComboBoxPort->findText(QStringLiteral("KX9 模拟设备"));
    ASSERT_GE(simulated, 0);
    ASSERT_EQ(PortNameTable.size(), static_cast<std::size_t>(form->ComboBoxPort->count()));
    EXPECT_EQ(PortNameTable[static_cast<std::size_t>(simulated)], "SIM");

    Pick(form->ComboBoxPort, QStringLiteral("KX9 模拟设备"));
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->YbCommDevice1->Active());
    // Dropping the list down again keeps the position and leaves the port open.
    form->ComboBoxPort->showPopup();
    form->ComboBoxPort->hidePopup();
    EXPECT_EQ(form->ComboBoxPort->Position(), simulated);
    EXPECT_TRUE(form->YbCommDevice1->Active());

    Click(form->ButtonAqImei);
    EXPECT_SOON(Log().contains(QStringLiteral("+IMEI: 861234567890123")));
    EXPECT_EQ(BoxTexts().size(), 1);  // the warning only
}

}  // namespace

// The PC port bar against real ports: the parameter text, opening by a typed name, open failures,
// closing on every change, a port that disappears, and the port list with the built-in device.
#include "device_fixture.h"
#include "page_driver.h"

#include "editor/port_memory.h"
#include "editor/titles.h"
#include "sim/virtual_device.h"

#include <QAbstractItemView>
#include <QSettings>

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

// A port opened by its typed path stays in the box when the list drops down and goes up again,
// open; the list shows it, open.
TEST_F(PortBarTest, ATypedPortStaysWhenTheListDropsDownAndTheListShowsItOpen)
{
    const QString path = StartSim();
    ASSERT_FALSE(path.isEmpty());
    TypeInto(form->ComboBoxPort, path);
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->YbCommDevice1->Active());
    form->ComboBoxPort->showPopup();
    QTest::keyClick(form->ComboBoxPort->view(), Qt::Key_Escape);
    EXPECT_EQ(form->ComboBoxPort->Text(), path);
    EXPECT_EQ(form->ComboBoxPort->Position(), -1);
    EXPECT_TRUE(form->YbCommDevice1->Active());
    EXPECT_SOON(form->ButtonOpen->text() == "关闭串口");
    const int listed = form->ComboBoxPort->findText(path + QStringLiteral("  [已打开]"));
    ASSERT_GE(listed, 0);
    EXPECT_EQ(PortNameTable.at(std::size_t(listed)), path.toStdString());
    EXPECT_TRUE(prompter.boxes.empty());
}

// The port last opened (typed or picked) and its settings come back at the next start; a first
// start, with nothing kept yet, shows the bar with its own defaults.
TEST_F(PortBarTest, TheLastPortAndItsSettingsAreKeptForTheNextStart)
{
    QSettings store(dir_.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
    SetSettingsStore(&store);
    const auto restart = [&] {
        form.reset();
        form = std::make_unique<TMainForm>();
        form->show();
    };
    const auto bar = [&] {
        QStringList shown;
        for (TEditList* list :
             {form->ComboBoxPort, form->ComboBoxBaud, form->ComboBoxData, form->ComboBoxCheck, form->ComboBoxStop})
            shown << QStringLiteral("%1@%2").arg(list->Text()).arg(list->Position());
        return shown.join(QLatin1Char(' '));
    };
    restart();
    EXPECT_EQ(bar(), "@-1 9600@3 8@1 NONE@0 1@0");

    const QString path = StartSim();
    ASSERT_FALSE(path.isEmpty());
    TypeInto(form->ComboBoxPort, path);
    Pick(form->ComboBoxBaud, QStringLiteral("115200"));
    Pick(form->ComboBoxData, QStringLiteral("7"));
    Pick(form->ComboBoxCheck, QStringLiteral("ODD"));
    Pick(form->ComboBoxStop, QStringLiteral("2"));
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->YbCommDevice1->Active());

    restart();
    EXPECT_EQ(bar(), path + QStringLiteral("@-1 115200@9 7@0 ODD@1 2@1"));
    Click(form->ButtonOpen);
    ASSERT_TRUE(form->YbCommDevice1->Active());
    EXPECT_EQ(form->YbCommDevice1->PortParams(), path + QStringLiteral(",115200,O,7,2"));
    SetSettingsStore(nullptr);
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

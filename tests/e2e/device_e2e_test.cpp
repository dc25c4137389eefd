// The window against the simulated device: queries, reading and writing the configuration, the
// frame time-out rules at write time, the refusal of corrupt configurations, the send guard,
// credentials in the log, manual send.
#include "device_fixture.h"
#include "page_driver.h"

#include "document/document.h"
#include "link/busy_countdown.h"
#include "link/reply_router.h"
#include "link/text_codec.h"
#include "link/traffic_log.h"
#include "model/model.h"
#include "sim/device_core.h"
#include "tests/document/shifting_credentials.h"

#include <QRadioButton>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextDocument>

#include <cstring>
#include <deque>
#include <string_view>

namespace {

using DeviceE2E = DeviceFixture;

QString U(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

const QString kWarning = U(kWarningText);
const QString kBusy = U(kBusyText);
const QString kPortClosed = U(kPortClosedText);

// The colour of every non-empty paragraph of the log.
QList<QColor> LogColours(const QPlainTextEdit* log)
{
    QList<QColor> colours;
    for (QTextBlock block = log->document()->begin(); block.isValid(); block = block.next()) {
        if (!block.text().isEmpty())
            colours << block.begin().fragment().charFormat().foreground().color();
    }
    return colours;
}

std::string WithoutLastNewline(std::string text)
{
    if (text.ends_with('\n'))
        text.pop_back();
    return text;
}

// ---- Queries --------------------------------------------------------------------------------------

TEST_F(DeviceE2E, EachQueryAnswersInTheLogAndNowhereElse)
{
    Connect();
    struct Query {
        QPushButton* TMainForm::*button;
        const char* command;
        const char* reply;
    };
    const Query queries[] = {
        {&TMainForm::ButtonAqImei, "rrpc,getimei", "+IMEI: 861234567890123"},
        {&TMainForm::ButtonReadStrong, "rrpc,getcsq", "+CSQ: 23,0"},
        {&TMainForm::ButtonReadVer, "rrpc,getver", "+VER: KX9-LA V1.2.7"},
        {&TMainForm::ButtonReadICCID, "rrpc,geticcid", "+ICCID: 89860123456789012345"},
        {&TMainForm::ButtonReadProjname, "rrpc,getproject", "+PROJECT: KX9_DEMO"},
        {&TMainForm::ButtonReadPosition, "rrpc,getlocation", "+LOCATION: 121.473701,31.230416"},
        {&TMainForm::ButtonReadVoltage, "rrpc,getvbatt", "+VBATT: 4012mV"},
    };
    const std::string pagesBefore = form->BuildWriteConfigCommand();
    const Configuration modelBefore = Model;

    QString expectedLog;
    std::string expectedTranscript;
    std::int32_t expectedRx = 0;
    for (const Query& q : queries) {
        WaitedOutTheCountdown();
        Click(form.get()->*q.button);
        // Each line end starts a new paragraph: command, its line end, reply, its line end.
        expectedLog += QStringLiteral("%1\n\n%2\n").arg(q.command, q.reply);
        EXPECT_SOON(Log() == expectedLog);
        expectedLog += QLatin1Char('\n');
        expectedTranscript += std::string(q.command) + "\n";
        expectedRx += static_cast<std::int32_t>(std::strlen(q.reply)) + 2;
    }
    EXPECT_EQ(Transcript(), expectedTranscript);
    EXPECT_EQ(RxByteCount, expectedRx);
    EXPECT_EQ(TxByteCount, 0);  // commands are not counted
    for (const QColor& colour : LogColours(form->redt1))
        EXPECT_EQ(colour, QColor(0, 128, 0));

    // Nowhere else: no record, no page, no send box, no box but the warnings.
    EXPECT_EQ(Model, modelBefore);
    EXPECT_EQ(form->BuildWriteConfigCommand(), pagesBefore);
    EXPECT_TRUE(form->redt2->toPlainText().isEmpty());
    EXPECT_EQ(BoxTexts(), QStringList(std::size(queries), kWarning));
}

TEST_F(DeviceE2E, HexLogWithTimeStampsShowsBothDirectionsInPurple)
{
    Connect();
    QTest::mouseClick(form->CheckBoxRxHex, Qt::LeftButton);
    QTest::mouseClick(form->CheckBoxTimeStep, Qt::LeftButton);
    Click(form->ButtonAqImei);
    const QRegularExpression expected(QStringLiteral(
        R"(^>\[Tx->\]\[\d\d:\d\d:\d\d\]\[Hex\]\n72 72 70 63 2C 67 65 74 69 6D 65 69 0D 0A \n)"
        R"(>\[Rx->\]\[\d\d:\d\d:\d\d\]\[Hex\]\n2B 49 4D 45 49 3A 20 38 36 31 32 33 34 35 36 37 38 39 30 31 32 33 0D 0A $)"));
    EXPECT_SOON(expected.match(Log()).hasMatch());
    EXPECT_EQ(LogColours(form->redt1), QList<QColor>(4, QColor(128, 0, 128))) << Log().toStdString();
    EXPECT_EQ(RxByteCount, 24);
}

// ---- Reading the configuration ------------------------------------------------------------------

struct ReadCase {
    const char* name;
    QStringList options;
    int packages;
};

void PrintTo(const ReadCase& c, std::ostream* os) { *os << c.name; }

class ReadConfigE2E : public DeviceFixture, public ::testing::WithParamInterface<ReadCase> {};

TEST_P(ReadConfigE2E, FillsEveryPageFromTheDevicesDocument)
{
    const std::string& document = kx9sim::BuiltInFactoryDocument();
    ASSERT_GT(document.size(), 1000u);
    Connect(GetParam().options);
    Configuration expected = Model;
    ReadConfigDocument(document, expected);
    ASSERT_NE(expected, Model);

    QSignalSpy packages(form->YbCommDevice1, &TYbCommDevice::OnPackage);
    Click(form->ButtonReadConfig);
    EXPECT_SOON(Model == expected);
    EXPECT_EQ(packages.count(), GetParam().packages);
    EXPECT_EQ(RxByteCount, static_cast<std::int32_t>(document.size() + 2));

    // Every page shows it: captured back, the pages compose the same document.
    EXPECT_EQ(form->BuildWriteConfigCommand(), ComposeWriteConfigCommand(expected));
    EXPECT_EQ(form->EditComTimeout->text(), FromModelText(expected.BasicPar.ComTimeout));
    EXPECT_EQ(BoxTexts(), QStringList{kWarning});
    // Logged once, joined, as it came.
    EXPECT_SOON(Log().endsWith(QStringLiteral("}\n")));
    EXPECT_EQ(Log().count(QStringLiteral("\"fota\"")), 1);
}

INSTANTIATE_TEST_SUITE_P(
    Packages, ReadConfigE2E,
    ::testing::Values(ReadCase{"InOnePackage", {}, 1},
                      // Well past the 50 ms that ends a package, so that a
                      // loaded machine cannot merge the two pieces again.
                      ReadCase{"SplitByAPause", {"--split-after", "600", "--split-pause-ms", "400"}, 2}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceE2E, ADocumentWhoseRestComesTooLateIsReportedAndNothingIsRead)
{
    Connect({"--split-after", "600", "--split-pause-ms", "2600"});
    const Configuration before = Model;
    Click(form->ButtonReadConfig);
    EXPECT_SOON(BoxTexts().contains(U(kDocumentIncompleteText)));
    EXPECT_EQ(Model, before);
    // The rest arrives later: logged, counted, and neither read nor reported again.
    EXPECT_SOON(RxByteCount == static_cast<std::int32_t>(kx9sim::BuiltInFactoryDocument().size() + 2));
    EXPECT_SOON(Log().endsWith(QStringLiteral("}\n")));
    EXPECT_EQ(BoxTexts(), (QStringList{kWarning, U(kDocumentIncompleteText)}));
    EXPECT_EQ(Model, before);
}

// A device whose stored password holds a separator (valid JSON: the device takes it): the reader
// shifts and stops at a later number. The box names where, and shows no byte of the password.
TEST_F(DeviceE2E, AShiftedPasswordFromTheDeviceIsNeverShownInTheBox)
{
    Configuration stored = WithShiftingCredential("Mqtt.Psw", ShiftingCredentials().at("Mqtt.Psw"));
    stored.NetPar[1].Mqtt.Psw = std::string("pw\\\",") + kShiftMark;  // JSON: the text pw",Zq7781x
    const QString file = dir_.filePath(QStringLiteral("stored.txt"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(QByteArray::fromStdString(ComposeWriteConfigCommand(stored)));
    }
    Connect({"--config", file});
    const Configuration before = Model;
    Click(form->ButtonReadConfig);
    EXPECT_SOON(BoxTexts().size() == 2);
    EXPECT_EQ(BoxTexts().value(1), QStringLiteral("网络通道参数 / 通道2 / 会话类型：不是有效的整数，未读取任何参数！"));
    EXPECT_EQ(Model, before);
}

// ---- Writing the configuration ------------------------------------------------------------------

// Channel 2 as MQTT with a password, channel 3 as HTTP with a Basic credential.
void FillChannels(TMainForm& form, const QString& password, const QString& basic)
{
    form.pgc1->setCurrentWidget(form.ts3);
    ClickTab(form.tbcNet, 1);
    form.rbNetChEnable->click();
    Pick(form.ComboBoxNetChType, "MQTT");
    Type(form.EditNetChMQTTAddr, "broker.example");
    Type(form.EditNetChMQTTPsw, password);
    ClickTab(form.tbcNet, 2);
    form.rbNetChEnable->click();
    Pick(form.ComboBoxNetChType, "HTTP");
    Type(form.EditNetChHTTPUrl, "http://api.example/up");
    Type(form.EditNetChHTTPBasic, basic);
    ClickTab(form.tbcNet, 1);
}

TEST_F(DeviceE2E, WriteSendsExactlyTheBuiltCommandAndOkStartsTheRestartCountdown)
{
    Connect({"--restart-s", "0"});
    QTest::mouseClick(form->CheckBoxVerifyWrite, Qt::LeftButton);  // the write alone, as specified
    FillChannels(*form, "pw-123", "user:pass");
    Click(form->ButtonWriteConfig);
    EXPECT_SOON(form->LabelReaet->isVisible() && form->LabelReaet->text() == "模块正在重启30S");

    const std::string built = form->BuildWriteConfigCommand();
    EXPECT_TRUE(built.starts_with("config,writeconfig,{") && built.ends_with("}"));
    EXPECT_EQ(Transcript(), built + "\n");
    EXPECT_EQ(BoxTexts(), QStringList{kWarning});
    EXPECT_EQ(TxByteCount, 0);

    // The device keeps it: the user changes the page, reads back, and sees what was written.
    Type(form->EditNetChMQTTAddr, "changed.example");
    WaitedOutTheCountdown();
    Click(form->ButtonReadConfig);
    EXPECT_SOON(form->EditNetChMQTTAddr->text() == "broker.example");
    EXPECT_EQ(form->BuildWriteConfigCommand(), built);
}

TEST_F(DeviceE2E, SlowBaudRaisesTheTimeOutTwiceAndTheDocumentCarriesTheLast)
{
    Connect();
    OpenPage(form->ts2);
    Pick(form->ComboBoxSetComPort, "4800");  // raises 80 to 150 at once
    EXPECT_EQ(BoxTexts(), QStringList{"当前波特率串口分帧超时最小为150mS"});
    OpenPage(form->ts1);
    Type(form->EditComTimeout, "60");
    prompter.boxes.clear();

    Click(form->ButtonWriteConfig);
    EXPECT_EQ(BoxTexts(),
              (QStringList{kWarning, "当前波特率串口分帧超时最小为80mS", "当前波特率串口分帧超时最小为150mS"}));
    for (std::size_t i = 1; i < prompter.boxes.size(); ++i) {
        EXPECT_EQ(prompter.boxes[i].caption, "提示");
        EXPECT_EQ(prompter.boxes[i].icon, Prompter::Information);
    }
    EXPECT_EQ(form->EditComTimeout->text(), "150");

    EXPECT_SOON(Transcript().ends_with("}\n"));
    Configuration carried;
    ReadConfigDocument(WithoutLastNewline(Transcript()), carried);
    EXPECT_EQ(carried.BasicPar.ComTimeout, "150");
    EXPECT_EQ(carried.ComPar[0].Port, "4800");
}

TEST_F(DeviceE2E, WithPort1OffTheWriteAsksAndCancelSendsNothing)
{
    Connect();
    OpenPage(form->ts2);
    form->rbSetComDisable->click();  // the page asks too; OK
    ASSERT_TRUE(form->rbSetComDisable->isChecked());
    prompter.boxes.clear();

    prompter.answers = {Prompter::Ok, Prompter::Cancel};
    Click(form->ButtonWriteConfig);
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[1].caption, "警告！");
    EXPECT_TRUE(prompter.boxes[1].text.startsWith("当前未启用串口1"));
    EXPECT_TRUE(prompter.boxes[1].okCancel);
    EXPECT_GT(BusyCountdown, 0);     // the guard's countdown runs to its end
    EXPECT_EQ(ComPar[0].Enable, 0);  // the model was brought up to date all the same

    SendSentinel();
    EXPECT_EQ(Transcript(), "rrpc,getver\n");
}

TEST_F(DeviceE2E, AQuoteInAnMqttTopicIsRefusedAndNothingReachesTheDevice)
{
    Connect();
    OpenPage(form->ts3);
    ClickTab(form->tbcNet, 2);
    form->rbNetChEnable->click();
    Pick(form->ComboBoxNetChType, "MQTT");
    Type(form->EditNetChMQTTSendTheme, "up/\"x\"");

    Click(form->ButtonWriteConfig);
    ASSERT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(prompter.boxes[1].caption, "错误");
    EXPECT_EQ(prompter.boxes[1].icon, Prompter::Error);
    EXPECT_TRUE(prompter.boxes[1].text.contains("网络通道参数 / 通道3 / 发布消息主题"))
        << prompter.boxes[1].text.toStdString();
    EXPECT_EQ(BusyCountdown, 0);  // nothing was sent, so nothing to wait for
    EXPECT_TRUE(Log().isEmpty());

    SendSentinel();
    EXPECT_EQ(Transcript(), "rrpc,getver\n");
}

// ---- Credentials in the log -----------------------------------------------------------------------

class CredentialLogE2E : public DeviceFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(CredentialLogE2E, NoCredentialValueEverShowsInTheLog)
{
    const bool hex = GetParam();
    const std::string password = "Pw-S3cret";
    const std::string basic = "Basic-S3cret";
    Connect({"--restart-s", "0"});
    QTest::mouseClick(form->CheckBoxVerifyWrite, Qt::LeftButton);  // only the write's own bytes come back
    if (hex)
        QTest::mouseClick(form->CheckBoxRxHex, Qt::LeftButton);
    FillChannels(*form, QString::fromStdString(password), QString::fromStdString(basic));

    Click(form->ButtonWriteConfig);
    const std::string sent = form->BuildWriteConfigCommand();
    EXPECT_SOON(RxByteCount == 4);  // "OK"
    WaitedOutTheCountdown();
    Click(form->ButtonReadConfig);
    const std::size_t document = sent.size() - kWriteCommandPrefix.size();
    EXPECT_SOON(RxByteCount == static_cast<std::int32_t>(4 + document + 2));
    // Long lines are cut into paragraphs; joined again, a value cannot hide across a cut.
    const auto flat = [&] { return Log().remove(QLatin1Char('\n')); };
    // Both directions carried the document, masked. The log is painted in batches, so wait for
    // the received document to show (in text mode the sent one already ends with "}" too).
    const QString mask = hex ? QString::fromStdString(HexDataLine("******")).trimmed() : QStringLiteral("******");
    EXPECT_SOON(flat().count(mask) >= 4);

    const QString log = flat();
    for (const std::string& secret : {password, basic}) {
        EXPECT_FALSE(log.contains(QString::fromStdString(secret))) << secret;
        EXPECT_FALSE(log.contains(QString::fromStdString(HexDataLine(secret)).trimmed())) << secret;
    }
    EXPECT_EQ(log.count(mask), 4) << log.toStdString();
    // The device and the file format need the real values.
    EXPECT_NE(Transcript().find(password), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(LogModes, CredentialLogE2E, ::testing::Values(false, true),
                         [](const auto& info) { return std::string(info.param ? "Hex" : "Text"); });

// ---- The send guard -------------------------------------------------------------------------------

TEST_F(DeviceE2E, ASecondCommandWithinFiveSecondsShowsTheBusyBoxAndSendsNothing)
{
    Connect();
    Click(form->ButtonAqImei);
    Click(form->ButtonReadStrong);
    EXPECT_EQ(BoxTexts(), (QStringList{kWarning, kBusy}));
    EXPECT_EQ(prompter.boxes[1].caption, "错误");
    EXPECT_SOON(Log().contains("+IMEI:"));
    SendSentinel();
    EXPECT_EQ(Transcript(), "rrpc,getimei\nrrpc,getver\n");
}

struct GuardCase {
    const char* name;
    int countdown;
    std::deque<Prompter::Answer> answers;
    QStringList boxes;
};

void PrintTo(const GuardCase& c, std::ostream* os) { *os << c.name; }

class SendGuardOrder : public DeviceFixture, public ::testing::WithParamInterface<GuardCase> {};

// The port is closed: the busy box comes first, the closed port only after the warning.
TEST_P(SendGuardOrder, ChecksComeInTheirFixedOrder)
{
    const GuardCase& c = GetParam();
    for (QPushButton* button : {form->ButtonReadConfig, form->ButtonWriteConfig}) {
        prompter.boxes.clear();
        prompter.answers = c.answers;
        BusyCountdown = c.countdown;
        Click(button);
        EXPECT_EQ(BoxTexts(), c.boxes) << button->objectName().toStdString();
        EXPECT_EQ(BusyCountdown, c.countdown);  // no countdown started
    }
    EXPECT_TRUE(Log().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SendGuardOrder,
                         ::testing::Values(GuardCase{"Busy", 3, {}, {kBusy}},
                                           GuardCase{
                                               "ClosedAfterTheWarning", 0, {Prompter::Ok}, {kWarning, kPortClosed}},
                                           GuardCase{"CancelStopsBeforeThePort", 0, {Prompter::Cancel}, {kWarning}}),
                         [](const auto& info) { return std::string(info.param.name); });

// ---- Manual send ----------------------------------------------------------------------------------

struct ManualCase {
    const char* name;
    bool hex;
    QString typed;
    std::int32_t bytes;
    const char* received;  // the command the device saw
    const char* reply;
};

void PrintTo(const ManualCase& c, std::ostream* os) { *os << c.name; }

class ManualSendE2E : public DeviceFixture, public ::testing::WithParamInterface<ManualCase> {};

TEST_P(ManualSendE2E, SendsExactlyTheBytesAndCountsThem)
{
    const ManualCase& c = GetParam();
    Connect();
    if (c.hex)
        QTest::mouseClick(form->CheckBoxTxHex, Qt::LeftButton);
    form->redt2->setPlainText(c.typed);
    Click(form->ButtonSend);
    EXPECT_EQ(TxByteCount, c.bytes);
    EXPECT_EQ(BusyCountdown, kSendBusyTicks);
    EXPECT_SOON(Log().contains(QString::fromLatin1(c.reply)));
    EXPECT_EQ(Transcript(), std::string(c.received) + "\n");
    EXPECT_TRUE(prompter.boxes.empty());             // no warning for manual send
    EXPECT_EQ(form->redt2->toPlainText(), c.typed);  // the box keeps its text
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ManualSendE2E,
    ::testing::Values(
        // The box's lines are joined by CR LF; nothing is appended.
        ManualCase{"TextLines", false, "rrpc,getimei\n", 14, "rrpc,getimei", "+IMEI:"},
        ManualCase{"Hex", true, "727270632C6765746373710D0A", 13, "rrpc,getcsq", "+CSQ:"},
        // Blanks and line breaks between the pairs are skipped.
        ManualCase{"HexSpaced", true, "72 72 70 63 2C 67 65 74 76 65 72\n0D\t0A", 13, "rrpc,getver", "+VER:"},
        // A zero byte ends the data.
        ManualCase{"HexEndsAtZero", true, "727270632C67657469636369640D0A0041", 15, "rrpc,geticcid", "+ICCID:"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(DeviceE2E, SendBoxSwitchesBetweenTextAndHexAndRefusesBadDigits)
{
    Connect();
    const auto textColour = [&] { return form->redt2->palette().color(QPalette::Text); };
    form->redt2->setPlainText(QStringLiteral("ab中"));
    QTest::mouseClick(form->CheckBoxTxHex, Qt::LeftButton);
    EXPECT_EQ(form->redt2->toPlainText(), "6162D6D0");  // two bytes for the Chinese character
    EXPECT_EQ(textColour(), QColor(128, 0, 128));
    QTest::mouseClick(form->CheckBoxTxHex, Qt::LeftButton);
    EXPECT_EQ(form->redt2->toPlainText(), "ab中");
    EXPECT_EQ(textColour(), QColor(0, 128, 0));

    // A pair that holds no number: the box stays hexadecimal, and nothing is sent.
    QTest::mouseClick(form->CheckBoxTxHex, Qt::LeftButton);
    form->redt2->setPlainText(QStringLiteral("61ZZ"));
    QTest::mouseClick(form->CheckBoxTxHex, Qt::LeftButton);
    EXPECT_TRUE(form->CheckBoxTxHex->isChecked());
    EXPECT_EQ(form->redt2->toPlainText(), "61ZZ");
    EXPECT_EQ(textColour(), QColor(128, 0, 128));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_EQ(prompter.boxes[0].caption, "错误");

    Click(form->ButtonSend);
    EXPECT_EQ(prompter.boxes.size(), 2u);
    EXPECT_EQ(BusyCountdown, 0);
    EXPECT_EQ(TxByteCount, 0);
    SendSentinel();
    EXPECT_EQ(Transcript(), "rrpc,getver\n");
}

}  // namespace

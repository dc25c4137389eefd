// The window's reply routing against the simulated device on slow lines and lost ports: a big
// document at 9600 baud (4096 bytes take 4.3 s, longer than the 2 s quiet rule), and a document
// held for joining when the port goes away.
#include "device_fixture.h"

#include "document/document.h"
#include "tests/document/models.h"
#include "editor/widgets/memo.h"
#include "page_driver.h"
#include "link/busy_countdown.h"
#include "link/reply_router.h"
#include "model/model.h"
#include "sim/device_core.h"

#include <QSignalSpy>

#include <fstream>
#include <string>
#include <string_view>

namespace {

using ReplyRoutingE2E = DeviceFixture;

QString U(std::string_view text) { return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())); }

// The device's own configuration with every template and both tasks filled: over 12 KB.
Configuration BigConfiguration(Configuration config)
{
    ReadConfigDocument(kx9sim::BuiltInFactoryDocument(), config);
    std::string text;
    for (int i = 0; i < 56; ++i)
        text += "$IMEI;$DATA;";
    for (DATAFLOW& flow : config.DataFlow) {
        flow.Enable = 1;
        flow.Up = text;
        flow.Down = text;
    }
    for (AUTOTASK& task : config.AutoTask) {
        task.Enable = 1;
        task.Delay = "60";
        task.CmdCount = kMaxTaskCmds;
        for (int i = 0; i < kMaxTaskCmds; ++i)
            task.Cmds[static_cast<std::size_t>(i)] = "01030000" + std::to_string(10 + i) + "C40B01030000000AC40B";
    }
    return config;
}

TEST_F(ReplyRoutingE2E, A12KBDocumentPacedAt9600BaudIsReadWhole)
{
    if (UsesTwin())
        GTEST_SKIP() << "needs kx9sim, which reads --config";
    const std::string command = ComposeWriteConfigCommand(BigConfiguration(Model));
    const std::string document = command.substr(kWriteCommandPrefix.size());
    ASSERT_GT(document.size(), 12000u);
    Configuration big = Model;
    ReadConfigDocument(document, big);
    ASSERT_NE(big, Model);
    const QString file = dir_.filePath(QStringLiteral("big.txt"));
    std::ofstream(file.toStdString(), std::ios::binary) << command;

    Connect({"--config", file, "--pace", "9600"});
    QSignalSpy packages(form->YbCommDevice1, &TYbCommDevice::OnPackage);
    Click(form->ButtonReadConfig);
    // The line takes 13 s for it.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Model == big; }, 40000));
    EXPECT_EQ(RxByteCount, static_cast<std::int32_t>(document.size() + 2));
    EXPECT_GE(packages.count(), 3);  // 4096-byte packages, each over 4 s of line time
    EXPECT_EQ(BoxTexts(), QStringList{U(kWarningText)});
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);
}

// A document whose template is one line of 256 KiB: the template editor shows it in paragraphs
// short enough to lay out at once, and the pages give it back whole.
TEST_F(ReplyRoutingE2E, ALongTemplateFromTheDeviceIsShownInPieces)
{
    if (UsesTwin())
        GTEST_SKIP() << "needs kx9sim, which reads --config";
    Configuration config = Model;
    ReadConfigDocument(kx9sim::BuiltInFactoryDocument(), config);
    config.DataFlow[0] = {1, LongHexTemplate(256 * 1024), ""};
    const std::string command = ComposeWriteConfigCommand(config);
    const QString file = dir_.filePath(QStringLiteral("long.txt"));
    std::ofstream(file.toStdString(), std::ios::binary) << command;

    Connect({"--config", file});
    Click(form->ButtonReadConfig);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Model == config; }, kPatienceMs));
    form->pgc1->setCurrentWidget(form->ts4);
    EXPECT_LE(LongestParagraph(form->MemoFlowUp), TMemo::kLineChunk);
    EXPECT_EQ(form->BuildWriteConfigCommand(), command);
}

struct HeldCase {
    const char* name;
    bool portLost;  // else the user closes the port
};

void PrintTo(const HeldCase& c, std::ostream* os) { *os << c.name; }

class HeldDocumentE2E : public DeviceFixture, public ::testing::WithParamInterface<HeldCase> {};

TEST_P(HeldDocumentE2E, PiecesHeldWhenThePortGoesAreLoggedOnceRedacted)
{
    if (GetParam().portLost && UsesTwin())
        GTEST_SKIP() << "needs kx9sim on a pseudo-terminal";
    // The first 600 bytes hold channel 2's MQTT password; the rest would come 30 s later.
    const std::string& document = kx9sim::BuiltInFactoryDocument();
    const std::string password = "Kx9#2024";
    ASSERT_LT(document.find(password), 600u);
    Connect({"--split-after", "600", "--split-pause-ms", "30000"});
    const Configuration before = Model;
    Click(form->ButtonReadConfig);
    ASSERT_SOON(RxByteCount == 600);
    QTest::qWait(200);  // the log is painted in batches: nothing of the held piece shows yet
    EXPECT_FALSE(Log().contains(QStringLiteral("\"fota\"")));

    if (GetParam().portLost) {
        sim_.kill();
        ASSERT_SOON(!form->YbCommDevice1->Active());
    } else {
        Click(form->ButtonOpen);
        ASSERT_FALSE(form->YbCommDevice1->Active());
    }
    // What the counter counted is in the log, once, with the credential masked.
    EXPECT_SOON(Log().contains(QStringLiteral("\"fota\"")));
    const QString log = Log().remove(QLatin1Char('\n'));
    EXPECT_EQ(log.count(QStringLiteral("\"fota\"")), 1);
    EXPECT_TRUE(log.contains(QStringLiteral("******")));
    EXPECT_FALSE(log.contains(QString::fromStdString(password)));
    EXPECT_EQ(RxByteCount, 600);
    EXPECT_EQ(Model, before);
    // No "incomplete" box: the user closed the port, or was told it was lost.
    EXPECT_FALSE(BoxTexts().contains(U(kDocumentIncompleteText)));
}

INSTANTIATE_TEST_SUITE_P(Ways, HeldDocumentE2E,
                         ::testing::Values(HeldCase{"ClosedByTheUser", false}, HeldCase{"PortLost", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace

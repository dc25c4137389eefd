// What the traffic log and a saved log show of a device that writes its JSON another way, and of
// a device that sends control characters: no piece of a credential, no raw escape sequence.
#include "device_fixture.h"

#include "document/document.h"
#include "document/fields.h"
#include "document/format.h"
#include "editor/widgets/traffic_view.h"
#include "link/traffic_log.h"
#include "sim/device_core.h"

#include "tests/common/layouts.h"

#include <QFile>

#include <fstream>
#include <string>
#include <vector>

namespace {

using LogSecretsE2E = DeviceFixture;

// The credentials of the device's own configuration.
std::vector<std::string> Credentials()
{
    Configuration config;
    ResetChannels(config);
    ReadConfigDocument(kx9sim::BuiltInFactoryDocument(), config);
    std::vector<std::string> values;
    for (const CarriedField& f : CarriedFields(config))
        if (f.credential)
            values.push_back(f.value);
    return values;
}

// The 4-byte piece of a credential that text shows as text or as hexadecimal pairs, or empty.
std::string ShownPiece(const std::string& text)
{
    std::string joined = text;  // hexadecimal lines are cut into blocks
    std::erase(joined, '\n');
    for (const std::string& secret : Credentials()) {
        for (std::size_t i = 0; i + 4 <= secret.size(); ++i) {
            const std::string gram = secret.substr(i, 4);
            std::string hex = HexDataLine(gram);
            hex.pop_back();
            if (joined.find(gram) != std::string::npos || joined.find(hex) != std::string::npos)
                return gram;
        }
    }
    return {};
}

QString SaveLog(TMainForm& form, const QString& path)
{
    SetFileDialogRunner([&](QFileDialog&) { return path; });
    form.ActionSaveLog->trigger();
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

TEST_F(LogSecretsE2E, APrettyPrintedDocumentShowsNoCredentialInTheLogOrTheSavedLog)
{
    if (UsesTwin())
        GTEST_SKIP() << "needs kx9sim, which reads --config";
    ASSERT_EQ(Credentials().size(), 5u);  // HTTP Basic empty
    const QString file = dir_.filePath(QStringLiteral("pretty.txt"));
    std::ofstream(file.toStdString(), std::ios::binary)
        << layouts::Pretty(kx9sim::BuiltInFactoryDocument(), "    ", "\r\n");
    Connect({"--config", file});
    const Configuration before = Model;

    Click(form->ButtonReadConfig);  // in text
    ASSERT_SOON(BoxTexts().contains(QString::fromUtf8(kIncompleteMessage.data())));
    form->CheckBoxRxHex->setChecked(true);
    WaitedOutTheCountdown();
    Click(form->ButtonReadConfig);  // and in hexadecimal
    ASSERT_SOON(BoxTexts().count(QString::fromUtf8(kIncompleteMessage.data())) == 2);
    QTest::qWait(2 * TTrafficView::kRepaintMs);

    const std::string log = Log().toStdString();
    EXPECT_NE(log.find("\"warn\": {"), std::string::npos);  // the document is there, refused
    EXPECT_EQ(ShownPiece(log), "");
    EXPECT_EQ(ShownPiece(SaveLog(*form, dir_.filePath(QStringLiteral("log.txt"))).toStdString()), "");
    EXPECT_EQ(Model, before);
}

// A saved log is read in a terminal, mailed, pasted: it holds no raw escape sequence.
TEST_F(LogSecretsE2E, TheSavedLogEscapesControlCharacters)
{
    Connect({"--answer", R"(rrpc,getimei=+IMEI: 8612\x1b]0;owned\x07\x1b[2J	tab\r\n)"});
    Click(form->ButtonAqImei);
    ASSERT_SOON(Log().contains(QStringLiteral("owned")));
    const QString saved = SaveLog(*form, dir_.filePath(QStringLiteral("log.txt")));
    EXPECT_TRUE(saved.contains(QStringLiteral(R"(+IMEI: 8612\x1b]0;owned\x07\x1b[2J	tab)"))) << saved.toStdString();
    EXPECT_FALSE(saved.contains(QChar(0x1b)));
    EXPECT_FALSE(saved.contains(QChar(0x07)));
}

}  // namespace

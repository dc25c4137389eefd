// The set-up that stays: the station file (what it holds and never holds), the set-up kept per
// user for the next start, the files a line engineer hands out, and where the records go when no
// one said.
#include "station_fixture.h"

#include "editor/settings_store.h"
#include "station/station_file.h"

#include <QSettings>

namespace station_test {
namespace {

StationSetup Sample()
{
    StationSetup s;
    s.templateFile = QStringLiteral("/line/unit.txt");
    s.valuesFile = QStringLiteral("/line/values.csv");
    s.records = QStringLiteral("postgresql://kx9:Sup3r%2Fsecret@db.line/line1?sslmode=require");
    s.workOrder = QStringLiteral("工单WO-2027-01");
    s.operatorName = QStringLiteral("张三");
    s.verify = false;
    s.skipDone = true;
    s.baud = QStringLiteral("115200");
    s.parity = QStringLiteral("EVEN");
    s.timeout = std::chrono::milliseconds(2500);
    s.policy.restartWait = std::chrono::milliseconds(20000);
    s.ports = {"COM3", "tcp://10.0.0.7:4001"};
    s.autoAdd = false;
    return s;
}

TEST(StationFile, HoldsTheWholeSetUpButNeverAPassword)
{
    const StationSetup s = Sample();
    const QByteArray text = StationFileText(s);
    EXPECT_FALSE(text.contains("Sup3r")) << text.toStdString();
    QString error;
    const auto back = ReadStationFile(text, QStringLiteral("/elsewhere"), StationSetup{}, error);
    ASSERT_TRUE(back) << error.toStdString();
    EXPECT_EQ(back->templateFile, s.templateFile);
    EXPECT_EQ(back->valuesFile, s.valuesFile);
    EXPECT_EQ(back->records, "postgresql://kx9@db.line/line1?sslmode=require");
    EXPECT_EQ(back->workOrder, s.workOrder);
    EXPECT_EQ(back->operatorName, s.operatorName);
    EXPECT_EQ(back->verify, s.verify);
    EXPECT_EQ(back->skipDone, s.skipDone);
    EXPECT_EQ(back->baud, s.baud);
    EXPECT_EQ(back->parity, s.parity);
    EXPECT_EQ(back->timeout, s.timeout);
    EXPECT_EQ(back->policy.restartWait, s.policy.restartWait);
    EXPECT_EQ(back->ports, s.ports);
    EXPECT_EQ(back->autoAdd, s.autoAdd);
}

TEST(StationFile, TakesWhatAHandEditedFileGetsRightAndRefusesWhatIsNone)
{
    StationSetup base;
    base.workOrder = QStringLiteral("WO-1");
    const struct {
        const char* name;
        const char* text;
        bool read;
        const char* templ;  // as read
        const char* workOrder;
    } cases[] = {
        {"relative paths from the file's folder", R"({"kx9-station":1,"template":"unit.txt","work_order":7})", true,
         "/line/unit.txt", "WO-1"},
        {"a restart wait out of range is left out", R"({"kx9-station":1,"restart_wait_s":9999})", true, "", "WO-1"},
        {"no station file", R"({"template":"unit.txt"})", false, "", ""},
        {"not JSON", "template=unit.txt", false, "", ""},
        {"from a newer version", R"({"kx9-station":9})", false, "", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QString error;
        const auto s = ReadStationFile(QByteArray(c.text), QStringLiteral("/line"), base, error);
        ASSERT_EQ(s.has_value(), c.read) << error.toStdString();
        if (!s) {
            EXPECT_FALSE(error.isEmpty());
            continue;
        }
        EXPECT_EQ(QDir::fromNativeSeparators(s->templateFile), QString::fromUtf8(c.templ));
        EXPECT_EQ(s->workOrder, QString::fromUtf8(c.workOrder));
        EXPECT_EQ(s->policy.restartWait, base.policy.restartWait);
    }
}

TEST(SharedByAllUsers, TellsTheFoldersEveryUserWritesTo)
{
    QTemporaryDir own;
    QFile::setPermissions(own.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_FALSE(SharedByAllUsers(own.path()));
#ifndef _WIN32
    EXPECT_TRUE(SharedByAllUsers(QStringLiteral("/tmp")));
#endif
    const QByteArray before = qgetenv("PUBLIC");
    qputenv("PUBLIC", QDir::toNativeSeparators(own.path()).toLocal8Bit());
    EXPECT_TRUE(SharedByAllUsers(own.filePath(QStringLiteral("Documents"))));
    EXPECT_FALSE(SharedByAllUsers(own.path() + QStringLiteral("-other")));
    if (before.isEmpty())
        qunsetenv("PUBLIC");
    else
        qputenv("PUBLIC", before);
}

TEST_F(StationFixture, TheSetUpStaysForTheNextStartAndGoesToAndFromAStationFile)
{
    QSettings settings(Path("settings.ini"), QSettings::IniFormat);
    SetSettingsStore(&settings);
    const std::string imei = "861234567899301";
    WriteValues({imei});
    const std::string port = Demo(imei);
    Tick(port);  // a port named by hand
    window->SpinRestartWait->setValue(12);
    window->EditRecords->setText(QStringLiteral("postgresql://kx9:Typed%40pw@127.0.0.1:1/line1"));
    emit window->EditRecords->editingFinished();
    // The password leaves the box at once, kept for that database alone.
    EXPECT_EQ(window->EditRecords->text(), "postgresql://kx9@127.0.0.1:1/line1");
    EXPECT_EQ(window->Setup().recordsPassword, "Typed@pw");
    window->EditRecords->setText(QStringLiteral("postgresql://kx9@127.0.0.2:1/line1"));
    EXPECT_TRUE(window->Setup().recordsPassword.empty()) << "never to another database";
    window->EditRecords->setText(Path("records.sqlite"));

    // Saved to a file, and kept per user when the window closes.
    nextFile = Path("line.kx9station");
    window->ButtonSaveStation->click();
    ASSERT_TRUE(QFile::exists(Path("line.kx9station")));
    window->close();
    window.reset();
    EXPECT_FALSE(settings.value("station/setup").toString().contains("Typed"));

    // The next start has it all again.
    window = std::make_unique<StationWindow>();
    EXPECT_EQ(window->EditTemplate->text(), QDir::toNativeSeparators(Template()));
    EXPECT_EQ(window->EditValues->text(), QDir::toNativeSeparators(Path("values.csv")));
    EXPECT_EQ(window->EditRecords->text(), QDir::toNativeSeparators(Path("records.sqlite")));
    EXPECT_EQ(window->EditWorkOrder->text(), "WO-7");
    EXPECT_EQ(window->EditOperator->text(), "张三");
    EXPECT_EQ(window->SpinRestartWait->value(), 12);
    EXPECT_EQ(window->TickedPorts(), std::vector<std::string>{port});
    // A port named by hand is not shown as missing.
    EXPECT_FALSE(window->PortItem(Q(port))->text().contains("未连接"));

    // Another station opens the file it was handed.
    window->EditWorkOrder->clear();
    window->SpinRestartWait->setValue(30);
    nextFile = Path("line.kx9station");
    window->ButtonOpenStation->click();
    EXPECT_EQ(window->EditWorkOrder->text(), "WO-7");
    EXPECT_EQ(window->SpinRestartWait->value(), 12);
    prompter.boxes.clear();
    EXPECT_FALSE(window->OpenStationFile(Path("values.csv")));
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains("不是工位配置文件")) << prompter.boxes[0].text.toStdString();
    SetSettingsStore(nullptr);
}

}  // namespace
}  // namespace station_test

// The station and the line overview in English: no Chinese is left in what they show nor in the
// boxes they raise, and the engine's reasons, written in English, are shown as the engine says them.
#include "scripted_prompter.h"
#include "shown_texts.h"

#include "app/application.h"
#include "app/language.h"
#include "editor/settings_store.h"
#include "provision/records.h"
#include "station/line_overview.h"
#include "station/station_texts.h"
#include "station/station_window.h"

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class StationEnglish : public ::testing::Test {
protected:
    void SetUp() override
    {
        app = qobject_cast<TApplication*>(qApp);
        ASSERT_NE(app, nullptr);
        before = app->Language();
        app->UseLanguage(UiLanguage::English);
        settings = std::make_unique<QSettings>(dir.filePath("settings.ini"), QSettings::IniFormat);
        SetSettingsStore(settings.get());
        SetPrompter(&prompter);
    }
    void TearDown() override
    {
        SetPrompter(nullptr);
        SetSettingsStore(nullptr);
        app->UseLanguage(before);
    }

    // "class name: text" for every Chinese text the widget and its children show or offer, and in
    // the boxes raised so far.
    std::vector<std::string> ChineseLeft(const QWidget& root) const
    {
        std::vector<std::string> found;
        const auto check = [&](const QObject* where, const QStringList& texts) { NoteChinese(where, texts, found); };
        check(&root, TextsOf(&root));
        for (const QWidget* w : root.findChildren<QWidget*>())
            check(w, TextsOf(w));
        for (const auto& box : prompter.boxes)
            check(&root, {box.caption, box.text});
        return found;
    }

    TApplication* app = nullptr;
    UiLanguage before = UiLanguage::Chinese;
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
    ScriptedPrompter prompter;
};

// The window as it opens, and what it says of a start refused for a set-up with nothing chosen.
TEST_F(StationEnglish, TheStationWindowAndItsRefusals)
{
    StationWindow window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.ButtonStart->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return window.ButtonStart->isEnabled(); }, 30000));
    const QString said = window.LabelRefusals->text() + prompter.Texts().join('\n');
    EXPECT_TRUE(said.contains("Template file: ")) << said.toStdString();
    const std::vector<std::string> found = ChineseLeft(window);
    EXPECT_TRUE(found.empty()) << "Chinese left in English:" << Joined(found);
}

TEST_F(StationEnglish, TheLineOverview)
{
    RecordsLocation where;
    where.path = dir.filePath("records.sqlite").toStdString();
    std::string error;
    ASSERT_TRUE(RecordStore::Open(where, true, error)) << error;
    LineOverview overview(where);
    overview.RefreshNow();
    ASSERT_TRUE(QTest::qWaitFor([&] { return overview.LabelStatus->text().contains("updated"); }, 30000))
        << overview.LabelStatus->text().toStdString();
    const std::vector<std::string> found = ChineseLeft(overview);
    EXPECT_TRUE(found.empty()) << "Chinese left in English:" << Joined(found);
}

// In Chinese the station turns the engine's words into Chinese; in English it shows them as they
// are, and its own words for stages, results and a database's refusals are English.
TEST_F(StationEnglish, TheEnginesWordsAsTheyAre)
{
    const struct {
        std::string english;
        const char* chinese;
    } cases[] = {
        {"verified", "回读校验一致"},
        {"no reply within 3 s", "设备3秒内没有应答"},
        {"interrupted (the station was stopped) during the write stage", "在“写入配置”阶段中断（配置站已停止）"},
        {"something the table does not know", "something the table does not know"}};
    for (const auto& c : cases) {
        EXPECT_EQ(ChineseText(c.english).toStdString(), c.english);
        app->UseLanguage(UiLanguage::Chinese);
        EXPECT_EQ(ChineseText(c.english), QString::fromUtf8(c.chinese));
        app->UseLanguage(UiLanguage::English);
    }
    EXPECT_EQ(StageText("write"), "Write configuration");
    EXPECT_EQ(ResultText("failed"), "Failed");
    EXPECT_EQ(RefusalText("28P01"), "The database refused the login: wrong user name or password");
    EXPECT_EQ(RefusalText("XX000"), "The database refused this");
}

}  // namespace

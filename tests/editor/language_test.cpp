// The language of the windows: Chinese at first, English when chosen, Qt's own texts following;
// the choice in the menu "语言 / Language" is remembered for the next start.
#include "window_fixture.h"

#include "app/language.h"
#include "document/fields.h"
#include "editor/pages/field_labels.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>

namespace {

TEST(LanguageTest, CodesAndTheRememberedChoice)
{
    const struct {
        const char* code;
        std::optional<UiLanguage> language;
    } cases[] = {{"zh", UiLanguage::Chinese},
                 {"en", UiLanguage::English},
                 {"EN", std::nullopt},
                 {"fr", std::nullopt},
                 {"", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParseLanguage(QString::fromLatin1(c.code)), c.language) << c.code;

    QTemporaryDir dir;
    QSettings settings(dir.filePath("kx9config.ini"), QSettings::IniFormat);
    EXPECT_EQ(RememberedLanguage(nullptr), UiLanguage::Chinese);
    EXPECT_EQ(RememberedLanguage(&settings), UiLanguage::Chinese);  // a first start
    settings.setValue("language", "fr");
    EXPECT_EQ(RememberedLanguage(&settings), UiLanguage::Chinese);
    RememberLanguage(&settings, UiLanguage::English);
    EXPECT_EQ(RememberedLanguage(&settings), UiLanguage::English);
}

// The window made after the switch speaks English, Qt's buttons too; back to Chinese, both are
// as before.
TEST(LanguageTest, TheWindowAndQtsTextsFollowTheLanguage)
{
    auto* app = qobject_cast<TApplication*>(qApp);
    ASSERT_NE(app, nullptr);
    const struct {
        UiLanguage language;
        const char *about, *production, *cancel;
    } cases[] = {{UiLanguage::English, "About", "Production", "Cancel"}, {UiLanguage::Chinese, "关于", "生产", "取消"}};
    for (const auto& c : cases) {
        app->UseLanguage(c.language);
        EXPECT_EQ(app->Language(), c.language);
        InitProcessState();
        TMainForm form;
        EXPECT_EQ(form.MenuAbout->text(), QString::fromUtf8(c.about));
        EXPECT_EQ(form.MenuProduction->title(), QString::fromUtf8(c.production));
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), QString::fromUtf8(c.cancel));
    }
    EXPECT_FALSE(app->QtTranslations().isEmpty());  // Qt's Chinese texts are back
}

// The check's findings in a box: in Chinese word for word what the check says, in English with
// the page, the tab, the label and the finding translated.
TEST(LanguageTest, TheChecksFindingsAreSaidInTheWindowsLanguage)
{
    auto* app = qobject_cast<TApplication*>(qApp);
    ASSERT_NE(app, nullptr);
    Configuration config{};
    config.BasicPar.ComTimeout = "8x";
    config.ComPar[1].Enable = 1;  // with no baud rate
    config.ComPar[1].Data = "8";
    config.NetPar[2].Enable = 1;
    config.NetPar[2].Type = ToByte(ChannelKind::Mqtt);
    config.NetPar[2].Mqtt.SendTheme = "a\"b";
    const std::vector<Problem> problems = CheckConfiguration(config);
    const auto shown = [&] {
        QStringList lines;
        for (const Problem& p : problems)
            lines << ShownProblem(p);
        return lines;
    };

    app->UseLanguage(UiLanguage::Chinese);
    QStringList chinese;
    for (const Problem& p : problems)
        chinese << QString::fromStdString(p.Text());
    EXPECT_EQ(shown(), chinese);

    app->UseLanguage(UiLanguage::English);
    const QStringList english = shown();
    app->UseLanguage(UiLanguage::Chinese);
    for (const char* line : {"Basic / Serial frame timeout: is not a valid decimal number!",
                             "Serial ports / Port 2 / Baud rate: cannot be empty!",
                             "Network channels / Ch 3 / Publish topic: contains an unescaped double quote!"})
        EXPECT_TRUE(english.contains(QString::fromUtf8(line))) << line << " not in\n"
                                                               << english.join('\n').toStdString();
}

class LanguageMenuTest : public WindowFixture {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        settings = std::make_unique<QSettings>(dir.filePath("kx9config.ini"), QSettings::IniFormat);
        SetSettingsStore(settings.get());
        OfferLanguages(*form, UiLanguage::Chinese);
    }
    QTemporaryDir dir;
    std::unique_ptr<QSettings> settings;
};

TEST_F(LanguageMenuTest, TheLastMenuNamesEachLanguageInItsOwnScript)
{
    const QList<QAction*> menus = form->menuBar()->actions();
    ASSERT_FALSE(menus.isEmpty());
    EXPECT_EQ(menus.last()->text(), "语言 / Language");
    QStringList entries;
    for (const QAction* action : menus.last()->menu()->actions())
        entries << action->text() + (action->isChecked() ? "*" : "");
    EXPECT_EQ(entries, QStringList({"中文*", "English"}));
}

// A change is remembered and said in both languages; choosing the language in force says
// nothing.
TEST_F(LanguageMenuTest, AChoiceIsRememberedForTheNextStart)
{
    Find<QAction>("ActionLanguageChinese")->trigger();
    EXPECT_TRUE(prompter.boxes.empty());
    Find<QAction>("ActionLanguageEnglish")->trigger();
    EXPECT_EQ(settings->value("language").toString(), "en");
    ASSERT_EQ(prompter.boxes.size(), 1u);
    EXPECT_TRUE(prompter.boxes[0].text.contains("下次启动")) << prompter.boxes[0].text.toStdString();
    EXPECT_TRUE(prompter.boxes[0].text.contains("next time the program starts"));
    EXPECT_TRUE(Find<QAction>("ActionLanguageEnglish")->isChecked());
}

}  // namespace

/*
 * Turns the language choice into installed translators and back into a stored setting. At start-up
 * the stored code is parsed, with Chinese as the fallback, and InstallLanguage loads the matching
 * catalogues into the application. The menu only writes the setting, so its choice passes through
 * the same path at the next start.
 */
#include "app/language.h"

#include "app/application.h"
#include "editor/settings_store.h"
#include "editor/widgets/prompter.h"

#include <QActionGroup>
#include <QCoreApplication>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QSettings>
#include <QTranslator>

#include <algorithm>

namespace {

const QString kLanguageKey = QStringLiteral("language");

// Installs one catalogue found in the first of the folders that has it.
void Install(QCoreApplication& app, const QString& catalogue, const QStringList& folders,
             QList<QTranslator*>& installed)
{
    auto* translator = new QTranslator(&app);
    // The search stops at the first folder that loads, so a catalogue beside the program wins over
    // Qt's own copy.
    const bool found = std::any_of(folders.begin(), folders.end(),
                                   [&](const QString& folder) { return translator->load(catalogue, folder); });
    // A catalogue that is not found is no error: its texts stay untranslated, and the returned
    // list holds only translators in force.
    if (found && QCoreApplication::installTranslator(translator))
        installed << translator;
    else
        delete translator;
}

}  // namespace

// The match is exact: "EN" or "zh_CN" gives nullopt, and the caller decides what follows.
std::optional<UiLanguage> ParseLanguage(const QString& code)
{
    if (code == QLatin1String("zh"))
        return UiLanguage::Chinese;
    if (code == QLatin1String("en"))
        return UiLanguage::English;
    return std::nullopt;
}

QString LanguageCode(UiLanguage language)
{
    return language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("zh");
}

UiLanguage RememberedLanguage(const QSettings* settings)
{
    if (!settings)
        return UiLanguage::Chinese;
    // A missing key or an unknown code both end as Chinese.
    return ParseLanguage(settings->value(kLanguageKey).toString()).value_or(UiLanguage::Chinese);
}

void RememberLanguage(QSettings* settings, UiLanguage language)
{
    if (settings)
        settings->setValue(kLanguageKey, LanguageCode(language));
}

QList<QTranslator*> InstallLanguage(QCoreApplication& app, UiLanguage language)
{
    QList<QTranslator*> installed;
    if (language == UiLanguage::English) {
        // Qt's own texts are English already; ours come from the program's resources.
        Install(app, QStringLiteral("kx9config_en"), {QStringLiteral(":/i18n")}, installed);
        return installed;
    }
    // Only Qt's texts need a catalogue here, as the program's own are written in Chinese. Each is
    // searched for separately, so the two may come from different folders.
    for (const QString& catalogue : {QStringLiteral("qtbase_zh_CN"), QStringLiteral("qtserialport_zh_CN")})
        Install(app, catalogue, QtTranslationFolders(), installed);
    return installed;
}

void OfferLanguages(QMainWindow& window, UiLanguage current)
{
    // The menu's caption and its entries are the same in every language: who cannot read the
    // one in force still finds the way back.
    QMenu* menu = window.menuBar()->addMenu(QStringLiteral("语言 / Language"));
    menu->setObjectName(QStringLiteral("MenuLanguage"));
    // The group is exclusive by default, so checking one entry unchecks the other.
    auto* group = new QActionGroup(menu);
    const struct {
        UiLanguage language;
        const char* name;
        const char* objectName;
    } entries[] = {{UiLanguage::Chinese, "中文", "ActionLanguageChinese"},
                   {UiLanguage::English, "English", "ActionLanguageEnglish"}};
    for (const auto& entry : entries) {
        QAction* action = menu->addAction(QString::fromUtf8(entry.name));
        action->setObjectName(QString::fromLatin1(entry.objectName));
        action->setCheckable(true);
        action->setChecked(entry.language == current);
        group->addAction(action);
        // Copied because the handler runs after this function has returned and its entries array
        // is gone.
        const UiLanguage language = entry.language;
        QObject::connect(action, &QAction::triggered, &window, [language, current] {
            // Stored before the comparison: in a run with --lang en over a stored "zh", picking
            // English stores "en" without a box.
            RememberLanguage(SettingsStore(), language);
            if (language == current)
                return;
            Prompt().Show(QStringLiteral("提示 / Note"),
                          QStringLiteral("界面语言将在程序下次启动时切换。\n"
                                         "The language changes the next time the program starts."),
                          Prompter::Information, false);
        });
    }
}

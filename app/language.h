// The language the windows speak: Chinese, the product's own, unless the user chose English in
// the menu "语言 / Language" (remembered) or with --lang for one run. Every shown text is written
// in Chinese in the code and goes through Qt's translation; English is a catalogue of ours.
#pragma once

#include <QList>
#include <QString>

#include <optional>

class QCoreApplication;
class QMainWindow;
class QSettings;
class QTranslator;

enum class UiLanguage { Chinese, English };

// "zh" or "en" (as --lang and the settings say it); anything else is no language.
std::optional<UiLanguage> ParseLanguage(const QString& code);
QString LanguageCode(UiLanguage language);

// The remembered choice; a first start is Chinese whatever the system speaks.
UiLanguage RememberedLanguage(const QSettings* settings);
void RememberLanguage(QSettings* settings, UiLanguage language);

// Installs our catalogue and Qt's own texts for the language (Qt's Chinese ones from the folder
// beside the program or the system's, ours from the program's resources); returns what it
// installed, owned by the application.
QList<QTranslator*> InstallLanguage(QCoreApplication& app, UiLanguage language);

// The menu "语言 / Language" at the end of the window's menu bar: 中文 and English, each in its
// own script, the one in force checked. A change is remembered and takes effect at the next
// start, which a box says in both languages.
void OfferLanguages(QMainWindow& window, UiLanguage current);

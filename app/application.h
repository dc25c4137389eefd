// The application object: an exception that leaves an event handler is shown in an error box
// with its text, and the program goes on. Qt's own texts (standard buttons, file dialogs, the
// context menus of edits, serial port errors) speak the window's language. Every
// window carries the product's icon.
#pragma once

#include "app/language.h"

#include <QApplication>
#include <QStringList>

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The windows speak Chinese unless told otherwise before the first is made.
    void UseLanguage(UiLanguage language);
    UiLanguage Language() const { return language_; }

    // The catalogues that were found and installed (file names).
    QStringList QtTranslations() const;

private:
    UiLanguage language_ = UiLanguage::Chinese;
    QList<QTranslator*> translators_;
};

// Where Qt's translations are looked for, in order: "translations" beside the program (the
// Windows build carries them there), then Qt's own translations folder.
QStringList QtTranslationFolders();

class TMainForm;

// The main window's "生产" / "批量配置站…" opens the station window (one for the program), and
// "生产" / "生产看板…" the line overview.
void OfferStation(TMainForm& window);

// Process-wide state in its start-up order: the model (empty), the name tables, the link state.
void InitProcessState();

// The application object: an exception that leaves an event handler is shown in an error box
// with its text, and the program goes on. Qt's own texts (standard buttons, file dialogs, the
// context menus of edits, serial port errors) are Chinese like the rest of the window. Every
// window carries the product's icon.
#pragma once

#include <QApplication>
#include <QList>
#include <QStringList>

class QTranslator;

class TApplication : public QApplication {
    Q_OBJECT
public:
    TApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // Qt's Chinese translations that were found and installed (file names).
    const QStringList& QtTranslations() const { return qtTranslations_; }
    // Takes Qt's Chinese translations out (false) or puts them back (true).
    void SetQtTextsChinese(bool chinese);

private:
    QStringList qtTranslations_;
    QList<QTranslator*> translators_;
};

// Where Qt's translations are looked for, in order: "translations" beside the program (the
// Windows build carries them there), then Qt's own translations folder.
QStringList QtTranslationFolders();

class TMainForm;

// The main window's "生产" / "批量配置站…" opens the station window (one for the program).
void OfferStation(TMainForm& window);

// Process-wide state in its start-up order: the model (empty), the name tables, the link state.
void InitProcessState();

#include "app/application.h"

#include "editor/main_window.h"
#include "editor/widgets/prompter.h"
#include "link/link_state.h"
#include "model/model.h"
#include "station/line_overview.h"
#include "station/station_window.h"

#include <QAction>
#include <QDir>
#include <QIcon>
#include <QMenu>
#include <QLibraryInfo>
#include <QTranslator>

QStringList QtTranslationFolders()
{
    // applicationDirPath needs the application object, so call this only after the QApplication
    // base is constructed.
    return {QCoreApplication::applicationDirPath() + QStringLiteral("/translations"),
            QLibraryInfo::path(QLibraryInfo::TranslationsPath)};
}

TApplication::TApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    // The product's icon in every size it was rendered to, for every window; the desktop entry
    // of the installed program names the same icon.
    QIcon icon;
    for (const QFileInfo& image : QDir(QStringLiteral(":/icons")).entryInfoList(QDir::Files))
        icon.addFile(image.filePath());
    setWindowIcon(icon);
    setDesktopFileName(QStringLiteral("kx9config"));

    // The tool speaks Chinese whatever the system's language is.
    translators_ = InstallLanguage(*this, language_);
}

void TApplication::UseLanguage(UiLanguage language)
{
    if (language == language_)
        return;
    for (QTranslator* translator : translators_) {
        removeTranslator(translator);
        delete translator;
    }
    language_ = language;
    translators_ = InstallLanguage(*this, language_);
}

QStringList TApplication::QtTranslations() const
{
    QStringList files;
    for (const QTranslator* translator : translators_)
        files << translator->filePath();
    return files;
}

bool TApplication::notify(QObject* receiver, QEvent* event)
{
    // Stays false when an exception cuts the delivery short.
    bool handled = false;
    Guarded([&] { handled = QApplication::notify(receiver, event); });
    return handled;
}

void OfferStation(TMainForm& window)
{
    window.SetStationOpener([] { ShowStationWindow(); });
    // "生产看板…": the line overview, below the station in the same menu.
    QAction* overview = window.MenuProduction->addAction(QCoreApplication::translate("TMainForm", "生产看板…"));
    overview->setObjectName(QStringLiteral("MenuLineOverview"));
    QObject::connect(overview, &QAction::triggered, &window, [] { ShowLineOverview(); });
}

void InitProcessState()
{
    Model = Configuration{};
    NetParDefault = NETPAR{};
    // The name tables are constants, filled before any code runs.
    BusyStatusText.clear();
    PortNameTable.clear();
    RxByteCount = 0;
    TxByteCount = 0;
    BusyCountdown = 0;
}

// kx9config: start-up and shut-down of the configuration tool.
#include "app/application.h"
#include "app/language.h"
#include "editor/main_window.h"
#include "editor/port_memory.h"
#include "editor/widgets/prompter.h"
#include "kx9_version.h"
#include "link/port_locks.h"
#include "sim/virtual_device.h"
#include "station/line_overview.h"
#include "station/station_window.h"

#include <QCommandLineParser>
#include <QLocale>
#include <QSettings>
#include <QStyleFactory>

#include <cstdio>
#include <cstring>
#include <memory>

#ifdef _WIN32
// Without winsock.h and its SOCKET, a name of the window's own.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#endif

namespace {

// --version is answered before the application object is made: it needs no display.
bool PrintedVersion(int argc, char** argv)
{
    for (int i = 1; i < argc && std::strcmp(argv[i], "--") != 0; ++i) {
        if (std::strcmp(argv[i], "--version") != 0)
            continue;
#ifdef _WIN32
        // A window program has no console of its own: print into the one it was started from.
        if (!GetStdHandle(STD_OUTPUT_HANDLE) && AttachConsole(ATTACH_PARENT_PROCESS))
            (void)std::freopen("CONOUT$", "w", stdout);
#endif
        std::fputs(VersionText("kx9config").toLocal8Bit().constData(), stdout);
        return true;
    }
    return false;
}

}  // namespace

int main(int argc, char** argv)
{
    if (PrintedVersion(argc, argv))
        return 0;
    InitProcessState();
    TApplication app(argc, argv);
    TApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    TApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    // The command line's own texts (--help, an unknown option) are English in the C locale, which
    // names no language (scripts, the man page made from --help): Qt's part of them too. The
    // windows speak the language chosen below whatever the locale.
    if (QLocale::system().language() == QLocale::C)
        app.UseLanguage(UiLanguage::English);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Offer the built-in simulated device."));
    parser.addOption(demo);
    const QCommandLineOption station(QStringLiteral("station"),
                                     QStringLiteral("Open the provisioning station: units on several ports provisioned "
                                                    "one after another, verified and recorded. A station file "
                                                    "(saved in the station with 保存工位配置…) may follow."));
    parser.addOption(station);
    const QCommandLineOption line(QStringLiteral("line"),
                                  QStringLiteral("Open the line overview (生产看板) of the records RECORDS: an SQLite "
                                                 "file or a postgresql:// URL; without one, the station's."));
    parser.addOption(line);
    const QCommandLineOption lang(
        QStringLiteral("lang"),
        QStringLiteral("The language of the windows for this run: zh (Chinese) or en (English). "
                       "Without it, the one chosen in the menu (Chinese at first)."),
        QStringLiteral("zh|en"));
    parser.addOption(lang);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("With --station: the station file to start with. With --line: the "
                                                "records to read."),
                                 QStringLiteral("[FILE|RECORDS]"));
    // Answered before the parser runs (PrintedVersion); listed here for --help.
    parser.addOption(QCommandLineOption(QStringLiteral("version"),
                                        QStringLiteral("Print the version and the version of Qt it runs on.")));
    parser.process(app);
    const QStringList positional = parser.positionalArguments();
    if (!positional.isEmpty() && !parser.isSet(line) && !parser.isSet(station))
        parser.showHelp(2);
    std::optional<RecordsLocation> lineRecords;
    if (parser.isSet(line) && !positional.isEmpty()) {
        std::string error;
        lineRecords = ParseRecordsLocation(positional.front().toStdString(), error);
        if (!lineRecords || positional.size() > 1) {
            std::fprintf(stderr, "kx9config: --line: %s\n", lineRecords ? "one RECORDS at most" : error.c_str());
            return 2;
        }
    }
    RemovePortLocksOnSignals();
    QuitOnStopSignals();  // the window closes, and its ports and records with it
    if (parser.isSet(demo))
        RegisterSimulatedDevice();  // "KX9 模拟设备" joins the port list

    // The last port and its settings, for the next start: the user's settings (the registry on
    // Windows, ~/.config/Qelvar/kx9config.conf on Linux).
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Qelvar"),
                       QStringLiteral("kx9config"));
    SetSettingsStore(&settings);

    UiLanguage language = RememberedLanguage(&settings);
    if (parser.isSet(lang)) {
        const auto chosen = ParseLanguage(parser.value(lang));
        if (!chosen) {
            std::fprintf(stderr, "kx9config: --lang takes zh or en, not '%s'\n", qPrintable(parser.value(lang)));
            SetSettingsStore(nullptr);
            return 2;
        }
        language = *chosen;
    }
    app.UseLanguage(language);

    // A failure while the window is made, or one that escapes the event loop, is shown; the
    // program then ends normally.
    Guarded([&] {
        if (parser.isSet(line)) {
            ShowLineOverview(lineRecords);
            TApplication::exec();
        } else if (parser.isSet(station)) {
            // kx9config --station FILE: the set-up a line engineer handed to this station.
            ShowStationWindow(positional.isEmpty() ? QString() : positional.front());
            TApplication::exec();
        } else {
            // Owned here so that the window, and with it the serial port, goes before the state.
            auto window = std::make_unique<TMainForm>();
            OfferStation(*window);
            OfferLanguages(*window, language);
            window->show();
            TApplication::exec();
        }
        // A station window closed last goes now, with its records.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    });
    SetSettingsStore(nullptr);
    return 0;
}

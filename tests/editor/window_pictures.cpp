// Pictures of the main window as it opens, for the documentation: offscreen, on a screen of
// 1366 x 768, in the language asked for, saved as PNG.
//   kx9_window_pictures zh|en FILE.png
#include "app/application.h"
#include "app/language.h"
#include "editor/main_window.h"
#include "station/station_window.h"
#include "tests/common/test_screen.h"

#include <QStyleFactory>
#include <QTest>

#include <cstdio>

int main(int argc, char** argv)
{
    if (argc != 3 || !ParseLanguage(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "usage: kx9_window_pictures zh|en FILE.png\n");
        return 2;
    }
    if (!qEnvironmentVariableIsSet("KX9_TEST_SCREEN"))
        qputenv("KX9_TEST_SCREEN", "1366x768");
    UseTestScreen();
    InitProcessState();
    TApplication app(argc, argv);
    TApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    const UiLanguage language = *ParseLanguage(QString::fromLocal8Bit(argv[1]));
    app.UseLanguage(language);

    TMainForm window;
    OfferStation(window);
    OfferLanguages(window, language);
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QCoreApplication::processEvents();
    window.tmr1Timer();  // the open button's caption and the counters, as the first tick shows them
    if (!window.grab().save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "kx9_window_pictures: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}

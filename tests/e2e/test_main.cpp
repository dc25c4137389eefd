// One application object for all end-to-end tests: the program's own, so that its error box for
// exceptions that leave a handler is under test as well.
#include "app/application.h"
#include "editor/quick_commands.h"

#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    TApplication app(argc, argv);
    // The windows keep their settings here, never in the user's own.
    const QTemporaryDir settings;
    SetBenchSettingsFile(QDir(settings.path()).filePath(QStringLiteral("kx9config.ini")));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}

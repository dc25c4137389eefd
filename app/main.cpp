// kx9config: start-up and shut-down of the configuration tool.
#include "app/application.h"
#include "editor/main_window.h"
#include "editor/prompter.h"
#include "sim/virtual_device.h"

#include <QCommandLineParser>
#include <QStyleFactory>

#include <memory>

int main(int argc, char** argv)
{
    InitProcessState();
    TApplication app(argc, argv);
    TApplication::setApplicationName(QString::fromUtf8(kApplicationTitle));
    TApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));

    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption demo(QStringLiteral("demo"), QStringLiteral("Offer the built-in simulated device."));
    parser.addOption(demo);
    parser.process(app);
    if (parser.isSet(demo))
        RegisterSimulatedDevice();  // "KX9 模拟设备" joins the port list

    // A failure while the window is made, or one that escapes the event loop, is shown; the
    // program then ends normally.
    Guarded([&] {
        // Owned here so that the window, and with it the serial port, goes before the state.
        auto window = std::make_unique<TMainForm>();
        window->show();
        TApplication::exec();
    });
    return 0;
}

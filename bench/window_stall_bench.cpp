// The open window (offscreen) while it takes large inputs: how long its thread is held at most.
// A 1 ms timer ticks on the window's thread; the longest gap between two ticks is the longest
// time the window could not answer the user. Measured from the click to 1.5 s after the input
// was taken and the data-flow page brought into view (pages shown, log, send box and the
// template editor painted):
//   - importing one-line configuration files of 64 KiB, 256 KiB and 1 MiB (the bulk in a
//     template), and a one-line file of 1 MiB that holds no document;
//   - importing files of many short lines: 1 MiB of CR, of CR LF, of "abc" LF, of 16-byte lines,
//     and a configuration whose template holds 262 k short lines;
//   - reading a 1 MiB configuration from the in-program device, sent as fast as the port takes
//     it, with the log in text and in hexadecimal; and the one of 262 k template lines.
// The goal is 100 ms for each.
//
//   kx9_bench_window_stall [runs [WORD]]  (default 3; the worst of the runs is printed; only the
//                                         cases whose name holds WORD)
#include "app/application.h"
#include "document/document.h"
#include "editor/widgets/edit_list.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/main_window.h"
#include "editor/widgets/prompter.h"
#include "editor/widgets/tab_control.h"
#include "link/busy_countdown.h"
#include "link/link_state.h"
#include "link/serial_component.h"
#include "model/model.h"
#include "sim/device_core.h"
#include "sim/virtual_device.h"

#include <QCheckBox>
#include <QTabWidget>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QPushButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

// Answers every box with OK.
struct OkPrompter : Prompter {
    Answer Show(const QString&, const QString&, Icon, bool) override
    {
        ++boxes;
        return Ok;
    }
    int boxes = 0;
};

// The device's own configuration with the bulk of size bytes in its first template, or spread
// over the texts of its MQTT channel (each a line edit on the page).
std::string DocumentOf(std::size_t size, bool inChannel = false)
{
    Configuration config;
    ResetChannels(config);
    ReadConfigDocument(kx9sim::BuiltInFactoryDocument(), config);
    const std::size_t base = ComposeWriteConfigCommand(config).size() - kWriteCommandPrefix.size();
    std::string text;
    while (text.size() + base < size)
        text += "AA5501030000000AC40B";  // hexadecimal bytes, as a template of a MODBUS poll holds
    text.resize(size > base ? size - base : 0, '0');
    if (inChannel) {
        MQTT& mqtt = config.NetPar[1].Mqtt;
        Text* texts[] = {&mqtt.Addr, &mqtt.User, &mqtt.GetTheme, &mqtt.SendTheme, &mqtt.UserID, &mqtt.Will};
        for (Text* t : texts)
            *t = text.substr(0, text.size() / std::size(texts));
    } else {
        config.DataFlow[0].Enable = 1;
        config.DataFlow[0].Up = text;
    }
    return ComposeWriteConfigCommand(config).substr(kWriteCommandPrefix.size());
}

// The device's own configuration, size bytes of it (short of 1 MiB), whose first template holds
// short lines ("ab" CR LF): 262 k of them.
std::string DocumentOfLines(std::size_t size)
{
    Configuration config;
    ResetChannels(config);
    ReadConfigDocument(kx9sim::BuiltInFactoryDocument(), config);
    config.DataFlow[0].Enable = 1;
    config.DataFlow[0].Up.clear();
    const std::size_t base = ComposeWriteConfigCommand(config).size();
    while (base + config.DataFlow[0].Up.size() + 4 <= size)
        config.DataFlow[0].Up += "ab\r\n";
    return ComposeWriteConfigCommand(config).substr(kWriteCommandPrefix.size());
}

// size bytes of line repeated.
std::string Repeated(std::string_view line, std::size_t size)
{
    std::string text;
    text.reserve(size);
    while (text.size() + line.size() <= size)
        text += line;
    return text;
}

// The longest gap between two ticks of a 1 ms timer while run() and what it leaves to the event
// loop go on, until done() holds (or 120 s passed); then the page where the bulk is (the data-flow
// page, or channel 2 of the channel page) is shown, and 1.5 s more.
double LongestStall(TMainForm& form, const std::function<void()>& run, const std::function<bool()>& done,
                    bool channel = false)
{
    QElapsedTimer since;
    double longest = 0;
    QTimer probe;
    probe.setTimerType(Qt::PreciseTimer);
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        longest = std::max(longest, double(since.nsecsElapsed()) / 1e6);
        since.restart();
    });
    QEventLoop loop;
    QElapsedTimer total;
    total.start();
    qint64 doneAt = -1;
    QTimer watch;
    watch.setInterval(20);
    QObject::connect(&watch, &QTimer::timeout, [&] {
        if (doneAt < 0 && (done() || total.elapsed() > 120'000)) {
            doneAt = total.elapsed();
            form.pgc1->setCurrentIndex(channel ? 2 : 3);  // the bulk in view
            if (channel)
                form.tbcNet->Bar()->setCurrentIndex(1);
        }
        if (doneAt >= 0 && total.elapsed() > doneAt + 1500)
            loop.quit();
    });
    since.start();
    probe.start();
    watch.start();
    QTimer::singleShot(5, run);
    loop.exec();
    return longest;
}

// Runs the event loop for ms: a new window is painted, fonts are loaded, before anything is timed.
void Settle(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char** argv)
{
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
    const std::string only = argc > 2 ? argv[2] : "";
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    InitProcessState();
    TApplication app(argc, argv);
    OkPrompter prompter;
    SetPrompter(&prompter);
    QTemporaryDir dir;

    std::printf("longest time the window's thread is held, worst of %d runs, milliseconds (goal 100)\n", runs);
    const auto report = [&](const char* what, const std::function<double()>& once) {
        if (std::string_view(what).find(only) == std::string_view::npos)
            return;
        double worst = 0;
        for (int r = 0; r < runs; ++r)
            worst = std::max(worst, once());
        std::printf("%-52s %9.1f\n", what, worst);
        std::fflush(stdout);
    };

    // Fonts and the text machinery loaded once, as in a window that has been open for a while.
    {
        const QString path = dir.filePath(QStringLiteral("warm.txt"));
        std::ofstream(path.toStdString(), std::ios::binary) << "config,writeconfig," << DocumentOf(4096);
        SetFileDialogRunner([path](QFileDialog&) { return path; });
        TMainForm form;
        form.show();
        form.ButtonImport->click();
        form.pgc1->setCurrentIndex(3);
        Settle(500);
    }

    // Imports.
    const struct {
        const char* name;
        std::string text;
        bool channel = false;
    } files[] = {
        {"import: one-line configuration, 64 KiB", "config,writeconfig," + DocumentOf(64 * 1024)},
        {"import: one-line configuration, 256 KiB", "config,writeconfig," + DocumentOf(256 * 1024)},
        {"import: one-line configuration, 1 MiB", "config,writeconfig," + DocumentOf(1024 * 1024 - 32)},
        {"import: one line of 1 MiB, no document", std::string(1024 * 1024, 'A')},
        {"import: 1 MiB, the bulk in one channel's texts", "config,writeconfig," + DocumentOf(1024 * 1024 - 32, true),
         true},
        {"import: many lines, 1 MiB of CR", Repeated("\r", 1024 * 1024)},
        {"import: many lines, 1 MiB of CR LF", Repeated("\r\n", 1024 * 1024)},
        {"import: many lines, 1 MiB of abc LF", Repeated("abc\n", 1024 * 1024)},
        {"import: many lines, 1 MiB of 16-byte lines", Repeated("0123456789ABCD\r\n", 1024 * 1024)},
        {"import: many lines, 262 k template lines", "config,writeconfig," + DocumentOfLines(1024 * 1024 - 32)},
    };
    for (const auto& file : files) {
        const QString path = dir.filePath(QStringLiteral("import.txt"));
        std::ofstream(path.toStdString(), std::ios::binary | std::ios::trunc) << file.text;
        SetFileDialogRunner([path](QFileDialog&) { return path; });
        report(file.name, [&] {
            auto form = std::make_unique<TMainForm>();
            form->show();
            Settle(300);
            bool clicked = false;
            return LongestStall(
                *form,
                [&] {
                    form->ButtonImport->click();
                    clicked = true;
                },
                [&] { return clicked; }, file.channel);
        });
    }
    SetFileDialogRunner(nullptr);

    // A 1 MiB document from the device, as fast as the port takes it; one of many lines.
    const struct {
        const char* name;
        std::string document;
        bool hex;
    } reads[] = {
        {"read: 1 MiB document from the device, log in text", DocumentOf(1024 * 1024 - 32), false},
        {"read: 1 MiB document from the device, log in hex", DocumentOf(1024 * 1024 - 32), true},
        {"read: many lines, 262 k template lines, log in text", DocumentOfLines(1024 * 1024 - 32), false},
    };
    for (const auto& read : reads) {
        const bool hex = read.hex;
        const std::string& big = read.document;
        report(read.name, [&] {
            kx9sim::DeviceOptions options;
            options.factoryDocument = big;
            auto unit = std::make_shared<SimulatedUnit>(options);
            TYbCommDevice::RegisterVirtualPort(QStringLiteral("BENCH"), QStringLiteral("BENCH"),
                                               [unit] { return std::make_unique<VirtualDevice>(unit); });
            auto form = std::make_unique<TMainForm>();
            form->show();
            form->CheckBoxRxHex->setChecked(hex);
            form->ComboBoxPort->SetText(QStringLiteral("BENCH"));
            form->ButtonOpenClick();
            Settle(300);
            Model.DataFlow[0].Up.clear();
            BusyCountdown = 0;
            const double stall = LongestStall(
                *form, [&] { form->ButtonReadConfig->click(); },
                [&] { return Model.DataFlow[0].Up.size() > 1000 * 1000; });
            if (Model.DataFlow[0].Up.size() <= 1000 * 1000)
                std::printf("  (the document was not read)\n");
            form.reset();
            TYbCommDevice::RegisterVirtualPort(QStringLiteral("BENCH"), QStringLiteral("BENCH"), nullptr);
            return stall;
        });
    }
    SetPrompter(nullptr);
    return 0;
}

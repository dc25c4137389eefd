// The window (offscreen) against the simulated device, started per test with a transcript of every
// command it received; the window opens it by its typed name, and the scripted prompter answers
// every box. The device is kx9sim on a pseudo-terminal where the system has them; elsewhere
// (Windows), or with KX9_E2E_DEVICE=twin, the same device core inside this program behind a
// virtual port, given the same options.
#pragma once

#include "window_fixture.h"

#include "editor/widgets/file_dialogs.h"
#include "editor/widgets/memo.h"
#include "link/link_state.h"
#include "link/serial_component.h"
#include "provision/read_back_policy.h"
#include "sim/sim_options.h"
#include "sim/virtual_device.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

// Failure guard only: every wait ends as soon as its condition holds.
inline constexpr int kPatienceMs = 15000;

#define EXPECT_SOON(cond) EXPECT_TRUE(QTest::qWaitFor([&] { return (cond); }, kPatienceMs)) << #cond
#define ASSERT_SOON(cond) ASSERT_TRUE(QTest::qWaitFor([&] { return (cond); }, kPatienceMs)) << #cond

class DeviceFixture : public WindowFixture {
protected:
    inline static const QString kTwinName = QStringLiteral("KX9TWIN");

    void TearDown() override
    {
        WindowFixture::TearDown();  // the window closes the port before the device goes
        SetFileDialogRunner(nullptr);
        if (UsesTwin())  // the twin and its transcript go now, before the folder
            TYbCommDevice::RegisterVirtualPort(kTwinName, kTwinName, nullptr);
        if (sim_.state() != QProcess::NotRunning) {
            sim_.terminate();
            if (!sim_.waitForFinished(5000)) {
                sim_.kill();
                sim_.waitForFinished(5000);
            }
        }
    }

    // The device runs inside this program: no process to kill, no line settings that matter.
    static bool UsesTwin()
    {
#ifdef Q_OS_UNIX
        return qEnvironmentVariable("KX9_E2E_DEVICE") == QLatin1String("twin");
#else
        return true;
#endif
    }

    // Starts the simulated device with these kx9sim options; returns the name to open: the
    // pseudo-terminal's path, or the twin's port name.
    QString StartSim(const QStringList& options = {})
    {
        transcriptPath_ = dir_.filePath(QStringLiteral("transcript.txt"));
        if (UsesTwin())
            return StartTwin(options);
        sim_.setProgram(QStringLiteral(KX9SIM_PATH));
        sim_.setArguments(QStringList{QStringLiteral("--transcript"), transcriptPath_} + options);
        sim_.setReadChannel(QProcess::StandardOutput);
        sim_.start();
        if (!sim_.waitForStarted(kPatienceMs))
            return {};
        while (!sim_.canReadLine() && sim_.waitForReadyRead(kPatienceMs)) {}
        return QString::fromLocal8Bit(sim_.readLine()).trimmed();
    }

    QString StartTwin(const QStringList& options)
    {
        QString error;
        std::optional<SimOptions> parsed = ParseSimArguments(options, &error);
        if (!parsed) {
            ADD_FAILURE() << error.toStdString();
            return {};
        }
        if (!parsed->configFile.isEmpty()) {  // as kx9sim does
            auto document = LoadFactoryFile(parsed->configFile, &error);
            if (!document) {
                ADD_FAILURE() << error.toStdString();
                return {};
            }
            parsed->device.factoryDocument = std::move(*document);
        }
        auto unit = std::make_shared<SimulatedUnit>(parsed->device);
        auto transcript = std::make_shared<QFile>(transcriptPath_);
        if (!transcript->open(QIODevice::WriteOnly | QIODevice::Append))
            return {};
        unit->Core().SetTranscript([transcript](std::string_view command) {
            transcript->write(command.data(), static_cast<qint64>(command.size()));
            transcript->write("\n", 1);
            transcript->flush();
        });
        TYbCommDevice::RegisterVirtualPort(kTwinName, kTwinName,
                                           [unit] { return std::make_unique<VirtualDevice>(unit); });
        return kTwinName;
    }

    // The user types the port's path into the port box and presses the open button.
    void OpenPort(const QString& path)
    {
        QTest::keyClicks(form->ComboBoxPort->lineEdit(), path);
        QTest::mouseClick(form->ButtonOpen, Qt::LeftButton);
        ASSERT_TRUE(form->YbCommDevice1->Active()) << "could not open " << path.toStdString();
    }

    // Starts the simulator and opens it; the boxes so far are forgotten.
    void Connect(const QStringList& options = {})
    {
        const QString path = StartSim(options);
        ASSERT_FALSE(path.isEmpty()) << "kx9sim did not start";
        OpenPort(path);
        prompter.boxes.clear();
    }

    void Click(QPushButton* button) { QTest::mouseClick(button, Qt::LeftButton); }

    // The countdowns in a tenth of their time: a send's countdown takes 0.5 s, a write's restart
    // 3 s; the read-back starts 3.5 s after the OK and is given up 6 s later; a lost port is
    // watched for every 0.1 s.
    void QuickTimings()
    {
        using namespace std::chrono_literals;
        form->Timer2->setInterval(50);
        form->SetReadBackPolicy({3500ms, 300ms, 6s});
        form->SetReconnectTiming(100ms, 20s);
    }

    // The user waited for the busy label to go.
    void WaitedOutTheCountdown() { BusyCountdown = 0; }

    QString Log() const { return MemoText(form->redt1); }

    // Every command the device received, one per line.
    std::string Transcript() const
    {
        QFile file(transcriptPath_);
        if (!file.open(QIODevice::ReadOnly))
            return {};
        return file.readAll().toStdString();
    }

    // Proves that nothing else went out before it: a query sent now is the next command the
    // device sees, and its reply is in the log once the device handled it.
    void SendSentinel()
    {
        WaitedOutTheCountdown();
        Click(form->ButtonReadVer);
        EXPECT_SOON(Log().contains(QStringLiteral("+VER:")));
    }

    // Texts of the boxes shown so far, in order.
    QStringList BoxTexts() const { return prompter.Texts(); }

    QTemporaryDir dir_;
    QProcess sim_;
    QString transcriptPath_;
};

// A fresh station window per test, offscreen, with the scripted prompter answering every box,
// the file dialogs answered by the test, and the units' waits short: the read-back policy in a
// tenth of its time or less, replies within half a second, ports scanned ten times a second.
// The template is the provisioning fixture of kx9ctl's tests (carried in the program); the values
// file is made per test for the IMEIs it uses.
#pragma once

#include "app/application.h"
#include "editor/widgets/edit_list.h"
#include "editor/widgets/file_dialogs.h"
#include "scripted_prompter.h"
#include "sim/demo_ports.h"
#include "station/station_tile.h"
#include "station/station_window.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace station_test {

using namespace std::chrono_literals;

constexpr int kPatienceMs = 30000;  // failure guard only: every wait ends when its condition holds

inline QString Q(const std::string& s) { return QString::fromStdString(s); }

// The password of a unit in the values file: never to be seen anywhere.
inline std::string Secret(const std::string& imei) { return "pw-" + imei.substr(9) + "-s3cr3t"; }

class StationFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetPrompter(&prompter);
        SetFileDialogRunner([this](QFileDialog&) { return std::exchange(nextFile, QString()); });
        window = std::make_unique<StationWindow>();
        window->SetReadBackPolicy(ReadBackPolicy{200ms, 200ms, 2500ms});
        window->SetPortScanInterval(100ms);
        window->Session().SetSpoolRetryInterval(300ms);
        window->SpinTimeout->setValue(0.5);
        window->CheckBoxAutoAdd->setChecked(false);
        ASSERT_TRUE(QFile::copy(QStringLiteral(":/fixtures/provision-template.txt"), Template()));
        window->EditTemplate->setText(Template());
        window->EditRecords->setText(Path("records.sqlite"));
        window->EditWorkOrder->setText(QStringLiteral("WO-7"));
        window->EditOperator->setText(QStringLiteral("张三"));
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // Every tile as the window shows it after each change of its port.
        QObject::connect(&window->Session(), &StationSession::portChanged, window.get(), [this](const PortState& s) {
            if (StationTile* t = window->Tile(Q(s.port)))
                seen[s.port].push_back(t->View());
        });
    }

    void TearDown() override
    {
        if (window) {
            // Whatever a failed test left at work is stopped, never asked about.
            prompter.answers.clear();
            window->close();
            EXPECT_TRUE(QTest::qWaitFor([&] { return !window->Session().Busy(); }, kPatienceMs));
            window.reset();
        }
        SetFileDialogRunner(nullptr);
        SetPrompter(nullptr);
    }

    QString Path(const char* name) const { return dir.filePath(QString::fromLatin1(name)); }
    QString Template() const { return Path("provision-template.txt"); }

    // A simulated unit on its own port; options after the IMEI (":restart=0").
    static std::string Demo(const std::string& imei, const std::string& options = ":restart=0")
    {
        const std::string port = "demo:" + imei + options;
        std::string error;
        EXPECT_TRUE(RegisterDemoPort(port, error)) << error;
        return port;
    }

    // A values file with one row per IMEI.
    void WriteValues(const std::vector<std::string>& imeis)
    {
        std::string csv = "imei,mqtt_password,ali_secret,server,site\n";
        for (const std::string& imei : imeis)
            csv += imei + "," + Secret(imei) + ",ali-" + Secret(imei) + ",dtu.example.net,线" + imei.substr(12) + "\n";
        QFile f(Path("values.csv"));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(csv.data(), qint64(csv.size()));
        f.close();
        window->EditValues->setText(Path("values.csv"));
    }

    // Ticks the port in the list (adding it by name first when the list does not have it).
    void Tick(const std::string& port)
    {
        window->ScanPorts();
        QListWidgetItem* item = window->PortItem(Q(port));
        if (!item) {
            window->EditAddPort->setText(Q(port));
            window->ButtonAddPort->click();
            item = window->PortItem(Q(port));
        }
        ASSERT_TRUE(item) << port;
        item->setCheckState(Qt::Checked);
    }

    // Presses start and waits until the station runs (true) or the start was refused (false).
    bool Start()
    {
        const std::size_t boxes = prompter.boxes.size();
        window->ButtonStart->click();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return window->Session().State() == StationSession::Phase::Running || prompter.boxes.size() > boxes;
            },
            kPatienceMs));
        return window->Session().State() == StationSession::Phase::Running;
    }

    const TileView* TileView_(const std::string& port) const
    {
        StationTile* t = window->Tile(Q(port));
        return t ? &t->View() : nullptr;
    }

    bool TileSays(const std::string& port, const char* state) const
    {
        const TileView* v = TileView_(port);
        return v && v->state == QString::fromUtf8(state);
    }

    // The states a port's tile showed, in order, each once.
    std::vector<QString> StatesSeen(const std::string& port) const
    {
        std::vector<QString> states;
        const auto it = seen.find(port);
        if (it == seen.end())
            return states;
        for (const TileView& v : it->second)
            if (states.empty() || states.back() != v.state)
                states.push_back(v.state);
        return states;
    }

    // Every text the window shows now, and every box it showed: for what must never be there.
    QString EverythingShown() const
    {
        QString all;
        for (const QLabel* l : window->findChildren<QLabel*>())
            all += l->text() + '\n' + l->toolTip() + '\n';
        for (int r = 0; r < window->TableRecords->rowCount(); ++r)
            for (int c = 0; c < window->TableRecords->columnCount(); ++c)
                if (const QTableWidgetItem* item = window->TableRecords->item(r, c))
                    all += item->text() + '\n' + item->toolTip() + '\n';
        for (const auto& box : prompter.boxes)
            all += box.text + '\n';
        for (const auto& [port, views] : seen)
            for (const TileView& v : views)
                all += v.state + v.detail + v.imei + v.next + v.recordNote + '\n';
        return all;
    }

    QTemporaryDir dir;
    ScriptedPrompter prompter;
    QString nextFile;  // what the next file dialog answers
    std::unique_ptr<StationWindow> window;
    std::map<std::string, std::vector<TileView>> seen;
};

}  // namespace station_test

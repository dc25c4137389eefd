// The station window at work: N simulated units inside the program (demo: ports), one per port,
// provisioned at once by the station window's engine with per-unit values and read-back, the
// window shown (offscreen unless QT_QPA_PLATFORM says otherwise) with its tiles, counters and
// records table. Prints the wall time from start until every unit is through against the slowest
// unit's own time, and how the window's event loop kept up meanwhile: a 10 ms timer's longest gap
// and the gaps over 50 ms. Every unit's IMEI is claimed in the records while it is at work.
//
//   kx9_bench_station [units] [restart-s] [postgres]     (defaults: 32, 2, SQLite)
// postgres: the records in a throwaway PostgreSQL server of the bench's own (Linux, where the
// server programs are installed).
#include "app/application.h"
#include "sim/demo_ports.h"
#include "station/station_window.h"
#include "tests/station/throwaway_postgres.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

std::string Imei(int i)
{
    const std::string digits = std::to_string(10000 + i % 10000);
    return "86123456780" + digits.substr(1);
}

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    const int units = argc > 1 ? std::max(1, std::atoi(argv[1])) : 32;
    const int restartS = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2;
    InitProcessState();
    TApplication app(argc, argv);
    QTemporaryDir dir;

    std::string csv = "imei,mqtt_password,ali_secret,server,site\n";
    for (int i = 0; i < units; ++i)
        csv += Imei(i) + ",pw-" + std::to_string(i) + ",ali-" + std::to_string(i) + ",dtu.example.net,bench\n";
    QFile values(dir.filePath("values.csv"));
    values.open(QIODevice::WriteOnly);
    values.write(csv.data(), qint64(csv.size()));
    values.close();

    StationWindow window;
    using std::chrono::milliseconds;
    window.SetReadBackPolicy(
        ReadBackPolicy{milliseconds(restartS * 1000 + 200), milliseconds(1000), milliseconds(60000)});
    window.CheckBoxAutoAdd->setChecked(false);
    window.EditTemplate->setText(QStringLiteral(KX9_SOURCE_DIR "/tests/cli/data/provision-template.txt"));
    window.EditValues->setText(values.fileName());
    ThrowawayPostgres server;
    const bool postgres = argc > 3 && std::string(argv[3]) == "postgres";
    if (postgres) {
        std::string why;
        if (!server.Start(why)) {
            std::fprintf(stderr, "no PostgreSQL server: %s\n", why.c_str());
            return 2;
        }
        QDir::setCurrent(dir.path());  // the spool, should it be needed
    }
    window.EditRecords->setText(postgres ? QString::fromStdString(server.Url()) : dir.filePath("records.sqlite"));
    window.EditWorkOrder->setText(QStringLiteral("BENCH"));
    window.resize(1024, 740);
    window.show();
    for (int i = 0; i < units; ++i) {
        const std::string port = "demo:" + Imei(i) + ":restart=" + std::to_string(restartS);
        std::string error;
        RegisterDemoPort(port, error);
        window.EditAddPort->setText(QString::fromStdString(port));
        window.ButtonAddPort->click();
    }

    // The event loop's pulse: a 10 ms timer, and the gaps between its ticks.
    constexpr double kTickMs = 10;
    QElapsedTimer wall, pulse;
    std::vector<double> gaps;
    double worstAt = 0, worst = 0;  // when the longest gap ended, since start
    QTimer tick;
    tick.setTimerType(Qt::PreciseTimer);
    tick.setInterval(int(kTickMs));
    QObject::connect(&tick, &QTimer::timeout, [&] {
        gaps.push_back(double(pulse.nsecsElapsed()) / 1e6);
        if (gaps.back() > worst) {
            worst = gaps.back();
            worstAt = double(wall.nsecsElapsed()) / 1e9;
        }
        pulse.restart();
    });

    std::vector<UnitReport> reports;
    double wallS = 0;
    QObject::connect(&window.Session(), &StationSession::unitFinished, [&](const UnitReport& r) {
        reports.push_back(r);
        if (int(reports.size()) == units) {
            wallS = double(wall.nsecsElapsed()) / 1e9;
            tick.stop();
            window.Session().Stop("the station was stopped");
        }
    });
    QObject::connect(&window.Session(), &StationSession::stopped, &app,
                     [&] { QTimer::singleShot(300, &app, &QCoreApplication::quit); });
    QObject::connect(&window.Session(), &StationSession::prepared, [&](const QStringList& refusals) {
        for (const QString& r : refusals)
            std::fprintf(stderr, "refused: %s\n", r.toUtf8().constData());
        if (!refusals.isEmpty())
            app.quit();
    });
    QTimer::singleShot(200, [&] {
        wall.start();
        pulse.start();
        tick.start();
        window.ButtonStart->click();
    });
    app.exec();

    double slowest = 0, fastest = 1e9, sum = 0;
    int done = 0;
    for (const UnitReport& r : reports) {
        const double s = double(r.record.durationMs) / 1000.0;
        slowest = std::max(slowest, s);
        fastest = std::min(fastest, s);
        sum += s;
        done += r.record.result == "done";
    }
    std::sort(gaps.begin(), gaps.end());
    const double longest = gaps.empty() ? 0 : gaps.back();
    const double p99 = gaps.empty() ? 0 : gaps[std::min(gaps.size() - 1, gaps.size() * 99 / 100)];
    const auto over = std::count_if(gaps.begin(), gaps.end(), [&](double g) { return g - kTickMs > 50; });
    std::printf(
        "station window: %d simulated units on %d ports at once, read back after %d s of restart, records "
        "and claims in %s\n",
        units, units, restartS, postgres ? "PostgreSQL" : "SQLite");
    std::printf("  units done                       %d of %zu\n", done, reports.size());
    std::printf("  wall time, start to last unit    %.2f s\n", wallS);
    std::printf("  slowest unit's own time          %.2f s (fastest %.2f s, mean %.2f s)\n", slowest,
                reports.empty() ? 0.0 : fastest, reports.empty() ? 0.0 : sum / double(reports.size()));
    std::printf("  wall / slowest unit              %.2f (goal: 1.1 at most)\n", slowest > 0 ? wallS / slowest : 0.0);
    std::printf("  event loop, 10 ms timer          longest gap %.1f ms, 99th percentile %.1f ms, %zu ticks\n", longest,
                p99, gaps.size());
    std::printf("  stalls over 50 ms                %td (goal: none); the longest ended %.2f s after start\n", over,
                worstAt);
    return done == units ? 0 : 1;
}

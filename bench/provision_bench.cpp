// Provisioning a batch: N simulated units (kx9sim on pseudo-terminals, each with its own IMEI)
// provisioned in parallel by one kx9ctl run with per-unit values and read-back; the wall time of
// the run against the slowest unit's own time, and how fast the record store takes records.
//
//   kx9_bench_provision [units] [restart-s] [records]     (defaults: 32, 2 and 2000)
//
// Set KX9_BENCH_PG to a postgresql:// URL to time the store on PostgreSQL too.
#include "provision/records.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include <sys/resource.h>

namespace {

// Counts only children that have ended and been waited for; those still running add nothing yet.
double ChildCpuSeconds()
{
    rusage u{};
    ::getrusage(RUSAGE_CHILDREN, &u);
    return double(u.ru_utime.tv_sec + u.ru_stime.tv_sec) + double(u.ru_utime.tv_usec + u.ru_stime.tv_usec) / 1e6;
}

// Adding 10000 and dropping the leading 1 pads the number to four digits: 7 becomes 10007, then
// 0007, and the result is 861234567890007, 15 digits long. Numbers repeat from 10000 on.
std::string Imei(int i)
{
    const std::string digits = std::to_string(10000 + i % 10000);
    return "86123456789" + digits.substr(1);
}

// Records written one by one, each in a transaction of its own, as a station writes them.
void StoreRate(const RecordsLocation& where, int count)
{
    std::string error;
    auto store = RecordStore::Open(where, true, error);
    if (!store) {
        std::printf("  %s: %s\n", where.Display().c_str(), error.c_str());
        return;
    }
    QElapsedTimer clock;
    clock.start();
    // Each unit is stored twice under the same attempt id, first as begun and then as finished,
    // hence the 2 * count writes in the printed rate.
    for (int i = 0; i < count; ++i) {
        UnitRecord r;
        r.attempt = NewAttemptId();
        r.started = UtcNow();
        r.station = "bench";
        r.port = "/dev/pts/" + std::to_string(i % 32);
        r.imei = Imei(i);
        r.templateSha256 = std::string(64, 'a');
        // Until the second write the record reads as interrupted, so a run that breaks off in
        // between leaves that result behind.
        r.result = "interrupted";
        if (!store->Store(r, error)) {
            std::printf("  %s: %s\n", where.Display().c_str(), error.c_str());
            return;
        }
        r.result = "done";  // and finished, as every unit is
        r.ended = UtcNow();
        if (!store->Store(r, error)) {
            std::printf("  %s: %s\n", where.Display().c_str(), error.c_str());
            return;
        }
    }
    // The time includes making the ids and time stamps. 2000 units in 4 s print as 500 units/s and
    // 1000 writes/s.
    const double s = double(clock.nsecsElapsed()) / 1e9;
    std::printf("  %-40s %d units recorded (begun and finished) in %.2f s: %.0f units/s, %.0f writes/s\n",
                where.postgres ? "PostgreSQL" : "SQLite", count, s, count / s, 2 * count / s);
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // atoi turns text that is no number into 0, which is raised to 1 here and for the records,
    // while a restart time of 0 is allowed.
    const int units = argc > 1 ? std::max(1, std::atoi(argv[1])) : 32;
    const int restartS = argc > 2 ? std::max(0, std::atoi(argv[2])) : 2;
    const int records = argc > 3 ? std::max(1, std::atoi(argv[3])) : 2000;
    QTemporaryDir dir;

    // The units.
    std::vector<std::unique_ptr<QProcess>> sims;
    QStringList ports;
    for (int i = 0; i < units; ++i) {
        auto sim = std::make_unique<QProcess>();
        sim->start(QStringLiteral(KX9SIM_PATH),
                   {"--imei", QString::fromStdString(Imei(i)), "--restart-s", QString::number(restartS)});
        // A simulator's first line of output names its pseudo-terminal. Returning early is enough
        // to clean up, as destroying a QProcess kills its process.
        if (!sim->waitForStarted() || !sim->waitForReadyRead(10000)) {
            std::fprintf(stderr, "kx9sim did not start\n");
            return 1;
        }
        // Output may arrive in pieces, so the line is read only when it is complete.
        while (!sim->canReadLine())
            sim->waitForReadyRead(1000);
        ports << QString::fromLocal8Bit(sim->readLine()).trimmed();
        // The vector keeps the process objects, and with them the simulators, alive until the run
        // is over.
        sims.push_back(std::move(sim));
    }

    // One row of values per unit.
    QFile values(dir.filePath("values.csv"));
    if (!values.open(QIODevice::WriteOnly))
        return 1;
    values.write("imei,mqtt_password,ali_secret,server,site\n");
    for (int i = 0; i < units; ++i)
        values.write(QByteArray::fromStdString(Imei(i) + ",pw" + std::to_string(i) + ",secret" + std::to_string(i) +
                                               ",dtu" + std::to_string(i) + ".example.net,line " +
                                               std::to_string(i % 4) + "\n"));
    values.close();

    // The restart wait is 0.2 s longer than the simulated restart, 2.2 s for the default 2, so
    // that a unit is back before it is read.
    QStringList args = {"provision",      QStringLiteral(KX9_SOURCE_DIR "/tests/cli/data/provision-template.txt"),
                        "--values",       values.fileName(),
                        "--records",      dir.filePath("records.sqlite"),
                        "--restart-wait", QString::number(restartS + 0.2),
                        "--json"};
    for (const QString& p : ports)
        args << "--port" << p;
    QProcess ctl;
    const double cpuBefore = ChildCpuSeconds();
    QElapsedTimer wall;
    wall.start();
    ctl.start(QStringLiteral(KX9CTL_PATH), args);
    // Waits ten minutes at most. It also reaps kx9ctl, without which its CPU time would be missing
    // from the children's total.
    ctl.waitForFinished(600000);
    const double wallS = double(wall.nsecsElapsed()) / 1e9;
    // Must be read before the simulators are stopped below, or their CPU time would be counted as
    // kx9ctl's.
    const double cpu = ChildCpuSeconds() - cpuBefore;
    for (auto& sim : sims) {
        sim->terminate();
        sim->waitForFinished(5000);
    }

    int done = 0;
    double slowest = 0, fastest = 1e9, sum = 0;
    for (const QByteArray& line : ctl.readAllStandardOutput().split('\n')) {
        if (line.trimmed().isEmpty())
            continue;
        // With exceptions turned off, a line that is not valid JSON gives a discarded value and is
        // skipped instead of ending the benchmark.
        const auto unit = nlohmann::json::parse(line.toStdString(), nullptr, false);
        if (unit.is_discarded())
            continue;
        const double s = unit.value("duration_ms", 0) / 1000.0;
        done += unit.value("result", "") == "done" ? 1 : 0;
        slowest = std::max(slowest, s);
        fastest = std::min(fastest, s);
        sum += s;
    }
    std::printf("kx9ctl provision: %d simulated units in parallel, read back after %d s of restart\n", units, restartS);
    std::printf("  units done and verified          %d of %d (exit status %d)\n", done, units, ctl.exitCode());
    std::printf("  wall time of the run             %.2f s\n", wallS);
    std::printf("  slowest unit's own time          %.2f s (fastest %.2f s, mean %.2f s)\n", slowest, fastest,
                done ? sum / done : 0.0);
    // Close to 1 means that the units really ran side by side: 4.4 s of wall time against a
    // slowest unit of 4.0 s gives 1.10. Without any unit times it prints 0.
    std::printf("  wall / slowest unit              %.2f (goal: 1.2 at most)\n", slowest > 0 ? wallS / slowest : 0.0);
    std::printf("  records during the run           %d units in %.2f s: %.1f units recorded/s\n", units, wallS,
                units / wallS);
    std::printf("  kx9ctl CPU time                  %.2f s\n", cpu);

    std::printf("record store, one transaction per write:\n");
    RecordsLocation sqlite;
    // A file apart from the run's own records.sqlite, so this timing starts with an empty store.
    sqlite.path = dir.filePath("store.sqlite").toStdString();
    StoreRate(sqlite, records);
    if (const char* url = std::getenv("KX9_BENCH_PG")) {
        std::string error;
        if (const auto pg = ParseRecordsLocation(url, error))
            StoreRate(*pg, records);
        else
            std::printf("  KX9_BENCH_PG: %s\n", error.c_str());
    }
    // Only the provisioning decides the exit status; an error from either store is printed and
    // changes nothing here.
    return done == units ? 0 : 1;
}

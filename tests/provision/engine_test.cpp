// The engine against the simulated unit inside the program (demo: ports) and its faults: what
// each unit comes to, stage by stage, through the one read-back policy (in a tenth of its
// time); a unit swapped during its restart; the states a window is told; ports added and
// removed while a station runs.
#include "provision/provision_run.h"

#include "document/document.h"
#include "provision/fingerprint.h"
#include "sim/demo_ports.h"

#include <QSemaphore>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTest>

#include <gtest/gtest.h>

#include <atomic>
#include <map>

namespace {

using namespace std::chrono_literals;

constexpr int kPatienceMs = 30000;  // failure guard only: every wait ends when its condition holds

// Each test gets its own directory, record file and plan, because googletest builds a new fixture
// object per test. The tests adjust plan_ first and then construct a ProvisionRun from it and from
// *records_. That run is a local of the test, so it is gone before the writer it refers to.
class Engine : public ::testing::Test {
protected:
    void SetUp() override
    {
        where_.path = dir_.filePath("records.sqlite").toStdString();
        std::string error;
        records_ = RecordWriter::Open(where_, error);
        // A fatal failure in SetUp makes googletest skip the test body, so no test dereferences a
        // null records_.
        ASSERT_TRUE(records_) << error;
        // The template: the simulated unit's own configuration, its socket server per unit.
        ResetChannels(plan_.templ);
        ReadConfigDocument(kx9sim::BuiltInFactoryDocument(), plan_.templ);
        // Set after the factory document is read, so that this value is the one that stays in the
        // template.
        plan_.templ.NetPar[0].Socket.Addr = "${imei}.example.net";
        // The silent unit's reason, "no reply within 0.5 s", gets its figure from here; change
        // both together.
        plan_.link.timeout = 500ms;
        // The first value is the wait after the write, the third the window for reading back. A
        // unit thus has about 0.2 + 2.5 = 2.7 s to return from its restart, and the 2.5 s stands
        // literally in the expected reasons.
        plan_.policy = {200ms, 200ms, 2500ms};
        plan_.stationName = "test";
        plan_.workOrder = "WO-9";
        ASSERT_TRUE(CheckPlan(plan_).empty());
    }

    // Registers a simulated unit and returns its port name, the key under which reports and states
    // are looked up. Demo("861234567891002", ":restart=1") gives "demo:861234567891002:restart=1".
    // It checks with EXPECT because ASSERT cannot be used in a function that returns a value.
    static std::string Demo(const std::string& imei, const std::string& options = "")
    {
        const std::string port = "demo:" + imei + options;
        std::string error;
        EXPECT_TRUE(RegisterDemoPort(port, error)) << error;
        return port;
    }

    // Runs the ports to their end; the reports by port.
    std::map<std::string, UnitReport> RunAll(const std::vector<std::string>& ports)
    {
        // Keyed by port, so a later report of the same port would replace the earlier one. That
        // suits runs that are no station, where a port ends with one unit.
        std::map<std::string, UnitReport> reports;
        ProvisionRun run(plan_, ports, *records_);
        bool finished = false;
        // Connected before Start, so that no signal can be missed. The lambdas write to locals by
        // reference, so the signals have to arrive while this function is still waiting.
        QObject::connect(&run, &ProvisionRun::unitFinished, [&](const UnitReport& r) { reports[r.record.port] = r; });
        QObject::connect(&run, &ProvisionRun::finished, [&] { finished = true; });
        run.Start();
        // qWaitFor keeps the event loop turning while it waits. A timeout is not fatal here: the
        // reports collected so far are returned, and the callers notice a missing port themselves.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, kPatienceMs));
        return reports;
    }

    // Declared first and therefore destroyed last: the writer has closed its file before the
    // directory is deleted.
    QTemporaryDir dir_;
    RecordsLocation where_;
    std::unique_ptr<RecordWriter> records_;
    ProvisionPlan plan_;
};

TEST_F(Engine, EachFaultOfAUnitEndsItAtItsStage)
{
    // Every Demo call runs while this table is built, so all ports are registered before the run
    // starts. The restart option is in seconds, against a limit of about 2.7 s: 1 s outlasts the
    // 200 ms wait but is still caught, 4 s is too late, and 600 s must be given up on and not
    // waited out.
    const struct {
        const char* name;
        std::string port;
        const char* result;
        const char* stage;
        const char* reason;  // its start
    } cases[] = {
        {"answers as it should", Demo("861234567891001", ":restart=0"), "done", "", "verified"},
        {"restarts longer than the first read, within the window", Demo("861234567891002", ":restart=1"), "done", "",
         "verified"},
        {"silent", Demo("861234567891003", ":silent"), "failed", "query", "IMEI: no reply within 0.5 s"},
        {"refuses the write", Demo("861234567891004", ":error"), "failed", "write", "the device answered ERROR"},
        {"stores something else", Demo("861234567891005", ":restart=0:store-other"), "failed", "verify",
         "2 fields differ from the configuration written: 基本参数 / 串口分帧超时, 网络通道参数 / 通道1 / Socket域名"},
        {"restarts past the window", Demo("861234567891006", ":restart=4"), "failed", "restart",
         "no configuration read back within 2.5 s after the restart wait"},
        {"stays silent after its OK", Demo("861234567891008", ":restart=600"), "failed", "restart",
         "no configuration read back within 2.5 s after the restart wait"},
        {"swapped during the restart", Demo("861234567891007", ":restart=0:swap=861234567891999"), "failed", "verify",
         "a different unit answered (IMEI 861234567891999)"},
    };
    std::vector<std::string> ports;
    for (const auto& c : cases)
        ports.push_back(c.port);
    // All the units go through one run together, so one unit's fault must not change what another
    // comes to.
    const auto reports = RunAll(ports);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Fatal, because at() below would throw for a port without a report.
        ASSERT_TRUE(reports.contains(c.port));
        const UnitRecord& r = reports.at(c.port).record;
        EXPECT_EQ(r.result, c.result);
        EXPECT_EQ(r.stage, c.stage);
        EXPECT_TRUE(r.reason.starts_with(c.reason)) << r.reason;
        // The phrase may stand at most once in a reason. The second search begins one character
        // after the first match; without a match, npos + 1 wraps to 0, the search from the start
        // finds nothing again, and the check holds.
        EXPECT_EQ(r.reason.find("read back within", r.reason.find("read back within") + 1), std::string::npos)
            << r.reason;
        // A failed unit has to be stored just as a finished one.
        EXPECT_TRUE(reports.at(c.port).recordStored);
        EXPECT_EQ(r.workOrder, "WO-9");
    }
    // The records: each unit's last word, newest first on request; a done unit's fingerprint
    // matches what it got.
    std::string error;
    // Opened apart from the writer that is still in use, so the list shows what really reached the
    // file.
    auto store = RecordStore::Open(where_, false, error);
    ASSERT_TRUE(store) << error;
    RecordFilter done;
    done.result = "done";
    const auto list = store->List(done, error);
    ASSERT_TRUE(list) << error;
    // Two of the cases end as done, the plain one and the one with the 1 s restart; the filter has
    // to leave out the failed ones.
    ASSERT_EQ(list->size(), 2u);
    // Only the scheme at the start can be compared, since the salt differs from record to record.
    EXPECT_TRUE((*list)[0].credentialFingerprint.starts_with("pbkdf2-sha256$"));
}

TEST_F(Engine, AStationTakesTheUnitSwappedInAsANewOne)
{
    plan_.station = true;
    const std::string port = Demo("861234567892001", ":restart=0:swap=861234567892002");
    ProvisionRun run(plan_, {port}, *records_);
    // A list and not a map by port: both units answer on the same port, and the order of their
    // reports matters.
    std::vector<UnitReport> reports;
    bool finished = false;
    QObject::connect(&run, &ProvisionRun::unitFinished, [&](const UnitReport& r) { reports.push_back(r); });
    QObject::connect(&run, &ProvisionRun::finished, [&] { finished = true; });
    run.Start();
    // Waits for the second report and not for the end, because a station does not finish by
    // itself.
    ASSERT_TRUE(QTest::qWaitFor([&] { return reports.size() == 2; }, kPatienceMs));
    EXPECT_EQ(reports[0].record.imei, "861234567892001");
    EXPECT_EQ(reports[0].record.result, "failed");
    EXPECT_EQ(reports[0].record.reason, "a different unit answered (IMEI 861234567892002)");
    EXPECT_EQ(reports[1].record.imei, "861234567892002");
    EXPECT_EQ(reports[1].record.result, "done");
    EXPECT_EQ(reports[1].record.reason, "verified");
    // With the second unit done the port waits for the next one, but its state still shows the
    // last result.
    EXPECT_EQ(run.State(port).phase, PortPhase::Waiting);
    EXPECT_EQ(run.State(port).result, "done");
    run.Interrupt("the station was stopped");
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, kPatienceMs));
}

TEST_F(Engine, AWindowIsToldEachStageTheCountdownAndTheResult)
{
    // The fixture's 200 ms wait would be too short to show a countdown of 2. With 1.5 s left, the
    // seconds are rounded up and 2 is shown.
    plan_.policy = {1500ms, 200ms, 2500ms};
    const std::string port = Demo("861234567893001", ":restart=0");
    std::vector<PortState> states;
    ProvisionRun run(plan_, {port}, *records_);
    bool finished = false;
    QObject::connect(&run, &ProvisionRun::portChanged, [&](const PortState& s) { states.push_back(s); });
    QObject::connect(&run, &ProvisionRun::finished, [&] { finished = true; });
    run.Start();
    ASSERT_TRUE(QTest::qWaitFor([&] { return finished; }, kPatienceMs));
    std::vector<std::string> stages;
    double progress = 0;
    bool countdown = false;
    for (const PortState& s : states) {
        // Repeated states of one stage are folded into one entry. A stage entered again after
        // another one would appear twice and break the comparison below.
        if (s.phase == PortPhase::Working && (stages.empty() || stages.back() != s.stage))
            stages.push_back(s.stage);
        // Progress may stand still between two states but never fall back, whatever the stage.
        EXPECT_GE(s.progress, progress) << s.stage;
        progress = s.progress;
        // Remembers that the value was seen once; later states with fewer seconds left do not
        // clear it.
        countdown = countdown || (s.stage == kStageRestart && s.restartSecondsLeft == 2);
    }
    EXPECT_EQ(stages, (std::vector<std::string>{"query", "lookup", "check", "write", "restart", "verify", "record"}));
    EXPECT_TRUE(countdown);
    // The state of a port can still be asked for after the run has finished.
    const PortState last = run.State(port);
    EXPECT_EQ(last.phase, PortPhase::Finished);
    EXPECT_EQ(last.imei, "861234567893001");
    EXPECT_EQ(last.result, "done");
    EXPECT_EQ(last.progress, 1);
    EXPECT_FALSE(last.ended.empty());
    EXPECT_GT(last.durationMs, 0);
    EXPECT_TRUE(last.recorded);
    EXPECT_EQ(last.record, RecordOutcome::Stored);
}

TEST_F(Engine, PortsComeAndGoWhileAStationRuns)
{
    plan_.station = true;
    ProvisionRun run(plan_, *records_);
    std::vector<UnitReport> reports;
    QObject::connect(&run, &ProvisionRun::unitFinished, [&](const UnitReport& r) { reports.push_back(r); });
    run.Start();
    // A restart of 600 s keeps this unit in its restart stage until the read-back window closes,
    // about 2.7 s later. The other port must be done and this one removed before then, or the unit
    // would end as failed and not as interrupted.
    const std::string slow = Demo("861234567894001", ":restart=600");
    ASSERT_TRUE(run.AddPort(slow));
    // A port that is already part of the run is refused.
    EXPECT_FALSE(run.AddPort(slow));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.State(slow).stage == kStageRestart; }, kPatienceMs));
    // Another port joins and provisions its unit meanwhile.
    const std::string quick = Demo("861234567894002", ":restart=0");
    ASSERT_TRUE(run.AddPort(quick));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.State(quick).result == "done"; }, kPatienceMs));
    // The port of the restarting unit is taken away: that unit is recorded as interrupted.
    ASSERT_TRUE(run.RemovePort(slow));
    // RemovePort only asks for the removal. The port leaves the list later, and by then its unit's
    // report must have been given, as the next check relies on it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Ports() == std::vector<std::string>{quick}; }, kPatienceMs));
    ASSERT_EQ(reports.size(), 2u);
    // The quick unit finished first and is reports[0]; the removed port's unit comes second.
    EXPECT_EQ(reports[1].record.imei, "861234567894001");
    EXPECT_EQ(reports[1].record.result, "interrupted");
    EXPECT_EQ(reports[1].record.reason, "interrupted (the port was removed) during the restart stage");
    bool finished = false;
    QObject::connect(&run, &ProvisionRun::finished, [&] { finished = true; });
    run.Interrupt("the station was stopped");
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, kPatienceMs));
}

TEST_F(Engine, AUnitGoesThroughWhileQtsOwnThreadPoolIsBusy)
{
    // A window paints with Qt's global pool: the engine's slow work must not queue behind it,
    // nor hold it (the window would wait for the fingerprints).
    QThreadPool& global = *QThreadPool::globalInstance();
    // Each task below takes one pool thread and blocks on this semaphore until the test releases
    // it.
    QSemaphore release;
    // Atomic because the pool's threads raise it while the test's thread reads it.
    std::atomic<int> holding{0};
    for (int i = 0; i < global.maxThreadCount(); ++i)
        global.start([&] {
            ++holding;
            release.acquire();
        });
    // start() only queues a task. The run may begin once every thread is really held, otherwise a
    // free thread could serve it and the test would prove nothing.
    ASSERT_TRUE(QTest::qWaitFor([&] { return holding == global.maxThreadCount(); }, kPatienceMs));
    const std::string port = Demo("861234567896001", ":restart=0");
    std::map<std::string, UnitReport> reports;
    {
        // The run lives in a block of its own, so its destruction too must manage without the
        // global pool, whose threads are still held.
        ProvisionRun run(plan_, {port}, *records_);
        bool finished = false;
        QObject::connect(&run, &ProvisionRun::unitFinished, [&](const UnitReport& r) { reports[r.record.port] = r; });
        QObject::connect(&run, &ProvisionRun::finished, [&] { finished = true; });
        run.Start();
        // Not fatal, so that the threads are released below even when the run hangs.
        EXPECT_TRUE(QTest::qWaitFor([&] { return finished; }, 10000));
    }
    release.release(global.maxThreadCount());
    // The tasks refer to release and holding on this stack, so they have to end before the
    // function does.
    global.waitForDone();
    ASSERT_TRUE(reports.contains(port));
    EXPECT_EQ(reports[port].record.result, "done");
    EXPECT_TRUE(reports[port].record.credentialFingerprint.starts_with("pbkdf2-sha256$"));
}

TEST_F(Engine, AStationWithoutPortsWaitsForThemAndStillStops)
{
    plan_.station = true;
    // Started with no port: a window adds them later.
    ProvisionRun run(plan_, *records_);
    // A counter and not a flag, so that a second finished signal would show.
    int finished = 0;
    QObject::connect(&run, &ProvisionRun::finished, [&] { ++finished; });
    run.Start();
    // Lets the event loop turn for a moment, so that a run ending too early for lack of ports
    // would be caught.
    QTest::qWait(50);
    EXPECT_EQ(finished, 0);
    EXPECT_TRUE(run.Running());
    // Its only port comes and goes again; stopping then ends it once.
    const std::string port = Demo("861234567895001", ":restart=0");
    ASSERT_TRUE(run.AddPort(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.State(port).result == "done"; }, kPatienceMs));
    ASSERT_TRUE(run.RemovePort(port));
    ASSERT_TRUE(QTest::qWaitFor([&] { return run.Ports().empty(); }, kPatienceMs));
    // Losing its last port does not end a station; only Interrupt does.
    EXPECT_EQ(finished, 0);
    run.Interrupt("the station was stopped");
    run.Interrupt("the station was stopped");
    EXPECT_TRUE(QTest::qWaitFor([&] { return finished > 0; }, kPatienceMs));
    // Gives a second finished signal, from the repeated Interrupt, time to arrive before the count
    // is checked.
    QTest::qWait(50);
    EXPECT_EQ(finished, 1);
}

}  // namespace

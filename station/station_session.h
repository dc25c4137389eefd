// The station behind the window: a set-up checked and its records opened away from the window's
// thread, then one provisioning run in station mode (every port waits for unit after unit) with
// ports joining and leaving while it runs, stopped on request. It owns the plan, the records
// writer and the run, in the order they must go; the records stay open after a stop, for the
// records table, until the next start. No widget.
#pragma once

#include "provision/hand_over.h"
#include "provision/provision_run.h"
#include "provision/records.h"
#include "station/station_setup.h"

#include <QObject>
#include <QStringList>

#include <chrono>
#include <memory>
#include <string>

class StationSession : public QObject {
    Q_OBJECT
public:
    enum class Phase { Idle, Preparing, Running, Stopping };

    explicit StationSession(QObject* parent = nullptr);
    ~StationSession() override;

    Phase State() const { return phase_; }
    bool Busy() const { return phase_ != Phase::Idle; }

    // Checks the set-up and opens its records, then starts: prepared() tells the refusals, all of
    // them, the records' included (none: started() follows). A database that does not answer,
    // with nothing else refused, gives unreachable() instead, unless spoolIfUnreachable: then the
    // station starts with every record waiting on this computer until it answers. Ignored unless
    // idle.
    void Start(const StationSetup& setup, bool spoolIfUnreachable = false);
    // Every unit at hand is recorded as interrupted (why, in the engine's words: "the station
    // was stopped"); stopped() follows once they are.
    void Stop(const std::string& why);

    // While running: a port joins, or leaves (its unit at hand recorded as interrupted).
    bool AddPort(const std::string& port);
    bool RemovePort(const std::string& port);
    // A unit's label scanned (with the scan gate): the unit waiting longest takes it.
    void AddLabel(const std::string& imei);
    // The ports of the run and their states.
    std::vector<std::string> Ports() const;
    PortState PortStateOf(const std::string& port) const;
    // Units at work now.
    int Working() const;

    // The records of the last start (empty before the first).
    bool HasRecords() const { return writer_ != nullptr; }
    const RecordsLocation& Records() const { return where_; }
    std::size_t SpoolWaiting() const;
    // Why the database refuses the records that wait (the engine's words); empty while it only
    // does not answer.
    std::string SpoolRefusal() const;
    const std::string& SpoolPath() const;
    void ListRecords(const RecordFilter& filter, QObject* context, RecordWriter::Listed done);
    // The hand-over of the last start, if any.
    HandOver* HandOverOf() const { return handOver_.get(); }

    // How often records waiting in the spool are offered to the database (tests make it short).
    void SetSpoolRetryInterval(std::chrono::milliseconds interval) { spoolRetry_ = interval; }

signals:
    void prepared(const QStringList& refusals);
    void unreachable(const QString& why);
    void started();
    void portChanged(const PortState& state);
    void unitFinished(const UnitReport& report);
    void spoolChanged(std::size_t waiting);
    void stopped();

private:
    void Opened(std::unique_ptr<ProvisionPlan> plan, RecordsLocation where, std::unique_ptr<RecordWriter> writer,
                const std::vector<std::string>& ports);

    Phase phase_ = Phase::Idle;
    unsigned generation_ = 0;
    std::chrono::milliseconds spoolRetry_{5000};
    // In the order they go: the run first, then the writer it records through, then its plan.
    std::unique_ptr<ProvisionPlan> plan_;
    RecordsLocation where_;
    std::unique_ptr<RecordWriter> writer_;
    std::unique_ptr<ProvisionRun> run_;
    std::unique_ptr<HandOver> handOver_;  // of the last start, if its set-up names one
};

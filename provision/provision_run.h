// Provisioning: each unit on a port gets the template with its own values, is written, waited for
// through its restart, read back, tied to its IMEI and compared, and leaves a record. One runner
// per port, all on one event loop; in station mode each port keeps waiting for the next unit.
//
// A window drives it through this class alone: ports added and removed while it runs, start and
// stop, each port's state as a signal (stage, progress, restart countdown, IMEI, result and
// reason), each finished unit, and the records waiting in the spool. kx9ctl takes the same
// events as callbacks and prints them.
#pragma once

#include "document/field_diff.h"
#include "provision/plan.h"
#include "provision/records.h"
#include "provision/verified_write.h"

#include <QObject>

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a port is doing.
enum class PortPhase {
    Idle,      // added, not started
    Waiting,   // station: no unit, or the finished one still in place (the last result stays)
    Working,   // a unit is at work (stage, progress)
    Finished,  // not a station: its one unit is through; or the run stopped
};

struct PortState {
    std::string port;
    PortPhase phase = PortPhase::Idle;
    std::string stage;            // the unit's stage; of a failure once finished
    double progress = 0;          // 0 to 1 through the unit's stages
    int restartSecondsLeft = -1;  // while the unit restarts, else -1
    std::string imei;             // of the unit at hand or the last one
    std::string result;           // of the last unit: done, failed, skipped or interrupted
    std::string reason;           // one line, never a value
    std::string ended;            // of the last unit: UTC, ISO 8601 (as its record)
    std::int64_t durationMs = 0;  // of the last unit
    std::string portProblem;      // the port does not open (station: tried again every second)
    bool awaitingLabel = false;   // the unit at work waits for its label to be scanned
    RecordOutcome record = RecordOutcome::Failed;
    bool recorded = false;  // the last unit's record went to the store or the spool
};

struct UnitReport {
    UnitRecord record;                         // result "done", "failed", "interrupted" or "skipped"
    std::vector<FieldDifference> differences;  // of a failed verification
    bool recordStored = false;                 // stored or spooled; false also for a skipped unit
    RecordOutcome recordOutcome = RecordOutcome::Failed;
};

struct ProvisionCallbacks {
    // One line: port, the unit's IMEI once known, stage, text.
    std::function<void(const std::string& port, const std::string& imei, std::string_view stage,
                       const std::string& text)>
        progress;
    // The fields a unit read back otherwise, before its failure is told.
    std::function<void(const std::string& port, const std::string& imei, const std::vector<FieldDifference>&)> mismatch;
    std::function<void(const UnitReport&)> unitDone;
};

class PortRunner;

class ProvisionRun : public QObject {
    Q_OBJECT
public:
    ProvisionRun(const ProvisionPlan& plan, RecordWriter& records, ProvisionCallbacks callbacks = {},
                 QObject* parent = nullptr);
    ProvisionRun(const ProvisionPlan& plan, const std::vector<std::string>& ports, RecordWriter& records,
                 ProvisionCallbacks callbacks = {});
    ~ProvisionRun() override;

    // A port joins: before Start it waits for it; while running it starts at once. False when it
    // is there already.
    bool AddPort(const std::string& port);
    // The port leaves: its unit at hand is recorded as interrupted (why: "the port was removed")
    // and it goes once the record is stored. False when it is not there.
    bool RemovePort(const std::string& port, const std::string& why = "the port was removed");
    std::vector<std::string> Ports() const;
    PortState State(const std::string& port) const;

    // A station started without a port waits for ports to be added.
    void Start();
    bool Running() const { return started_ && !stopping_; }
    // Every unit at hand is recorded as interrupted (why: "Ctrl+C", "SIGTERM", "the station was
    // stopped"), then finished() comes (also when no port is left).
    void Interrupt(const std::string& why);

    // The IMEI of a unit's label (a barcode scanned, a line of a file): the units that wait for
    // one take them in the order they came, each the oldest label not yet taken. After
    // EndLabels a unit that finds none left fails.
    void AddLabel(const std::string& imei);
    void EndLabels();
    std::size_t LabelsWaiting() const { return labels_.size(); }

    // Records waiting in the spool for the database, as last known.
    std::size_t SpoolWaiting() const { return spoolWaiting_; }

signals:
    void portChanged(const PortState& state);
    void unitFinished(const UnitReport& report);
    void spoolChanged(std::size_t waiting);
    void finished();

private:
    friend class PortRunner;
    void PortDone(PortRunner* runner);
    // Another port holds a unit of this IMEI now (at work, or finished and still in place).
    const PortRunner* HolderOf(const std::string& imei, const PortRunner* asking) const;
    // A unit of the runner waits for its label; it no longer does.
    void WantLabel(PortRunner* runner);
    void DropLabelWish(PortRunner* runner);
    void HandOutLabels();

    const ProvisionPlan& plan_;
    RecordWriter& records_;
    ProvisionCallbacks callbacks_;
    std::vector<std::unique_ptr<PortRunner>> runners_;
    std::vector<PortRunner*> removing_;
    std::deque<std::string> labels_;
    std::deque<PortRunner*> wantLabel_;
    bool labelsEnded_ = false;
    std::size_t running_ = 0;
    std::size_t spoolWaiting_ = 0;
    bool started_ = false;
    bool stopping_ = false;
};

// One port of a provisioning run: the stages of each unit that comes (query, lookup, check,
// write, restart, verify, record) on its own device link. Used by ProvisionRun alone.
#pragma once

#include "provision/device_link.h"
#include "provision/provision_run.h"
#include "provision/values_file.h"
#include "provision/verified_write.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class PortRunner : public QObject {
public:
    PortRunner(ProvisionRun& run, std::string port);

    const std::string& Port() const { return port_; }
    const PortState& State() const { return state_; }
    bool Done() const { return phase_ == Phase::Done; }

    void Start();

    // The unit at hand is recorded as interrupted; the port then finishes.
    void Interrupt(const std::string& why);

    // The label the unit waits for; none: no label is left.
    void Labelled(const std::optional<std::string>& label);

    // Whether this port holds a unit of the IMEI now: at work, or finished and still in place.
    bool Holds(const std::string& imei) const;

private:
    enum class Phase { Idle, Waiting, Unit, Recording, Done };

    // --- the link and the window's view of the port -----------------------------------------

    bool Open(std::string& error);

    // Called from the link's own callbacks too: the objects go once the event loop is back.
    void DropLink();

    // A callback that runs only while the wait it belongs to is still the current one.
    DeviceLink::Done Guarded(std::function<void(DeviceLink::Result)> f);

    void After(std::chrono::milliseconds delay, std::function<void()> f);

    void Changed() { emit run_.portChanged(state_); }

    void EnterStage(UnitStage stage);

    void Progress(std::optional<UnitStage> stage, const std::string& text);

    // --- station: waiting for a unit -------------------------------------------------------

    void WaitForUnit();

    void Poll();

    // --- one unit ---------------------------------------------------------------------------

    void BeginUnit(std::optional<std::string> imei);

    void Identified(const std::string& imei);

    // The unit's IMEI claimed in the shared store, so that no other station writes it meanwhile.
    void Claim();

    // The unit waits for its label to be scanned before anything is asked or written.
    void AwaitLabel();

    void QueryIccid();

    void QueryVersion();

    void Lookup();

    std::optional<std::string> Value(std::string_view name) const;

    void Check();

    // The slow fingerprints of the credentials are made on a worker, away from the exchanges: the
    // record's own, and against the last record when that one may make the unit done already.
    void Fingerprint(std::optional<UnitRecord> last);

    void Checked();

    // Stores the record of the unit at hand as interrupted at stage, then goes on; a record that
    // neither the store nor the spool takes fails the unit before it is touched any further.
    void StoreStep(UnitStage stage, const std::string& reason, std::function<void()> next);

    void Send();

    void Written(VerifiedWriteResult result);

    void Fail(UnitStage stage, const std::string& reason);

    void Skip(const std::string& reason);

    void EndUnit(UnitResult result, std::optional<UnitStage> stage, const std::string& reason);

    void Finished(const UnitReport& report);

    void Finish();

    ProvisionRun& run_;
    const ProvisionPlan& plan_;
    std::string port_;
    std::unique_ptr<DeviceLink> link_;
    std::unique_ptr<VerifiedWrite> write_;
    QTimer timer_;
    std::function<void()> onTimer_;
    unsigned generation_ = 0;
    Phase phase_ = Phase::Idle;
    bool interrupted_ = false;
    bool claimed_ = false;     // the unit at hand is claimed for this port
    bool unrecorded_ = false;  // the unit at hand is another station's: its end leaves no record
    PortState state_;

    // The unit at hand.
    std::optional<UnitStage> stage_;
    UnitRecord record_;
    std::string version_;  // UTF-8, for ${ver}
    std::string notes_;
    const ValuesRow* row_ = nullptr;
    Configuration expanded_;
    QByteArray command_;
    std::vector<FieldDifference> differences_;
    std::chrono::steady_clock::time_point started_;

    // Station: the unit seen last on this port.
    std::string lastImei_;
    bool lastDone_ = false;
    bool absent_ = false;
    bool gone_ = false;  // another unit answered in its place
};

// Provisioning: each unit on a port gets the template with its own values, is written, waited for
// through its restart, read back and compared, and leaves a record. One PortRunner per port, all
// on one event loop; in station mode each port keeps waiting for the next unit.
#pragma once

#include "cli/field_diff.h"
#include "cli/port_options.h"
#include "cli/records.h"
#include "cli/values_file.h"
#include "model/model.h"

#include <QObject>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

// What every unit of a run gets. The template is checked before any port opens (its
// placeholders known, device port 1 enabled).
struct ProvisionPlan {
    Configuration templ;         // as read from the template file
    std::string templateSha256;  // of the file's bytes
    std::optional<ValuesTable> values;
    std::string valuesName;  // the values file as given, for messages
    bool needIccid = false;  // the key, a placeholder or a column needs it
    bool needVersion = false;
    LinkOptions link;
    std::chrono::milliseconds restartWait{35000};
    std::chrono::milliseconds restartPollLimit{60000};
    bool verify = true;
    bool station = false;
    bool skipDone = false;
    std::string stationName;  // the host name
    RecordWriter* records = nullptr;
};

// The stages of a unit, in order; a failure names the stage it happened in.
inline constexpr const char* kStageQuery = "query";
inline constexpr const char* kStageLookup = "lookup";
inline constexpr const char* kStageCheck = "check";
inline constexpr const char* kStageWrite = "write";
inline constexpr const char* kStageRestart = "restart";
inline constexpr const char* kStageVerify = "verify";
inline constexpr const char* kStageRecord = "record";  // the record could not be stored

struct UnitReport {
    UnitRecord record;                         // result "done", "failed", "interrupted" or "skipped"
    std::vector<FieldDifference> differences;  // of a failed verification
    bool recordStored = false;                 // false also for a skipped unit (no record is made)
};

struct ProvisionCallbacks {
    // One line on standard error: port, the unit's IMEI once known, stage, text.
    std::function<void(const std::string& port, const std::string& imei, std::string_view stage,
                       const std::string& text)>
        progress;
    std::function<void(const UnitReport&)> unitDone;
};

class PortRunner;

class ProvisionRun : public QObject {
    Q_OBJECT
public:
    ProvisionRun(const ProvisionPlan& plan, const std::vector<std::string>& ports, ProvisionCallbacks callbacks);
    ~ProvisionRun() override;

    void Start();
    // Ctrl+C: every unit at hand is recorded as interrupted, then finished() comes.
    void Interrupt();

signals:
    void finished();

private:
    friend class PortRunner;
    void PortDone();

    const ProvisionPlan& plan_;
    ProvisionCallbacks callbacks_;
    std::vector<std::unique_ptr<PortRunner>> runners_;
    std::size_t running_ = 0;
};

// The SHA-256 of config's write command with every credential value replaced by "******".
std::string MaskedDocumentSha256(const Configuration& config);
// Of any bytes, lower-case hexadecimal.
std::string Sha256Hex(std::string_view bytes);

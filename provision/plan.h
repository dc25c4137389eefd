// What every unit of a provisioning run gets, and the checks of everything that does not depend
// on a unit, made before any port opens.
#pragma once

#include "model/model.h"
#include "provision/link_options.h"
#include "provision/placeholders.h"
#include "provision/read_back_policy.h"
#include "provision/values_file.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ProvisionPlan {
    Configuration templ;         // as read from the template file
    std::string templateSha256;  // of the file's bytes
    std::optional<ValuesTable> values;
    std::string valuesName;  // the values file as given, for messages
    bool needIccid = false;  // the key, a placeholder or a column needs it
    bool needVersion = false;
    LinkOptions link;
    ReadBackPolicy policy;
    bool verify = true;
    bool station = false;
    bool skipDone = false;
    bool labelGate = false;   // each unit waits for its label's IMEI (ProvisionRun::AddLabel) and must match it
    std::string stationName;  // the host name
    std::string workOrder, operatorName;
};

// The template file's bytes into plan.templ, read as every configuration file is read (line
// breaks made uniform as the window's import makes them), and their SHA-256 into
// plan.templateSha256. Throws the reader's ReadError when they hold no readable document; the
// plan is then left as it was.
void SetPlanTemplate(ProvisionPlan& plan, std::string_view fileBytes);

// The largest values file a run takes: some hundred thousand units.
inline constexpr std::size_t kMaxValuesFileBytes = 64 * 1024 * 1024;

// A work order or operator name as records keep it: one line of printable UTF-8 text of at most
// kMaxStationTextBytes bytes.
inline constexpr std::size_t kMaxStationTextBytes = 200;
bool IsStationText(std::string_view utf8);

// Checks plan.templ against plan.values and fills needIccid and needVersion. Each refusal is one
// line naming its page / tab / field: a malformed or unknown placeholder, device port 1 disabled,
// and every field without a placeholder that the configuration check refuses (it would be
// refused for every unit). Empty: the run may start.
std::vector<std::string> CheckPlan(ProvisionPlan& plan);

// The frame time-out rules of a write on config (as the window applies them); one notice per
// raise. False when the baud rate of an enabled port is no number (its text in *badBaud when
// given).
bool ApplyFrameTimeoutRules(Configuration& config, std::vector<std::string>& notices, std::string* badBaud = nullptr);

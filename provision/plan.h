// What every unit of a provisioning run gets, and the checks of everything that does not depend
// on a unit, made before any port opens.
#pragma once

#include "model/model.h"
#include "provision/link_options.h"
#include "provision/placeholders.h"
#include "provision/read_back_policy.h"
#include "provision/values_file.h"

#include <optional>
#include <string>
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
    std::string stationName;  // the host name
    std::string workOrder, operatorName;
};

// Checks plan.templ against plan.values and fills needIccid and needVersion. Each refusal is one
// line naming its page / tab / field: a malformed or unknown placeholder, device port 1 disabled,
// and every field without a placeholder that the configuration check refuses (it would be
// refused for every unit). Empty: the run may start.
std::vector<std::string> CheckPlan(ProvisionPlan& plan);

// The frame time-out rules of a write on config (as the window applies them); one notice per
// raise. False when the baud rate of an enabled port is no number.
bool ApplyFrameTimeoutRules(Configuration& config, std::vector<std::string>& notices);

// The carried fields that differ between two configurations, labelled as the window shows them.
// One comparison for kx9ctl diff, the read-back of kx9ctl write --verify and provisioning, and
// the window's verified write. Standard library only; values are GBK bytes.
#pragma once

#include "document/fields.h"

#include <optional>
#include <string>
#include <vector>

struct FieldDifference {
    std::string id;                   // "NetPar[1].Mqtt.Psw"
    FieldLocation location;           // page, tab, label
    bool credential = false;          // values are never shown
    std::optional<std::string> a, b;  // as the document carries them (GBK); nullopt: not carried
};

// In page order. A field carried on one side only (a channel enabled in one, or of another kind)
// is a difference too.
std::vector<FieldDifference> DiffConfigurations(const Configuration& a, const Configuration& b);

// The carried fields that differ between two configurations, labelled as the window shows them.
// Used by diff and by the read-back of write --verify.
#pragma once

#include "cli/text.h"
#include "document/fields.h"

#include <optional>
#include <string>
#include <vector>

struct FieldDifference {
    std::string id;          // "NetPar[1].Mqtt.Psw"
    FieldLocation location;  // page, tab, label
    bool credential = false; // values are never shown
    std::optional<std::string> a, b;  // as the document carries them (GBK); nullopt: not carried
};

// In page order. A field carried on one side only (a channel enabled in one, or of another kind)
// is a difference too.
std::vector<FieldDifference> DiffConfigurations(const Configuration& a, const Configuration& b);

// One line: 'location： "a" -> "b"', or with names 'location： written "a", read back "b"'; a
// credential only says that it differs.
std::string DifferenceText(const FieldDifference& d, std::string_view aName = {}, std::string_view bName = {});

// {"page", "tab", "label", "field", "a", "b"} in UTF-8; a credential has "credential": true and
// no values; a side that does not carry the field is null.
Json DifferenceJson(const FieldDifference& d);

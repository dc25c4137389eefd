// Placeholders in the text fields of a configuration template: ${imei}, ${iccid} and ${ver} (the
// unit's own answers), ${NAME} for a column NAME of the values file, and $$ for a literal $. Any
// other $ stays as it is: the device's data-flow templates use $IMEI and $DATA of their own.
// Values reach the configuration only through its model fields, as GBK, so the configuration
// check then sees each of them where it stands.
#pragma once

#include "document/fields.h"
#include "model/model.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct PlaceholderUse {
    std::string name;  // UTF-8
    FieldLocation location;
    std::string id;  // CarriedField::id
};

struct PlaceholderScan {
    std::vector<PlaceholderUse> uses;  // in page order, a name once per field
    std::vector<Problem> problems;     // "${" never closed, "${}"
};

// The placeholders in the texts that config's document carries.
PlaceholderScan ScanPlaceholders(const Configuration& config);

// imei, iccid or ver, in any case: the unit's own answers.
bool IsUnitAnswerName(std::string_view name);

// The value of a name for one unit (UTF-8), or nullopt when the unit has none.
using PlaceholderValues = std::function<std::optional<std::string>(std::string_view name)>;

// Replaces every placeholder in the carried texts of config. Each problem names the page, tab and
// field and the placeholder, never a value: a name without a value, a value holding a character
// that GBK cannot carry, a malformed placeholder. On problems config is partly expanded.
std::vector<Problem> ExpandPlaceholders(Configuration& config, const PlaceholderValues& values);

// UTF-8 to GBK; false when a character has no GBK form (or the text is no UTF-8).
bool Utf8ToGbk(std::string_view utf8, std::string& gbk);

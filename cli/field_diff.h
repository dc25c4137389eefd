// The differences of document/field_diff.h as kx9ctl prints them: lines and JSON members.
#pragma once

#include "cli/text.h"
#include "document/field_diff.h"

#include <string>
#include <string_view>

// One line: 'location： "a" -> "b"', or with names 'location： written "a", read back "b"'; a
// credential only says that it differs.
std::string DifferenceText(const FieldDifference& d, std::string_view aName = {}, std::string_view bName = {});

// {"page", "tab", "label", "field", "a", "b"} in UTF-8; a credential has "credential": true and
// no values; a side that does not carry the field is null.
Json DifferenceJson(const FieldDifference& d);

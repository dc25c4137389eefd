// Keeps the values of credential fields out of the screen log and every other output: MQTT
// password, HTTP Basic, Alibaba AccessKey ID and secret, OneNET MODBUS API key (the fields the
// field table marks as credentials). Standard library only.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

inline constexpr std::string_view kRedactedValue = "******";

// text with the value of every credential member of any configuration document in it replaced by
// kRedactedValue; every other byte unchanged. A credential is found by where it stands: the kind
// of its channel entry and its place among the entry's members, in any layout (white space
// wherever the JSON shape allows it, pretty-printed). Where the text holds a "conf" member but
// does not read as a document (another layout, a document cut short or garbled), every quoted
// value after "conf" is replaced; member names stay.
//
// Works on a piece of a document too (a package that holds its start, its middle or its end):
// where the piece does not show where a credential value starts or ends, the replacement runs
// from the start of the piece, or to its end. Where a value could hold a separator, the search
// errs towards replacing more (up to the neighbouring members, or to the start or the end of the
// piece), never less. Time linear in the length of text.
std::string RedactCredentials(std::string_view text);

// The same for text[from...] only, found as part of the whole text: a piece whose document began
// in text[0, from), which was shown before.
std::string RedactCredentials(std::string_view text, std::size_t from);

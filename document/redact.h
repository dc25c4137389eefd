// Keeps the values of credential fields out of the screen log: MQTT password, HTTP Basic,
// Alibaba AccessKey ID and secret, OneNET MODBUS API key. Standard library only.
#pragma once

#include <string>
#include <string_view>

inline constexpr std::string_view kRedactedValue = "******";

// text with the value of every credential member of any configuration document in it replaced by
// kRedactedValue; every other byte unchanged. Works on a piece of a document too (a package that
// holds its start, its middle or its end): where the piece does not show where a credential value
// starts or ends, the replacement runs from the start of the piece, or to its end.
std::string RedactCredentials(std::string_view text);

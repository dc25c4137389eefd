// Device texts for people and scripts: the device and the files speak GBK; terminals and JSON
// get UTF-8.
#pragma once

#include "link/text_codec.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

// A device text on one terminal line: UTF-8 between double quotes, with quotes, backslashes and
// control characters escaped ("a\r\nb").
std::string Quoted(std::string_view gbk);

// One JSON value on standard output, then a line end. Returns the exit status of the output
// (0, or 1 when standard output failed).
int PrintJson(const Json& value);

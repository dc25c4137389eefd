// Device texts for people and scripts: the device and the files speak GBK; terminals and JSON
// get UTF-8. Nothing that came from a device or a file reaches a terminal raw: control characters
// are escaped (\x1b), so a reply cannot move the cursor, retitle or clear the terminal.
#pragma once

#include "document/text_rules.h"
#include "link/text_codec.h"

#include <nlohmann/json.hpp>

#include <string>
#include <string_view>

using Json = nlohmann::ordered_json;

// A device or file text for a terminal line: credentials masked (RedactCredentials), GbkToUtf8
// (link/text_codec.h), then EscapeControls (document/text_rules.h).
std::string DeviceText(std::string_view gbk);

// A device text on one terminal line: credentials masked, UTF-8 between double quotes, with
// quotes, backslashes and control characters escaped ("a\r\nb").
std::string Quoted(std::string_view gbk);

// One JSON value on standard output, then a line end. JSON escapes C0 controls itself; DEL, C1
// controls and the other characters EscapeControls escapes are written as \u escapes too.
// Returns the exit status of the output (0, or kExitFile when standard output failed).
int PrintJson(const Json& value);

// A configuration file's bytes on standard output: as they are into a file or a pipe; on a
// terminal with control characters escaped (the file holds its credentials). Returns the exit
// status of the output.
int PrintData(std::string_view gbk);

// The facts a provisioning run takes from a unit's own answers. Answer forms differ between
// firmware versions ("+IMEI: 8612...", "rrpc,getimei,8612...", a bare number), so each fact is
// found by its shape; a line that holds no such fact (a line the unit sends unasked, the echo of
// the command, a bare "OK") answers nothing and the wait goes on. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The 15-digit number in the line (a run of exactly 15 digits).
std::optional<std::string> ImeiInAnswer(std::string_view line);
// The run of 19 or 20 digits in the line, a final F allowed (made upper-case).
std::optional<std::string> IccidInAnswer(std::string_view line);
// The firmware version: the line without its line end, the echo of "rrpc,getver" and a "+VER:"
// (or "VER:", "+VERSION:") prefix. A line with another "+KEY:" prefix is an unasked one.
std::optional<std::string> VersionInAnswer(std::string_view line);

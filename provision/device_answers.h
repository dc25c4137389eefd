// The facts a provisioning run takes from a unit's own answers: the reply line of the query, as
// kx9ctl and the window find it (QueryAnswerValue), and in it the fact by its shape. A line that
// is no such reply (a line the unit sends unasked, the echo of the command, a line of its
// document, a bare "OK") answers nothing and the wait goes on. Standard library only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

// The 15-digit number in the reply's value (a run of exactly 15 digits).
std::optional<std::string> ImeiInAnswer(std::string_view line);
// The run of 19 or 20 digits in the reply's value, a final F allowed (made upper-case).
std::optional<std::string> IccidInAnswer(std::string_view line);
// The firmware version: the reply's value, when it is not empty.
std::optional<std::string> VersionInAnswer(std::string_view line);

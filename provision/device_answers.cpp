/*
 * Picks one fact out of a single answer line: QueryAnswerValue decides whether the line answers
 * that query at all, then FirstRun offers the value's digit runs to a shape test, while the
 * version is taken as the whole value.
 */
#include "provision/device_answers.h"

#include "provision/values_file.h"
#include "document/text_rules.h"
#include "link/device_query.h"

#include <algorithm>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Blanks and line breaks around an answer.
constexpr std::string_view kAnswerBlanks = " \t\r\n";

// Every maximal run of digits (with the letter F right after it, when there is one) in turn.
template <class Accept>
std::optional<std::string> FirstRun(std::string_view line, Accept accept)
{
    for (std::size_t i = 0; i < line.size();) {
        if (!IsDigit(line[i])) {
            ++i;
            continue;
        }
        std::size_t end = i;
        while (end < line.size() && IsDigit(line[end]))
            ++end;
        // In "12F3" the first run is offered as "12" and "12F", the next as "3" twice.
        std::size_t withF = end;
        if (withF < line.size() && AsciiUpper(line[withF]) == 'F')
            ++withF;
        // Runs are offered whole, so a longer number never passes by its first 15 digits.
        if (auto found = accept(line.substr(i, end - i), line.substr(i, withF - i)))
            return found;
        // A trailing F is skipped as a non-digit on the next pass.
        i = end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ImeiInAnswer(std::string_view line)
{
    const auto value = QueryAnswerValue(DeviceQuery::Imei, line);
    if (!value)
        return std::nullopt;
    return FirstRun(*value, [](std::string_view digits, std::string_view) -> std::optional<std::string> {
        if (IsImei(digits))
            return std::string(digits);
        return std::nullopt;
    });
}

std::optional<std::string> IccidInAnswer(std::string_view line)
{
    const auto value = QueryAnswerValue(DeviceQuery::Iccid, line);
    if (!value)
        return std::nullopt;
    return FirstRun(*value, [](std::string_view, std::string_view withF) -> std::optional<std::string> {
        if (IsIccid(withF))
            return CanonicalIccid(withF);
        return std::nullopt;
    });
}

std::optional<std::string> VersionInAnswer(std::string_view line)
{
    // Trimmed first because the value is returned as it stands; the digit scans above pass over
    // blanks anyway.
    const auto value = QueryAnswerValue(DeviceQuery::Ver, Trim(line, kAnswerBlanks));
    if (!value || value->empty())
        return std::nullopt;
    return std::string(*value);
}

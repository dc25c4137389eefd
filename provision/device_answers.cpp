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
        std::size_t withF = end;
        if (withF < line.size() && AsciiUpper(line[withF]) == 'F')
            ++withF;
        if (auto found = accept(line.substr(i, end - i), line.substr(i, withF - i)))
            return found;
        i = end;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> ImeiInAnswer(std::string_view line)
{
    return FirstRun(line, [](std::string_view digits, std::string_view) -> std::optional<std::string> {
        if (IsImei(digits))
            return std::string(digits);
        return std::nullopt;
    });
}

std::optional<std::string> IccidInAnswer(std::string_view line)
{
    return FirstRun(line, [](std::string_view, std::string_view withF) -> std::optional<std::string> {
        if (IsIccid(withF))
            return CanonicalIccid(withF);
        return std::nullopt;
    });
}

std::optional<std::string> VersionInAnswer(std::string_view line)
{
    // The forms a "ver" query knows ("+VER: x", "rrpc,getver,x", "VERSION: x") first, so that
    // provisioning takes the same value as kx9ctl query ver.
    if (const auto value = QueryAnswerValue(DeviceQuery::Ver, line))
        return value->empty() ? std::nullopt : std::optional(std::string(*value));
    std::string_view text = Trim(line, kAnswerBlanks);
    if (StartsWithNoCase(text, "rrpc,getver")) {
        text.remove_prefix(11);
        while (!text.empty() && (text.front() == ',' || text.front() == ':' || text.front() == ' '))
            text.remove_prefix(1);
    } else if (StartsWithNoCase(text, "rrpc,")) {
        return std::nullopt;  // the echo of another command
    }
    // "+KEY: value" or "KEY: value": only the version's own keys answer.
    const std::size_t colon = text.find(':');
    if (colon != std::string_view::npos) {
        std::string_view key = text.substr(0, colon);
        const bool plus = key.starts_with('+');
        if (plus)
            key.remove_prefix(1);
        const bool word = !key.empty() && std::all_of(key.begin(), key.end(), [](char c) {
            return (AsciiUpper(c) >= 'A' && AsciiUpper(c) <= 'Z') || c == '_';
        });
        if (word) {
            const std::string upper = AsciiUpper(key);
            if (upper == "VER" || upper == "VERSION" || upper == "GETVER")
                text = Trim(text.substr(colon + 1), kAnswerBlanks);
            else if (plus)
                return std::nullopt;  // "+CSQ: 23,0" and the like, sent unasked
        }
    }
    if (text.empty() || text == "OK")
        return std::nullopt;
    return std::string(text);
}

#include "link/device_query.h"

#include "document/text_rules.h"

#include <algorithm>
#include <span>

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Upper case; the longer of two keywords that share a start comes first.
std::span<const std::string_view> Keywords(DeviceQuery query)
{
    static constexpr std::string_view kImei[] = {"IMEI"};
    static constexpr std::string_view kCsq[] = {"CSQ"};
    static constexpr std::string_view kVer[] = {"VERSION", "VER"};
    static constexpr std::string_view kIccid[] = {"ICCID", "CCID"};
    static constexpr std::string_view kProject[] = {"PROJECT"};
    static constexpr std::string_view kLocation[] = {"LOCATION"};
    static constexpr std::string_view kVbatt[] = {"VBATT"};
    switch (query) {
        case DeviceQuery::Imei:
            return kImei;
        case DeviceQuery::Csq:
            return kCsq;
        case DeviceQuery::Ver:
            return kVer;
        case DeviceQuery::Iccid:
            return kIccid;
        case DeviceQuery::Project:
            return kProject;
        case DeviceQuery::Location:
            return kLocation;
        case DeviceQuery::Vbatt:
            return kVbatt;
    }
    return {};
}

// Where the keyword ends when it starts at i as a word of its own: after a non-letter or the
// command's "get" ("rrpc,getimei"), and followed by no letter.
std::optional<std::size_t> KeywordAt(std::string_view line, std::size_t i, std::string_view keyword, bool afterLetter)
{
    if (!EqualsNoCase(line.substr(i, keyword.size()), keyword))
        return std::nullopt;
    if (afterLetter) {
        const bool afterGet =
            i >= 3 && EqualsNoCase(line.substr(i - 3, 3), "GET") && (i == 3 || !IsLetter(line[i - 4]));
        if (!afterGet)
            return std::nullopt;
    }
    const std::size_t end = i + keyword.size();
    if (end < line.size() && IsLetter(line[end]))
        return std::nullopt;
    return end;
}

}  // namespace

const DeviceQueryInfo& QueryInfo(DeviceQuery query)
{
    return *std::find_if(kDeviceQueries.begin(), kDeviceQueries.end(),
                         [query](const DeviceQueryInfo& q) { return q.query == query; });
}

std::optional<DeviceQuery> FindDeviceQuery(std::string_view name)
{
    for (const DeviceQueryInfo& q : kDeviceQueries)
        if (q.name == name)
            return q.query;
    return std::nullopt;
}

std::optional<std::string_view> QueryAnswerValue(DeviceQuery query, std::string_view line)
{
    if (EqualsNoCase(Trim(line), QueryInfo(query).command))
        return std::nullopt;  // the device echoing what it was sent
    bool afterLetter = false;
    for (std::size_t i = 0; i < line.size();) {
        const auto byte = static_cast<unsigned char>(line[i]);
        if (byte >= 0x81 && byte <= 0xFE && i + 1 < line.size()) {
            // A two-byte GBK character: its second byte may look like a letter, and no keyword
            // starts inside it.
            i += 2;
            afterLetter = false;
            continue;
        }
        for (std::string_view keyword : Keywords(query)) {
            if (const auto end = KeywordAt(line, i, keyword, afterLetter)) {
                std::string_view rest = line.substr(*end);
                while (!rest.empty() && IsBlank(rest.front()))
                    rest.remove_prefix(1);
                if (!rest.empty() && (rest.front() == ':' || rest.front() == ',' || rest.front() == '='))
                    rest.remove_prefix(1);
                return Trim(rest);
            }
        }
        afterLetter = IsLetter(line[i]);
        ++i;
    }
    return std::nullopt;
}

bool IsPrintableAnswer(std::string_view line)
{
    return line.size() <= kMaxAnswerBytes && std::none_of(line.begin(), line.end(), [](char c) {
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

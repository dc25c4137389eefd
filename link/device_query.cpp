#include "link/device_query.h"

#include "document/text_rules.h"

#include <algorithm>
#include <span>

namespace {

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

}  // namespace

const DeviceQueryInfo& QueryInfo(DeviceQuery query)
{
    // Dereferenced without a check, so each enumerator needs its row in kDeviceQueries.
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
    line = Trim(line);
    const DeviceQueryInfo& info = QueryInfo(query);
    // "rrpc,getimei,8612...": the command, its comma, the value. The command alone is its echo.
    if (StartsWithNoCase(line, info.command)) {
        const std::string_view rest = line.substr(info.command.size());
        if (rest.starts_with(','))
            return Trim(rest.substr(1));
        return std::nullopt;
    }
    // "+IMEI: 8612...", "VERSION:V3", "imei=8612...": the keyword, blanks, its separator.
    std::string_view rest = line;
    if (rest.starts_with('+'))
        rest.remove_prefix(1);
    for (std::string_view keyword : Keywords(query)) {
        if (!StartsWithNoCase(rest, keyword))
            continue;
        std::string_view after = rest.substr(keyword.size());
        while (!after.empty() && IsBlank(after.front()))
            after.remove_prefix(1);
        if (!after.empty() && (after.front() == ':' || after.front() == '='))
            return Trim(after.substr(1));
    }
    return std::nullopt;
}

bool IsPrintableAnswer(std::string_view line)
{
    return line.size() <= kMaxAnswerBytes && std::none_of(line.begin(), line.end(), [](char c) {
               // Where char is signed, a GBK byte would be negative and count as a control
               // character without this cast.
               const auto byte = static_cast<unsigned char>(c);
               return byte < 0x20 || byte == 0x7F;
           });
}

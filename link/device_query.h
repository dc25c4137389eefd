// The seven device queries ("rrpc,getimei" ...) and how their answers are found among the lines a
// device sends. A unit may send other lines before its answer (a "+CSQ: 23,0" it sends unasked,
// the echo of the command), and firmware versions answer in different forms ("+IMEI: 8612...",
// "rrpc,getimei,8612..."): the answer is the line that carries the query's keyword. Standard
// library only, so every user of the device's answers parses them the same way.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

enum class DeviceQuery { Imei, Csq, Ver, Iccid, Project, Location, Vbatt };

struct DeviceQueryInfo {
    DeviceQuery query;
    std::string_view name;     // "imei": what a user types
    std::string_view command;  // "rrpc,getimei", sent with CR LF
};

inline constexpr std::array<DeviceQueryInfo, 7> kDeviceQueries = {{
    {DeviceQuery::Imei, "imei", "rrpc,getimei"},
    {DeviceQuery::Csq, "csq", "rrpc,getcsq"},
    {DeviceQuery::Ver, "ver", "rrpc,getver"},
    {DeviceQuery::Iccid, "iccid", "rrpc,geticcid"},
    {DeviceQuery::Project, "project", "rrpc,getproject"},
    {DeviceQuery::Location, "location", "rrpc,getlocation"},
    {DeviceQuery::Vbatt, "vbatt", "rrpc,getvbatt"},
}};

// An answer is one line of printable text of at most this many bytes.
inline constexpr std::size_t kMaxAnswerBytes = 4096;

const DeviceQueryInfo& QueryInfo(DeviceQuery query);
// By name, exactly as listed ("imei"); nullopt for anything else.
std::optional<DeviceQuery> FindDeviceQuery(std::string_view name);

// Whether line (without its line end) answers query, and if so its value: the text after the
// keyword and its separator, trimmed ("+IMEI: 861234567890123" and "rrpc,getimei,861234567890123"
// both give "861234567890123"; "+LOCATION: 121.47,31.23" gives "121.47,31.23"). The keyword counts
// as a word of its own in any letter case: "+VER:" answers ver, "SERVER OK" does not. The echo of
// the command itself answers nothing. ver also answers to "VERSION", iccid to "CCID".
std::optional<std::string_view> QueryAnswerValue(DeviceQuery query, std::string_view line);

// One line of printable text: no control character (a byte below 0x20, or 0x7F) and at most
// kMaxAnswerBytes bytes. Bytes from 0x80 up pass (GBK texts).
bool IsPrintableAnswer(std::string_view line);

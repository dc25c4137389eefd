// The seven device queries ("rrpc,getimei" ...) and how their answers are found among the lines a
// device sends. A unit may send other lines before its answer (a "+CSQ: 23,0" it sends unasked,
// the echo of the command, its configuration document), and firmware versions answer in
// different forms ("+IMEI: 8612...", "rrpc,getimei,8612..."): the answer is the line that starts
// as a reply to the query does. Standard library only, so every user of the device's answers
// parses them the same way.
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

// Whether line (without its line end) is the reply to query, and if so its value, trimmed. A reply
// starts (blanks aside) with the query's keyword, a "+" before it allowed, then blanks and ":" or
// "=" ("+IMEI: 861234567890123", "VERSION:V3"), or with the command and a comma
// ("rrpc,getimei,861234567890123"); keyword and command in any letter case. ver also answers to
// "VERSION", iccid to "CCID". A keyword elsewhere in a line (a member "param_ver" of a document,
// "firmware_version=3") and the echo of the command answer nothing.
std::optional<std::string_view> QueryAnswerValue(DeviceQuery query, std::string_view line);

// One line of printable text: no control character (a byte below 0x20, or 0x7F) and at most
// kMaxAnswerBytes bytes. Bytes from 0x80 up pass (GBK texts).
bool IsPrintableAnswer(std::string_view line);

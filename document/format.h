// The fixed texts of the configuration document: the separators that the writer puts around the
// values and that the reader looks for. Exact bytes; there are no spaces anywhere.
#pragma once

#include "document/translatable.h"

#include <string_view>

namespace sep {
inline constexpr std::string_view T1 = "uartReadTime\":";
inline constexpr std::string_view T2 = ",\"flow\":\"";
inline constexpr std::string_view T3 = "\",\"param_ver\":\"";
inline constexpr std::string_view T4 = "\",\"pwrmod\":\"normal\",\"password\":\"\",\"netReadTime\":";
inline constexpr std::string_view T5 = ",\"passon\":";
inline constexpr std::string_view T6 = ",\"nolog\":\"";
inline constexpr std::string_view T7 = "\",\"plate\":";
inline constexpr std::string_view T8 = ",\"reg\":";
inline constexpr std::string_view T9 = ",\"convert\":";
inline constexpr std::string_view T10 = ",\"uconf\":[[";
inline constexpr std::string_view T11 = "],[";
inline constexpr std::string_view T12 = "]],\"conf\":[[";
inline constexpr std::string_view T13 =
    "]],\"preset\":{\"number\":\"\",\"delay\":\"\",\"smsword\":\"\"},\"apn\":[\"\",\"\",\"\"],\"cmds\":[[";
inline constexpr std::string_view T14 = "]],\"pins\":[],\"gps\":{\"pio\":[],\"fun\":[]},\"upprot\":[\"";
inline constexpr std::string_view T15 = "\"],\"dwprot\":[\"";
inline constexpr std::string_view T16 = "\"],\"warn\":{\"adc0\":[],\"adc1\":[],\"vbatt\":[],\"gpio\":[]}}";
inline constexpr std::string_view T17 = "]],";
inline constexpr std::string_view C = ",";
inline constexpr std::string_view Q = "\"";
inline constexpr std::string_view QC = "\",";
inline constexpr std::string_view CQ = ",\"";
inline constexpr std::string_view QCQ = "\",\"";
}  // namespace sep

// Message of a read that stopped because a separator was missing: nothing was taken over.
inline constexpr std::string_view kIncompleteMessage =
    QT_TRANSLATE_NOOP("Messages", "配置数据不完整，未读取任何参数！");

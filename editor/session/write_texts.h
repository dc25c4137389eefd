// What the window says of its verified write: the boxes and the notes in the traffic log (UTF-8).
#pragma once

#include <string_view>

// Box texts.
inline constexpr std::string_view kWriteRefusedText = "设备拒绝了配置（ERROR），配置未写入。";
inline constexpr std::string_view kWriteVerifiedText = "写入成功，回读校验一致。";
inline constexpr std::string_view kWriteMismatchText = "回读校验不一致：";
inline constexpr std::string_view kReadBackSilentText = "写入后回读校验失败：设备没有回送配置，无法确认配置已写入。";
inline constexpr std::string_view kReadBackUnreadableText = "写入后回读校验失败：回读的配置无法读取。";
// %1: the IMEI that answered, %2: the IMEI of the unit written.
inline constexpr std::string_view kReadBackOtherUnitText =
    "写入后回读校验失败：应答的是另一台设备（IMEI %1，写入的是 IMEI %2），无法确认配置已写入。";
inline constexpr std::string_view kReadBackUnconfirmedText =
    "写入后回读校验失败：回读后设备没有应答IMEI查询，无法确认是同一台设备。";
inline constexpr std::string_view kNoImeiBeforeWriteText =
    "设备没有应答IMEI查询，配置未写入（写入后回读校验需要先确认设备的IMEI）。";
// The credential that differs: never its values.
inline constexpr std::string_view kCredentialDiffers = "不同";

// Notes in the traffic log.
inline constexpr std::string_view kNoReplyNote = "（设备无应答）";
inline constexpr std::string_view kReadBackPortClosedNote = "（串口已关闭，未进行写入后的回读校验）";
inline constexpr std::string_view kReadBackCancelledNote = "（已取消写入后的回读校验）";
inline constexpr std::string_view kWriteCancelledNote = "（已取消写入，配置未写入）";

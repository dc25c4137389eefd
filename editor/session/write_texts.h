// What the window says of its verified write: the boxes and the notes in the traffic log (UTF-8),
// translated where shown under the context kSessionTextContext.
#pragma once

#include "document/translatable.h"

#include <string_view>

inline constexpr const char* kSessionTextContext = "DeviceSession";

// Box texts.
inline constexpr std::string_view kWriteRefusedText =
    QT_TRANSLATE_NOOP("DeviceSession", "设备拒绝了配置（ERROR），配置未写入。");
inline constexpr std::string_view kWriteVerifiedText = QT_TRANSLATE_NOOP("DeviceSession", "写入成功，回读校验一致。");
inline constexpr std::string_view kWriteMismatchText = QT_TRANSLATE_NOOP("DeviceSession", "回读校验不一致：");
inline constexpr std::string_view kReadBackSilentText =
    QT_TRANSLATE_NOOP("DeviceSession", "写入后回读校验失败：设备没有回送配置，无法确认配置已写入。");
inline constexpr std::string_view kReadBackUnreadableText =
    QT_TRANSLATE_NOOP("DeviceSession", "写入后回读校验失败：回读的配置无法读取。");
// %1: the IMEI that answered, %2: the IMEI of the unit written.
inline constexpr std::string_view kReadBackOtherUnitText = QT_TRANSLATE_NOOP(
    "DeviceSession", "写入后回读校验失败：应答的是另一台设备（IMEI %1，写入的是 IMEI %2），无法确认配置已写入。");
inline constexpr std::string_view kReadBackUnconfirmedText =
    QT_TRANSLATE_NOOP("DeviceSession", "写入后回读校验失败：回读后设备没有应答IMEI查询，无法确认是同一台设备。");
inline constexpr std::string_view kNoImeiBeforeWriteText =
    QT_TRANSLATE_NOOP("DeviceSession", "设备没有应答IMEI查询，配置未写入（写入后回读校验需要先确认设备的IMEI）。");
// The credential that differs: never its values.
inline constexpr std::string_view kCredentialDiffers = QT_TRANSLATE_NOOP("DeviceSession", "不同");

// Notes in the traffic log.
inline constexpr std::string_view kNoReplyNote = QT_TRANSLATE_NOOP("DeviceSession", "（设备无应答）");
inline constexpr std::string_view kReadBackPortClosedNote =
    QT_TRANSLATE_NOOP("DeviceSession", "（串口已关闭，未进行写入后的回读校验）");
inline constexpr std::string_view kReadBackCancelledNote =
    QT_TRANSLATE_NOOP("DeviceSession", "（已取消写入后的回读校验）");
inline constexpr std::string_view kWriteCancelledNote =
    QT_TRANSLATE_NOOP("DeviceSession", "（已取消写入，配置未写入）");

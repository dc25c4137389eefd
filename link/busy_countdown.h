// The busy countdown that paces sends and covers the device's restart, and the guarded start of
// every send. Works on the process-wide BusyCountdown and BusyStatusText (link_state.h).
// Texts are UTF-8, marked for the window's translation (context "Messages").
#pragma once

#include "document/translatable.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::int32_t kSendBusyTicks = 10;     // 5 s of 500 ms ticks
inline constexpr std::int32_t kRestartBusyTicks = 60;  // 30 s
inline constexpr int kBusyTickMs = 500;

inline constexpr std::string_view kStatusCommunicating = QT_TRANSLATE_NOOP("Messages", "模块正在通讯");
inline constexpr std::string_view kStatusRestarting = QT_TRANSLATE_NOOP("Messages", "模块正在重启");

// Message boxes of the send guard.
inline constexpr std::string_view kBusyCaption = QT_TRANSLATE_NOOP("Messages", "错误");
inline constexpr std::string_view kBusyText = QT_TRANSLATE_NOOP("Messages", "模块繁忙，请稍后再操作！");
inline constexpr std::string_view kWarningCaption = QT_TRANSLATE_NOOP("Messages", "警告！");
inline constexpr std::string_view kWarningText =
    QT_TRANSLATE_NOOP("Messages",
                      "模块上电、按重启键重启、写入配置和恢复出厂设置四种操作后，30S内切勿对模块进行任何读写操作!!，"
                      "按“确定”继续操作，按“取消”终止操作");
inline constexpr std::string_view kPortClosedCaption = QT_TRANSLATE_NOOP("Messages", "错误");
inline constexpr std::string_view kPortClosedText = QT_TRANSLATE_NOOP("Messages", "请先打开串口！");

// A send went out: 10 ticks of "模块正在通讯".
void StartSendCountdown();
// An "OK" reply: 60 ticks of "模块正在重启", whatever ran before.
void StartRestartCountdown();

// The 500 ms tick: what the busy label shows now (empty = hide the label), and one tick off the
// countdown. Shows BusyStatusText + BusyCountdown/2 + "S", so 10 ticks read 5S 4S 4S ... 1S 0S.
std::optional<std::string> BusyCountdownTick();

// What the handler does when the guard refuses, and the answers it needs.
struct SendGuardHooks {
    std::function<void()> showBusy;        // busy box (kBusyText)
    std::function<bool()> confirmWarning;  // warning box, true on OK; unset = no warning (manual send)
    std::function<bool()> portActive;      // the serial component's Active
    std::function<void()> showPortClosed;  // port-closed box (kPortClosedText)
    // Optional last check before the countdown starts, e.g. building manual-send data from the
    // send box: false (after showing its own error) refuses the send, with no countdown.
    std::function<bool()> prepare;
};

enum class SendGuardResult { Proceed, Busy, Cancelled, PortClosed, NotPrepared };

// The fixed order of checks before any send: busy, then the warning, then the port, then
// prepare. On Proceed the send countdown has been started; on every refusal nothing has changed.
SendGuardResult GuardSend(const SendGuardHooks& hooks);

// Process-wide link state: busy countdown, traffic counters, port-name table.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

extern std::int32_t BusyCountdown;  // ticks of the 500 ms timer; 0 = idle
extern std::string BusyStatusText;  // UTF-8: "模块正在通讯" or "模块正在重启"
extern std::int32_t RxByteCount;
extern std::int32_t TxByteCount;
extern std::vector<std::string> PortNameTable;  // system names (UTF-8), grows with the port list

// Counters stay signed 32-bit; a session long enough to pass their range stops at the top
// instead of turning negative.
void AddToCounter(std::int32_t& counter, std::size_t bytes);

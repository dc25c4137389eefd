/*
 * Defines the shared link globals; PortNameTable starts with 30 empty strings.
 */
#include "link/link_state.h"

std::int32_t BusyCountdown = 0;
std::string BusyStatusText;
std::int32_t RxByteCount = 0;
std::int32_t TxByteCount = 0;
std::vector<std::string> PortNameTable(30);

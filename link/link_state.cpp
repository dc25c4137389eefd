/*
 * Holds the process-wide link state and the saturating addition for its counters.
 */
#include "link/link_state.h"

#include <algorithm>
#include <limits>

std::int32_t BusyCountdown = 0;
std::string BusyStatusText;
std::int32_t RxByteCount = 0;
std::int32_t TxByteCount = 0;
std::vector<std::string> PortNameTable(30);

void AddToCounter(std::int32_t& counter, std::size_t bytes)
{
    // With the counter at 2147483640 the room is 7, so 100 more bytes leave it at 2147483647.
    const auto room = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - std::max(counter, 0));
    counter = static_cast<std::int32_t>(std::max(counter, 0) + static_cast<std::int32_t>(std::min(bytes, room)));
}

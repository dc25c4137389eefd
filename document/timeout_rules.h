// Serial frame time-out rules applied at write time and when a device port's baud rate is picked.
// Standard library only. Messages are UTF-8 texts for the message boxes ("提示", information icon).
#pragma once

#include "model/model.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The index of a baud text in the baud list (kBaudRates), -1 when it is not one of its items exactly.
int BaudItemIndex(std::string_view baudText);

// One raise of the time-out: set the time-out to newValue, then show message.
struct TimeoutStep {
    int newValue = 0;
    std::string message;
    bool operator==(const TimeoutStep&) const = default;
};

// The per-baud minimum for a list item index (0..12; -1 or anything else counts as no selection).
// Empty when T already meets it.
std::optional<TimeoutStep> CheckFrameTimeoutMinimum(int itemIndex, int T);

// The integer conversion of a device port's baud text failed (the reader's conversion, ToInteger).
// message is "'<text>' is not a valid integer value" (UTF-8 around the raw bytes of the text).
struct BaudConversionError {
    std::string message;
    std::string value;
};

struct SlowBaudResult {
    std::optional<TimeoutStep> step;           // raise to 80 or 25, if T is below it
    std::optional<BaudConversionError> error;  // an enabled port's baud text did not convert
};

// The slow-baud rule over both ports: an enabled port at 9600 or less needs 80 ms, else one at
// 19200 or less needs 25 ms. Port 1 is looked at before port 2, a port only when enabled, and the
// second only when the first does not already meet the condition.
SlowBaudResult SlowBaudRule(const Configuration& config, int T);

struct WriteTimeoutResult {
    std::vector<TimeoutStep> steps;            // in order; each sets the time-out and shows its box
    std::optional<BaudConversionError> error;  // the write stops here: nothing is sent
    bool port1Disabled = false;                // the caller asks the port-1 warning before sending
};

// The whole write-time sequence on a time-out T read once: the slow-baud rule, then, when port 1
// is enabled, the per-baud rule for itemIndex (the baud list of the port tab being shown; callers
// that only have texts use BaudItemIndex(config.ComPar[0].Port)). Both rules compare the same T;
// a per-baud step below the slow-baud raise is left out, so a raise is never undone.
WriteTimeoutResult ApplyWriteTimeoutRules(const Configuration& config, int itemIndex, int T);

#include "document/timeout_rules.h"

#include "document/document.h"

#include <climits>

namespace {

bool IsScanSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

struct Minimum {
    int value;
    const char* message;
};

const Minimum& MinimumFor(int itemIndex) {
    static const Minimum k200{200, "当前波特率串口分帧超时最小为200mS"};
    static const Minimum k150{150, "当前波特率串口分帧超时最小为150mS"};
    static const Minimum k80{80, "当前波特率串口分帧超时最小为80mS"};
    static const Minimum k50{50, "当前波特率串口分帧超时最小为50mS"};
    static const Minimum k20{20, "当前波特率串口分帧超时最小为20mS"};
    static const Minimum k10{10, "当前波特率串口分帧超时最小为10mS"};
    static const Minimum k3{3, "当前波特率串口分帧超时最小为3mS"};
    switch (itemIndex) {
    case 0: case 1: return k200;
    case 2: return k150;
    case 3: return k80;
    case 4: case 5: return k50;
    case 6: case 7: return k20;
    case 8: return k10;
    default: return k3;  // 9..12 and no selection
    }
}

constexpr int kSlowBaud = 9600;
constexpr int kSlowMinimum = 80;
constexpr int kMediumBaud = 19200;
constexpr int kMediumMinimum = 25;

// Whether any enabled port (port 1 first) has a baud of at most limit. Converts lazily so that a
// port that need not be looked at cannot fail.
bool AnyEnabledPortAtMost(const Configuration& config, int limit,
                          std::optional<BaudConversionError>& error) {
    for (const COMPAR& port : config.ComPar) {
        if (port.Enable == 0) continue;
        std::int32_t baud = 0;
        try {
            baud = ToInteger(port.Port);
        } catch (const ReadError& e) {
            error = BaudConversionError{e.what(), e.value()};
            return false;
        }
        if (baud <= limit) return true;
    }
    return false;
}

}  // namespace

int ScanDecimal(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && IsScanSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    long long value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > static_cast<long long>(INT_MAX) + 1) value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative) value = -value;
    if (value > INT_MAX) value = INT_MAX;
    return static_cast<int>(value);
}

int BaudItemIndex(std::string_view baudText) {
    for (std::size_t i = 0; i < DeviceBaudItems.size(); ++i)
        if (DeviceBaudItems[i] == baudText) return static_cast<int>(i);
    return -1;
}

std::optional<TimeoutStep> CheckFrameTimeoutMinimum(int itemIndex, int T) {
    const Minimum& minimum = MinimumFor(itemIndex);
    if (T >= minimum.value) return std::nullopt;
    return TimeoutStep{minimum.value, minimum.message};
}

SlowBaudResult SlowBaudRule(const Configuration& config, int T) {
    SlowBaudResult result;
    if (AnyEnabledPortAtMost(config, kSlowBaud, result.error)) {
        if (T < kSlowMinimum) result.step = TimeoutStep{kSlowMinimum, MinimumFor(3).message};
        return result;
    }
    if (result.error) return result;
    if (AnyEnabledPortAtMost(config, kMediumBaud, result.error)) {
        if (T < kMediumMinimum)
            result.step = TimeoutStep{kMediumMinimum, "当前波特率串口分帧超时最小为25mS"};
    }
    return result;
}

WriteTimeoutResult ApplyWriteTimeoutRules(const Configuration& config, int itemIndex, int T) {
    WriteTimeoutResult result;
    SlowBaudResult slow = SlowBaudRule(config, T);
    if (slow.error) {
        result.error = std::move(slow.error);
        return result;
    }
    if (slow.step) result.steps.push_back(std::move(*slow.step));
    if (config.ComPar[0].Enable != 0) {
        // Both rules compare T as read, but a per-baud minimum below the slow-baud raise would
        // undo it and leave the slower port under its minimum: such a step is dropped.
        auto step = CheckFrameTimeoutMinimum(itemIndex, T);
        if (step && (result.steps.empty() || step->newValue >= result.steps.back().newValue))
            result.steps.push_back(std::move(*step));
    } else {
        result.port1Disabled = true;
    }
    return result;
}

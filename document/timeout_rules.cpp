#include "document/timeout_rules.h"
#include "document/translatable.h"

#include "document/document.h"
#include "document/text_rules.h"

namespace {

// The per-baud minimum of the serial frame time-out: the first row whose rate the baud does not
// exceed; faster rates, and a list without a selection, need 3 ms.
struct Minimum {
    int maxBaud;
    int value;
    const char* message;
};

constexpr Minimum kMinimums[] = {
    {2400, 200, QT_TRANSLATE_NOOP("Messages", "当前波特率串口分帧超时最小为200mS")},
    {4800, 150, QT_TRANSLATE_NOOP("Messages", "当前波特率串口分帧超时最小为150mS")},
    {9600, 80, QT_TRANSLATE_NOOP("Messages", "当前波特率串口分帧超时最小为80mS")},
    {19200, 50, QT_TRANSLATE_NOOP("Messages", "当前波特率串口分帧超时最小为50mS")},
    {38400, 20, QT_TRANSLATE_NOOP("Messages", "当前波特率串口分帧超时最小为20mS")},
    {57600, 10, QT_TRANSLATE_NOOP("Messages", "当前波特率串口分帧超时最小为10mS")},
};
constexpr Minimum kFastMinimum{0, 3, QT_TRANSLATE_NOOP("Messages", "当前波特率串口分帧超时最小为3mS")};

const Minimum& MinimumForBaud(int baud)
{
    for (const Minimum& m : kMinimums)
        if (baud <= m.maxBaud)
            return m;
    return kFastMinimum;
}

const Minimum& MinimumFor(int itemIndex)
{
    if (itemIndex < 0 || itemIndex >= static_cast<int>(kBaudRates.size()))
        return kFastMinimum;
    return MinimumForBaud(ScanDecimal(kBaudRates[static_cast<std::size_t>(itemIndex)]));
}

constexpr int kSlowBaud = 9600;
constexpr int kSlowMinimum = 80;
constexpr int kMediumBaud = 19200;
constexpr int kMediumMinimum = 25;

// Whether any enabled port (port 1 first) has a baud of at most limit. Converts lazily so that a
// port that need not be looked at cannot fail.
bool AnyEnabledPortAtMost(const Configuration& config, int limit, std::optional<BaudConversionError>& error)
{
    for (const COMPAR& port : config.ComPar) {
        if (port.Enable == 0)
            continue;
        std::int32_t baud = 0;
        try {
            baud = ToInteger(port.Port);
        } catch (const ReadError& e) {
            error = BaudConversionError{e.what(), e.value()};
            return false;
        }
        if (baud <= limit)
            return true;
    }
    return false;
}

}  // namespace

int BaudItemIndex(std::string_view baudText)
{
    for (std::size_t i = 0; i < kBaudRates.size(); ++i)
        if (kBaudRates[i] == baudText)
            return static_cast<int>(i);
    return -1;
}

std::optional<TimeoutStep> CheckFrameTimeoutMinimum(int itemIndex, int T)
{
    const Minimum& minimum = MinimumFor(itemIndex);
    if (T >= minimum.value)
        return std::nullopt;
    return TimeoutStep{minimum.value, minimum.message};
}

SlowBaudResult SlowBaudRule(const Configuration& config, int T)
{
    SlowBaudResult result;
    if (AnyEnabledPortAtMost(config, kSlowBaud, result.error)) {
        if (T < kSlowMinimum)
            result.step = TimeoutStep{kSlowMinimum, MinimumForBaud(kSlowBaud).message};
        return result;
    }
    if (result.error)
        return result;
    if (AnyEnabledPortAtMost(config, kMediumBaud, result.error)) {
        if (T < kMediumMinimum)
            result.step =
                TimeoutStep{kMediumMinimum, QT_TRANSLATE_NOOP("Messages", "当前波特率串口分帧超时最小为25mS")};
    }
    return result;
}

WriteTimeoutResult ApplyWriteTimeoutRules(const Configuration& config, int itemIndex, int T)
{
    WriteTimeoutResult result;
    SlowBaudResult slow = SlowBaudRule(config, T);
    if (slow.error) {
        result.error = std::move(slow.error);
        return result;
    }
    if (slow.step)
        result.steps.push_back(std::move(*slow.step));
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

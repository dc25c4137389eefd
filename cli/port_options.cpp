/*
 * Checks the options that describe a serial link and the timing values, and converts them into the
 * form the link code takes. TakeLinkOptions reads a ParsedArgs that has already been filled,
 * overwrites only the fields whose option was given and stops at the first bad one. It and
 * RegisterDemoPorts return the error text, or nothing on success, and leave the printing to the
 * caller.
 */
#include "cli/port_options.h"

#include "document/text_rules.h"
#include "sim/demo_ports.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace {

// The limit of 9 digits keeps std::stol in range even where long has 32 bits.
bool AllDigits(std::string_view s)
{
    return !s.empty() && s.size() <= 9 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

// Stops at the first port that is refused; the ones before it stay registered.
std::optional<std::string> RegisterDemoPorts(const std::vector<std::string_view>& ports)
{
    for (std::string_view port : ports) {
        std::string error;
        if (!RegisterDemoPort(port, error))
            return error;
    }
    return std::nullopt;
}

std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text, double max)
{
    double value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be a number, so "5s" fails. from_chars also accepts "nan", which
    // compares false with both bounds, hence isfinite.
    if (ec != std::errc{} || end != text.data() + text.size() || !std::isfinite(value) || value < 0 || value > max)
        return std::nullopt;
    // Rounds to whole milliseconds: 1.5 gives 1500, 0.0004 gives 0.
    return std::chrono::milliseconds(std::llround(value * 1000));
}

std::optional<std::string> TakeLinkOptions(const ParsedArgs& args, LinkOptions& out)
{
    if (const auto v = args.Value("--baud")) {
        // Text that is not all digits becomes 0 and fails the range check. The number is written
        // back without leading zeros, so "009600" is stored as "9600".
        const long baud = AllDigits(*v) ? std::stol(std::string(*v)) : 0;
        if (baud < kMinBaud || baud > kMaxBaud)
            return "--baud needs a whole number from 50 to 4000000 such as 9600, not '" + std::string(*v) + "'";
        out.baud = std::to_string(baud);
    }
    if (const auto v = args.Value("--data")) {
        if (*v != "5" && *v != "6" && *v != "7" && *v != "8")
            return "--data needs 5, 6, 7 or 8, not '" + std::string(*v) + "'";
        out.data = *v;
    }
    if (const auto v = args.Value("--parity")) {
        const std::string p = AsciiUpper(*v);
        if (p != "NONE" && p != "ODD" && p != "EVEN")
            return "--parity needs NONE, ODD or EVEN, not '" + std::string(*v) + "'";
        out.parity = p;
    }
    if (const auto v = args.Value("--stop")) {
        if (*v != "1" && *v != "1.5" && *v != "2")
            return "--stop needs 1, 1.5 or 2, not '" + std::string(*v) + "'";
        out.stop = *v;
    }
    if (const auto v = args.Value("--timeout")) {
        const auto t = ParseSeconds(*v, 3600);
        // Zero is tested after rounding, so 0.0004 is refused as well.
        if (!t || t->count() == 0)
            return "--timeout needs a number of seconds above 0, not '" + std::string(*v) + "'";
        out.timeout = *t;
    }
    return std::nullopt;
}

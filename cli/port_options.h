// Options of every subcommand that opens a port: the line settings as the window's port bar
// offers them, and the reply time-out.
#pragma once

#include "cli/options.h"
#include "provision/link_options.h"

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

inline constexpr std::array kLinkKnownOptions = {
    KnownOption{"--baud", true}, KnownOption{"--data", true},    KnownOption{"--parity", true},
    KnownOption{"--stop", true}, KnownOption{"--timeout", true},
};

// Reads the options above; a bad value gives the usage message.
std::optional<std::string> TakeLinkOptions(const ParsedArgs& args, LinkOptions& out);

inline constexpr long kMinBaud = 50;
inline constexpr long kMaxBaud = 4'000'000;

// Registers every demo:IMEI port among ports (the simulated unit inside kx9ctl); the usage
// message when one is malformed.
std::optional<std::string> RegisterDemoPorts(const std::vector<std::string_view>& ports);

// A number of seconds, fractions allowed ("0.5"), from 0 to max; nullopt when it is none.
std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text, double max);

// Options of every subcommand that opens a port: the line settings as the window's port bar
// offers them, and the reply time-out.
#pragma once

#include "cli/options.h"

#include <QString>

#include <array>
#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct LinkOptions {
    std::string baud = "9600";
    std::string data = "8";
    std::string parity = "NONE";  // NONE, ODD or EVEN
    std::string stop = "1";
    std::chrono::milliseconds timeout{5000};

    // The serial component's parameter text for port: "port,baud,parity letter,data,stop".
    QString PortParams(std::string_view port) const;
    // How long one byte takes on the line: start bit, data bits, parity bit, stop bits.
    std::chrono::microseconds ByteTime() const;
};

inline constexpr std::array kLinkKnownOptions = {
    KnownOption{"--baud", true}, KnownOption{"--data", true},    KnownOption{"--parity", true},
    KnownOption{"--stop", true}, KnownOption{"--timeout", true},
};

// Reads the options above; a bad value gives the usage message.
std::optional<std::string> TakeLinkOptions(const ParsedArgs& args, LinkOptions& out);

// A port name as given (COM12, /dev/ttyUSB0, a pseudo-terminal); the usage message when it cannot
// be one (empty, or a comma, which would split the parameter text).
std::optional<std::string> CheckPortName(std::string_view port);

inline constexpr long kMinBaud = 50;
inline constexpr long kMaxBaud = 4'000'000;

// What a port name stands for, so that one device named twice is found: the resolved path (or
// the character device) on POSIX systems, the upper-case COM name on Windows.
std::string PortIdentity(std::string_view port);

// The usage message when a port name is no name (CheckPortName) or one device is named twice
// (a link to it, its /dev/serial/by-id name), which would get two exchanges at once.
std::optional<std::string> CheckPortNames(const std::vector<std::string_view>& ports);

// A number of seconds, fractions allowed ("0.5"), from 0 to max; nullopt when it is none.
std::optional<std::chrono::milliseconds> ParseSeconds(std::string_view text, double max);

// The line settings of a port as the window's port bar offers them, the reply time-out, and the
// names of ports: what one name stands for, so that one device named twice is found.
#pragma once

#include <QString>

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

// A port name as given (COM12, /dev/ttyUSB0, a pseudo-terminal); the usage message when it cannot
// be one (empty, or a comma, which would split the parameter text).
std::optional<std::string> CheckPortName(std::string_view port);

// What a port name stands for, so that one device named twice is found: the resolved path (or
// the character device) on POSIX systems, the upper-case COM name on Windows. A name is looked
// up as the serial component opens it: a path when it starts with /, ./ or ../, else in /dev.
std::string PortIdentity(std::string_view port);

// The usage message when a port name is no name (CheckPortName) or one device is named twice
// (a link to it, its /dev/serial/by-id name), which would get two exchanges at once.
std::optional<std::string> CheckPortNames(const std::vector<std::string_view>& ports);

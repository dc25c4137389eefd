// Port names of serial servers on the network: "tcp://HOST:PORT" (the bytes both ways, the line
// settings are the server's) and "rfc2217://HOST:PORT" (Telnet with the COM-PORT-OPTION). HOST
// is a name, an IPv4 address or an IPv6 address in brackets ("tcp://[::1]:4001").
#pragma once

#include <QString>

#include <optional>

struct NetworkAddress {
    enum class Kind { RawTcp, Rfc2217 };
    Kind kind = Kind::RawTcp;
    QString host;  // without brackets
    quint16 port = 0;
    bool operator==(const NetworkAddress&) const = default;

    // "HOST:PORT" as messages show it, an IPv6 address in brackets.
    QString Shown() const;
};

// Whether the name is meant as a network port (its scheme), well formed or not.
bool IsNetworkPortName(const QString& name);

// The address of a network port name; nothing, with the reason in error, when the name is not one
// or is malformed (no port, a port out of 1..65535, an empty host).
std::optional<NetworkAddress> ParseNetworkPortName(const QString& name, QString* error = nullptr);

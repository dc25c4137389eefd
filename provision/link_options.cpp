#include "provision/link_options.h"

#include "document/text_rules.h"
#include "link/network_address.h"

#include <cmath>
#include <filesystem>
#include <map>
#include <system_error>

#ifndef _WIN32
#include <sys/stat.h>
#endif

QString LinkOptions::PortParams(std::string_view port) const
{
    // The parity letter the window derives from its list: NONE N, ODD O, EVEN E.
    const char* letter = parity == "ODD" ? "O" : parity == "EVEN" ? "E" : "N";
    return QStringLiteral("%1,%2,%3,%4,%5")
        .arg(QString::fromLocal8Bit(port.data(), qsizetype(port.size())), QString::fromStdString(baud),
             QString::fromLatin1(letter), QString::fromStdString(data), QString::fromStdString(stop));
}

std::chrono::microseconds LinkOptions::ByteTime() const
{
    const double bits = 1 + std::stod(data) + (parity == "NONE" ? 0 : 1) + std::stod(stop);
    return std::chrono::microseconds(std::llround(bits * 1e6 / std::stod(baud)));
}

std::optional<std::string> CheckPortName(std::string_view port)
{
    if (port.empty())
        return "--port needs a port name";
    if (port.find(',') != std::string_view::npos)
        return "a port name cannot hold a comma: '" + std::string(port) + "'";
    const QString name = QString::fromUtf8(port.data(), qsizetype(port.size()));
#ifndef KX9_HAVE_NETWORK
    if (IsNetworkPortName(name))
        return "'" + std::string(port) + "': this build has no network ports (its Qt has no Network module)";
#endif
    if (IsNetworkPortName(name) && !ParseNetworkPortName(name))
        return "'" + std::string(port) +
               "' is no network port: tcp://HOST:PORT or rfc2217://HOST:PORT, an IPv6 address in brackets "
               "([::1]), the port from 1 to 65535";
    return std::nullopt;
}

std::string PortIdentity(std::string_view port)
{
    // A serial server by its address, whatever the case of its scheme and host.
    if (const auto address = ParseNetworkPortName(QString::fromUtf8(port.data(), qsizetype(port.size()))))
        return (address->kind == NetworkAddress::Kind::Rfc2217 ? "rfc2217://" : "tcp://") +
               address->Shown().toLower().toStdString();
#ifdef _WIN32
    // COM3, com3 and \\.\COM3 name the same port.
    std::string_view name = port;
    if (name.starts_with("\\\\.\\"))
        name.remove_prefix(4);
    return AsciiUpper(name);
#else
    // Symbolic links (the names under /dev/serial/by-id) and ".." are resolved.
    // The simulated units inside the program are named by what they are.
    if (port.starts_with("demo:"))
        return std::string(port);
    // The serial component opens a name that starts with /, ./ or ../ as a path (relative to the
    // current folder), and looks any other name up in /dev.
    const bool path_given = port.starts_with('/') || port.starts_with("./") || port.starts_with("../");
    std::filesystem::path path(path_given ? std::string(port) : "/dev/" + std::string(port));
    std::error_code ec;
    const std::filesystem::path resolved = std::filesystem::weakly_canonical(path, ec);
    if (!ec)
        path = resolved;
    path = path.lexically_normal();
    // Two device nodes of one device (made with mknod) are one port as well.
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0 && S_ISCHR(info.st_mode))
        return "device " + std::to_string(static_cast<unsigned long long>(info.st_rdev));
    return path.string();
#endif
}

std::optional<std::string> CheckPortNames(const std::vector<std::string_view>& ports)
{
    std::map<std::string, std::string_view> seen;
    for (std::string_view p : ports) {
        if (auto problem = CheckPortName(p))
            return problem;
        const auto [known, added] = seen.emplace(PortIdentity(p), p);
        if (!added && known->second == p)
            return "port " + std::string(p) + " given twice";
        if (!added)
            return "ports " + std::string(known->second) + " and " + std::string(p) + " are the same device";
    }
    return std::nullopt;
}

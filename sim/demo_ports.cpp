/*
 * Turns a name such as demo:861234567890001:restart=2 into a simulated unit that the serial
 * component can open. Registration checks the prefix, parses the rest into device options, hands
 * over a factory built from them and remembers the whole name, so a repeated call returns early. A
 * malformed name leaves nothing registered.
 */
#include "sim/demo_ports.h"

#include "link/serial_component.h"
#include "sim/virtual_device.h"

#include <QStringList>

#include <algorithm>
#include <chrono>
#include <map>

namespace {

bool FifteenDigits(std::string_view s)
{
    return s.size() == 15 && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

bool IsDemoPortName(std::string_view port) { return port.starts_with(kDemoPortPrefix); }

// Needs a port that begins with the prefix, which RegisterDemoPort checks first. Options apply
// from left to right, so of restart=2:restart=5 the second wins.
std::optional<kx9sim::DeviceOptions> DemoPortOptions(std::string_view port, std::string& error)
{
    const auto bad = [&](const std::string& why) {
        error = "'" + std::string(port) + "': " + why +
                " (demo:IMEI[:silent|:error|:store-other|:restart=S|:swap=IMEI]...)";
        return std::nullopt;
    };
    std::string_view rest = port.substr(kDemoPortPrefix.size());
    // Cuts the text up to the next colon off rest: 861234567890001:silent yields the IMEI and
    // leaves silent. Without a colon it takes everything and leaves rest empty, which ends the
    // loop below.
    const auto next = [&rest] {
        const std::size_t colon = rest.find(':');
        const std::string_view part = rest.substr(0, colon);
        rest = colon == std::string_view::npos ? std::string_view{} : rest.substr(colon + 1);
        return part;
    };
    kx9sim::DeviceOptions options = SimulatedUnit::DefaultOptions();
    const std::string_view imei = next();
    if (!FifteenDigits(imei))
        return bad("the IMEI after demo: must be 15 digits");
    options.facts.imei = std::string(imei);
    while (!rest.empty()) {
        const std::string_view option = next();
        if (option == "silent") {
            options.silent = true;
        } else if (option == "error") {
            // Only the reply changes: an acceptable document is still stored and the restart still
            // begins.
            options.answers["config,writeconfig"] = {"ERROR\r\n"};
        } else if (option == "store-other") {
            options.storeOther = true;
        } else if (option.starts_with("restart=")) {
            const std::string_view n = option.substr(8);
            // At most four digits keeps stoi within range; the longest restart is 9999 seconds,
            // and 0 is allowed.
            if (n.empty() || n.size() > 4 ||
                !std::all_of(n.begin(), n.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return bad("restart= needs whole seconds");
            options.restartTime = std::chrono::seconds(std::stoi(std::string(n)));
        } else if (option.starts_with("swap=")) {
            if (!FifteenDigits(option.substr(5)))
                return bad("swap= needs the 15 digits of the other unit's IMEI");
            options.swapImei = std::string(option.substr(5));
        } else {
            return bad("unknown option '" + std::string(option) + "'");
        }
    }
    return options;
}

bool RegisterDemoPort(std::string_view port, std::string& error)
{
    if (!IsDemoPortName(port))
        return true;
    static std::map<std::string, bool, std::less<>> registered;
    if (registered.contains(port))
        return true;
    const auto options = DemoPortOptions(port, error);
    if (!options)
        return false;
    const QString name = QString::fromUtf8(port.data(), qsizetype(port.size()));
    TYbCommDevice::RegisterVirtualPort(name, QStringLiteral("KX9 模拟设备"), SimulatedDeviceFactory(*options));
    registered.emplace(std::string(port), true);
    return true;
}

QString DemoPortDescription()
{
    return QStringLiteral("KX9 模拟设备：demo:IMEI（任一 15 位 IMEI，一台程序内的模拟设备）");
}

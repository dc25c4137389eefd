// Ports named demo:IMEI: each is a simulated unit inside the program with that IMEI, kept for
// as long as the program runs (as a unit on a line stays while the PC opens and closes the
// port), so that kx9ctl and the station run end to end without hardware and without
// pseudo-terminals (Windows too). Options after further colons give the unit a fault:
//   demo:861234567890001:restart=2:store-other
// silent (answers nothing), error (answers a write with ERROR), store-other ("OK", but the old
// configuration stays), restart=S (seconds of restart after a write; 30 by default), swap=IMEI
// (after the first write another unit with that IMEI is on the line).
#pragma once

#include "sim/device_core.h"

#include <QString>

#include <optional>
#include <string>
#include <string_view>

inline constexpr std::string_view kDemoPortPrefix = "demo:";

bool IsDemoPortName(std::string_view port);

// The unit's options for a demo: name; nullopt with error set when the name is malformed.
std::optional<kx9sim::DeviceOptions> DemoPortOptions(std::string_view port, std::string& error);

// Registers the port with the serial component (once per name); false with error set when the
// name is malformed. Other names are left alone (true).
bool RegisterDemoPort(std::string_view port, std::string& error);

// What the port list shows for demo ports.
inline constexpr std::string_view kDemoPortExample = "demo:861234567890001";
QString DemoPortDescription();

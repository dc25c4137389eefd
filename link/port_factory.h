// Which kind of port a name opens, and the ports that exist inside the program. Every port is
// opened through here: a registered in-program port by its name, "tcp://" and "rfc2217://" as a
// network serial server, any other name as a serial port of this PC.
#pragma once

#include "link/comm_port.h"
#include "link/in_program_port.h"

#include <QList>
#include <QString>

#include <chrono>
#include <memory>

struct InProgramPortEntry {
    QString systemName;
    QString displayName;
    VirtualPortFactory factory;
};

// A port for the name, closed; the name is checked here (a malformed network name throws PortError).
std::unique_ptr<CommPort> MakePort(const QString& name, qsizetype packageSize, std::chrono::milliseconds quiet);

// Why a network name cannot be opened by a build whose Qt has no Network module.
inline constexpr const char* kNoNetworkPorts = "这个版本没有网络串口（tcp://、rfc2217://）：它所用的 Qt 不带网络模块";

// Names that are not a serial port of this PC, well formed or not; a usage error, before anything
// is opened or sent, for one that is malformed (error says why).
bool PortNameWellFormed(const QString& name, QString* error = nullptr);

void RegisterInProgramPort(const QString& systemName, const QString& displayName, VirtualPortFactory factory);
const InProgramPortEntry* FindInProgramPort(const QString& name);
const QList<InProgramPortEntry>& InProgramPorts();

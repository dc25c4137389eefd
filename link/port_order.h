// How present ports are named and ordered for the port list.
#pragma once

#include "link/serial_component.h"

// "COM" followed by a number first, by that number; then every other port by name, runs of
// digits compared as numbers (ttyS2 before ttyS10).
QList<PortInfo> OrderPorts(QList<PortInfo> ports);

// The name shown for a hardware port, shaped like the system's friendly name: the device's
// description (or, lacking one, its manufacturer) followed by the system name in brackets;
// the bare system name when the system knows nothing about the device.
QString PortDisplayName(const QString& systemName, const QString& description, const QString& manufacturer);

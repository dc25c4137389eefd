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

// How a port of the list is used at the moment.
struct PortUse {
    bool openHere = false;  // this window has it open
    bool taken = false;     // another program has it open
    QString holder;         // that program's name, when the system tells
};

// The port list's entry for a port: its system name, then what the system tells of the adapter
// (description, USB vendor and product, serial number), and whether it is open here or taken:
// "COM3  USB-SERIAL CH340 (USB 1A86:7523, 序列号 A1B2C3)  [已被 kx9ctl 占用]". A port of the
// program's own shows its display name.
QString PortListEntry(const PortInfo& port, const PortUse& use = {});

// The same at length, one fact a line, for the entry's tool tip.
QString PortDetails(const PortInfo& port, const PortUse& use = {});

// Whether a serial server answers at its address, found out without waiting: the watch for a
// lost port looks every second, and a host that is switched off would hold the window's thread
// for the whole connect time-out at each look. The first look starts a connection attempt in
// the background; a later look is told that it succeeded (once).
#pragma once

#include "link/network_address.h"

#include <QString>

bool NetworkServerAnswered(const NetworkAddress& address);

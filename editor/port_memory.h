// What the window remembers between runs: the last port it opened (a typed path too) and the
// settings it was opened with, in the window's settings store (settings_store.h); without one, or
// on a first start, the port bar starts with its own defaults.
#pragma once

#include "editor/settings_store.h"

#include <QString>

#include <optional>

class QSettings;

struct PortChoice {
    QString port;  // the system name, as the port box would take it typed
    QString baud;  // the lists' texts as shown
    QString data;
    int parity = -1;     // the parity list's entry, or -1 for a typed text
    QString parityText;  // the text, when typed
    QString stop;
    bool operator==(const PortChoice&) const = default;
};

// Nothing when the store holds no port yet.
std::optional<PortChoice> LoadPortChoice(QSettings& store);
void SavePortChoice(QSettings& store, const PortChoice& choice);

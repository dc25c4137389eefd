/*
 * Stores one port choice in the caller's QSettings and reads it back, under six keys of the group
 * "port" that both functions must spell alike.
 */
#include "editor/port_memory.h"

#include <QSettings>

std::optional<PortChoice> LoadPortChoice(QSettings& settings)
{
    settings.beginGroup(QStringLiteral("port"));
    PortChoice choice;
    choice.port = settings.value(QStringLiteral("name")).toString().trimmed();
    choice.baud = settings.value(QStringLiteral("baud")).toString();
    choice.data = settings.value(QStringLiteral("data")).toString();
    // An absent key must give -1: toInt alone would give 0, the first entry of the parity list.
    choice.parity = settings.value(QStringLiteral("parity"), -1).toInt();
    choice.parityText = settings.value(QStringLiteral("parityText")).toString();
    choice.stop = settings.value(QStringLiteral("stop")).toString();
    // Ends before the early return, or the caller's store would stay inside the group.
    settings.endGroup();
    if (choice.port.isEmpty())
        return std::nullopt;
    return choice;
}

void SavePortChoice(QSettings& settings, const PortChoice& choice)
{
    settings.beginGroup(QStringLiteral("port"));
    settings.setValue(QStringLiteral("name"), choice.port);
    settings.setValue(QStringLiteral("baud"), choice.baud);
    settings.setValue(QStringLiteral("data"), choice.data);
    settings.setValue(QStringLiteral("parity"), choice.parity);
    settings.setValue(QStringLiteral("parityText"), choice.parityText);
    settings.setValue(QStringLiteral("stop"), choice.stop);
    settings.endGroup();
    // Written out now instead of waiting for the event loop.
    settings.sync();
}

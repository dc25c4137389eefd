/*
 * Chooses the port class for a name and keeps the list of in-program ports. The list is consulted
 * first, then the network schemes, and what remains becomes a hardware port. The list has no lock.
 */
#include "link/port_factory.h"

#include "link/hardware_port.h"
#include "link/network_address.h"
#ifdef KX9_HAVE_NETWORK
#include "link/network_port.h"
#endif

namespace {

QList<InProgramPortEntry>& Registry()
{
    static QList<InProgramPortEntry> ports;
    return ports;
}

}  // namespace

std::unique_ptr<CommPort> MakePort(const QString& name, qsizetype packageSize, std::chrono::milliseconds quiet)
{
    if (const InProgramPortEntry* entry = FindInProgramPort(name))
        return std::make_unique<InProgramPort>(entry->systemName, entry->factory, packageSize, quiet);
    if (IsNetworkPortName(name)) {
        QString error;
        // In a build without network support this check fails for each name that gets here, so a
        // network name throws and does not fall through to HardwarePort.
        if (!PortNameWellFormed(name, &error))
            throw PortError(error.toStdString());
#ifdef KX9_HAVE_NETWORK
        // The result holds a value because the check above has already parsed the same name.
        return std::make_unique<NetworkPort>(*ParseNetworkPortName(name), packageSize, quiet);
#endif
    }
    return std::make_unique<HardwarePort>(packageSize, quiet);
}

bool PortNameWellFormed(const QString& name, QString* error)
{
    if (!IsNetworkPortName(name) || FindInProgramPort(name))
        return true;
#ifdef KX9_HAVE_NETWORK
    return ParseNetworkPortName(name, error).has_value();
#else
    if (error)
        *error = QString::fromUtf8(kNoNetworkPorts);
    return false;
#endif
}

void RegisterInProgramPort(const QString& systemName, const QString& displayName, VirtualPortFactory factory)
{
    // Names match without regard to case; registering one again replaces its entry in place.
    for (InProgramPortEntry& entry : Registry()) {
        if (entry.systemName.compare(systemName, Qt::CaseInsensitive) == 0) {
            entry = {systemName, displayName, std::move(factory)};
            return;
        }
    }
    Registry().append({systemName, displayName, std::move(factory)});
}

// The pointer leads into the list, so do not keep it across a registration, which may move or
// replace the entry.
const InProgramPortEntry* FindInProgramPort(const QString& name)
{
    for (const InProgramPortEntry& entry : Registry()) {
        if (entry.systemName.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

const QList<InProgramPortEntry>& InProgramPorts() { return Registry(); }

// Placeholder until the real component lands: always closed.
#include "link/serial_component.h"

struct TYbCommDevice::Impl {
    QString params = QStringLiteral("COM2,115200,N,8,1");
};

TYbCommDevice::TYbCommDevice(QObject* parent) : QObject(parent), d(std::make_unique<Impl>()) {}
TYbCommDevice::~TYbCommDevice() = default;
bool TYbCommDevice::Active() const { return false; }
void TYbCommDevice::SetActive(bool active)
{
    if (active)
        throw PortError("serial component not available");
}
void TYbCommDevice::SetPortParams(const QString& params) { d->params = params; }
QString TYbCommDevice::PortParams() const { return d->params; }
qint64 TYbCommDevice::Write(const QByteArray&) { return 0; }
QByteArray TYbCommDevice::ReadPackage() { return {}; }
int TYbCommDevice::Read(char*, int) { return 0; }
QList<PortInfo> TYbCommDevice::EnumeratePorts() { return {}; }
void TYbCommDevice::RegisterVirtualPort(const QString&, const QString&, VirtualPortFactory) {}

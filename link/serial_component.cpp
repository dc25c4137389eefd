#include "link/serial_component.h"

#include "link/network_address.h"
#ifdef KX9_HAVE_NETWORK
#include "link/network_probe.h"
#endif
#include "link/package_pump.h"
#include "link/port_factory.h"
#include "link/port_order.h"
#include "link/port_params.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>

namespace {

PortSettings DesignTimeSettings() { return ParsePortParams(QStringLiteral("COM2,115200,N,8,1"), PortSettings{}); }

constexpr std::chrono::milliseconds kQuiet{TYbCommDevice::PackageInterval};

}  // namespace

struct TYbCommDevice::Impl {
    explicit Impl(TYbCommDevice* owner) : q(owner) {}

    TYbCommDevice* q;
    QString params = QStringLiteral("COM2,115200,N,8,1");
    PortSettings settings = DesignTimeSettings();

    std::unique_ptr<CommPort> port;  // the open port, of whatever kind
    bool active = false;
    bool lossReported = false;
    quint64 session = 0;  // bumped on every open and close
    Clock::time_point lastDataBeforeClose{};
    quint64 sent = 0;
    quint64 receivedBefore = 0;  // by the ports closed before

    struct Waiting {
        QByteArray bytes;
        bool continues = false;
    };
    std::deque<Waiting> packages;
    bool lastFull = false;        // the package handed over last was closed by its size
    bool takenContinues = false;  // of the package taken last

    void open();
    void shutDown(bool destroying = false);
    void deliver(PackagePump* from);
    void lost();
};

void TYbCommDevice::Impl::open()
{
    std::unique_ptr<CommPort> made = MakePort(settings.port, PackageSize, kQuiet);
    PackagePump* pump = &made->Received();
    QObject::connect(
        pump, &PackagePump::Ready, q, [this, pump] { deliver(pump); }, Qt::QueuedConnection);
    QObject::connect(
        made.get(), &CommPort::Lost, q, [this] { lost(); }, Qt::QueuedConnection);
    made->Open(settings);
    port = std::move(made);
}

void TYbCommDevice::Impl::shutDown(bool destroying)
{
    ++session;
    active = false;
    packages.clear();
    lastFull = false;
    takenContinues = false;
    if (!port)
        return;
    lastDataBeforeClose = port->Received().LastData();
    receivedBefore += port->Received().BytesReceived();
    QObject::disconnect(&port->Received(), nullptr, q, nullptr);
    QObject::disconnect(port.get(), nullptr, q, nullptr);
    port->Close();
    // Closing may happen inside the port's own signal: let it unwind before it goes.
    if (destroying)
        port.reset();
    else
        port.release()->deleteLater();
}

// Packages closed on the pump's thread reach the handler here, each with its own event, in order.
// The handler may close the port: what is left of the batch then goes with it.
void TYbCommDevice::Impl::deliver(PackagePump* from)
{
    if (!active || !port || from != &port->Received())
        return;
    std::vector<bool> full;
    std::deque<QByteArray> batch = from->Take(&full);
    const quint64 s = session;
    for (std::size_t i = 0; i < batch.size(); ++i) {
        packages.push_back({std::move(batch[i]), lastFull});
        lastFull = i < full.size() && full[i];
        emit q->OnPackage(q, 1);
        if (s != session)
            return;
    }
}

void TYbCommDevice::Impl::lost()
{
    if (!active || lossReported)
        return;
    lossReported = true;
    shutDown();
    // Qt's own text can carry a stale cause here, so the message says what is known.
    emit q->PortLost(QStringLiteral("串口 %1 已断开，请检查连接后重新打开。").arg(settings.port));
}

TYbCommDevice::TYbCommDevice(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this)) {}

TYbCommDevice::~TYbCommDevice() { d->shutDown(true); }

bool TYbCommDevice::Active() const { return d->active; }

void TYbCommDevice::SetActive(bool active)
{
    if (!active) {
        d->shutDown();
        return;
    }
    if (d->active)
        return;
    if (d->settings.port.isEmpty())
        throw PortError("无法打开串口：未指定串口");

    d->shutDown();  // leaves queues, framing and any half-closed state empty
    d->open();
    d->lossReported = false;
    d->active = true;
}

void TYbCommDevice::SetPortParams(const QString& params)
{
    d->params = params;
    const PortSettings before = d->settings;
    d->settings = ParsePortParams(params, d->settings);
    // The open port keeps its name; a port that takes its settings from here hears of the change.
    if (d->active && d->port && d->settings != before && d->settings.port == before.port)
        d->port->Configure(d->settings);
}

QString TYbCommDevice::PortParams() const { return d->params; }

QString TYbCommDevice::PortName() const { return d->settings.port; }

TYbCommDevice::Clock::time_point TYbCommDevice::LastDataTime() const
{
    return d->port ? d->port->Received().LastData() : d->lastDataBeforeClose;
}

quint64 TYbCommDevice::BytesReceived() const
{
    return d->receivedBefore + (d->port ? d->port->Received().BytesReceived() : 0);
}

quint64 TYbCommDevice::BytesSent() const { return d->sent; }

qint64 TYbCommDevice::Write(const QByteArray& data)
{
    if (!d->active)
        return 0;
    d->sent += quint64(data.size());
    d->port->Write(data);
    return data.size();
}

qint64 TYbCommDevice::BytesToWrite() const { return d->active ? d->port->BytesToWrite() : 0; }

QByteArray TYbCommDevice::ReadPackage()
{
    if (!d->active || d->packages.empty())
        return {};
    Impl::Waiting package = std::move(d->packages.front());
    d->packages.pop_front();
    d->takenContinues = package.continues;
    return std::move(package.bytes);
}

bool TYbCommDevice::PackageContinues() const { return d->takenContinues; }

int TYbCommDevice::Read(char* buffer, int capacity)
{
    if (!buffer || capacity < 0)
        return 0;
    const QByteArray package = ReadPackage();
    const int n = int(qMin<qsizetype>(package.size(), capacity));
    std::copy_n(package.constData(), n, buffer);
    return n;
}

QList<PortInfo> TYbCommDevice::EnumeratePorts()
{
    QList<PortInfo> ports;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts()) {
        PortInfo port;
        port.systemName = info.portName();
        port.displayName = PortDisplayName(info.portName(), info.description(), info.manufacturer());
        port.description = info.description().trimmed();
        port.manufacturer = info.manufacturer().trimmed();
        port.serialNumber = info.serialNumber().trimmed();
        if (info.hasVendorIdentifier())
            port.vendorId = info.vendorIdentifier();
        if (info.hasProductIdentifier())
            port.productId = info.productIdentifier();
        port.location = info.systemLocation();
        ports.append(port);
    }
    for (const auto& entry : InProgramPorts()) {
        PortInfo port;
        port.systemName = entry.systemName;
        port.displayName = entry.displayName;
        port.isVirtual = true;
        ports.append(port);
    }
    return OrderPorts(std::move(ports));
}

bool TYbCommDevice::PortPresent(const QString& systemName)
{
    if (systemName.isEmpty())
        return false;
    if (FindInProgramPort(systemName))
        return true;
    if (IsNetworkPortName(systemName)) {
#ifdef KX9_HAVE_NETWORK
        const std::optional<NetworkAddress> address = ParseNetworkPortName(systemName);
        return address && NetworkServerAnswered(*address);
#else
        return false;
#endif
    }
#ifdef Q_OS_WIN
    constexpr Qt::CaseSensitivity kNames = Qt::CaseInsensitive;
#else
    constexpr Qt::CaseSensitivity kNames = Qt::CaseSensitive;
    // The system lists no pseudo-terminal; a path is there when it names something.
    if (systemName.startsWith(QLatin1Char('/')))
        return QFileInfo::exists(systemName);
#endif
    const QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    return std::any_of(ports.begin(), ports.end(), [&](const QSerialPortInfo& info) {
        return info.portName().compare(systemName, kNames) == 0 ||
               info.systemLocation().compare(systemName, kNames) == 0;
    });
}

void TYbCommDevice::RegisterVirtualPort(const QString& systemName, const QString& displayName,
                                        VirtualPortFactory factory)
{
    RegisterInProgramPort(systemName, displayName, std::move(factory));
}

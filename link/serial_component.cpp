#include "link/serial_component.h"

#include "link/package_pump.h"
#include "link/port_holder.h"
#include "link/port_order.h"
#include "link/port_params.h"
#include "link/serial_reader.h"

#include <QFileInfo>
#include <QSerialPortInfo>

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>

namespace {

struct VirtualPortEntry {
    QString systemName;
    QString displayName;
    VirtualPortFactory factory;
};

QList<VirtualPortEntry>& VirtualPorts()
{
    static QList<VirtualPortEntry> ports;
    return ports;
}

const VirtualPortEntry* FindVirtualPort(const QString& name)
{
    for (const auto& entry : VirtualPorts()) {
        if (entry.systemName.compare(name, Qt::CaseInsensitive) == 0)
            return &entry;
    }
    return nullptr;
}

PortError OpenError(const QString& port, const QString& cause)
{
    return PortError(QStringLiteral("无法打开串口 %1：%2").arg(port, cause).toStdString());
}

PortSettings DesignTimeSettings() { return ParsePortParams(QStringLiteral("COM2,115200,N,8,1"), PortSettings{}); }

constexpr std::chrono::milliseconds kQuiet{TYbCommDevice::PackageInterval};

}  // namespace

struct TYbCommDevice::Impl {
    explicit Impl(TYbCommDevice* owner) : q(owner), virtualPump(PackageSize, kQuiet) {}

    TYbCommDevice* q;
    QString params = QStringLiteral("COM2,115200,N,8,1");
    PortSettings settings = DesignTimeSettings();

    // A hardware port is read on a thread of its own, made at its first open.
    std::unique_ptr<SerialReader> reader;
    quint64 generation = 0;  // of the reader's open port
    std::unique_ptr<VirtualPort> virt;
    PackagePump virtualPump;      // a virtual port's framing, on this thread
    PackagePump* pump = nullptr;  // the framing of the open port
    bool active = false;
    bool lossReported = false;
    quint64 session = 0;  // bumped on every open and close
    Clock::time_point lastDataBeforeClose{};
    quint64 sent = 0;

    std::deque<QByteArray> packages;

    void openHardware();
    void openVirtual(const VirtualPortEntry& entry);
    void shutDown(bool destroying);
    void deliver(PackagePump* from);
    void lost(quint64 lostGeneration);
};

void TYbCommDevice::Impl::openHardware()
{
    const QString& name = settings.port;
    if (settings.baudRate <= 0 || settings.baudRate > std::numeric_limits<qint32>::max())
        throw OpenError(name, QStringLiteral("波特率无效（%1）").arg(settings.baudRate));
    if (settings.dataBits < 5 || settings.dataBits > 8)
        throw OpenError(name, QStringLiteral("数据位无效（%1）").arg(settings.dataBits));

    if (!reader) {
        reader = std::make_unique<SerialReader>(PackageSize, kQuiet);
        PackagePump* readerPump = &reader->Pump();
        QObject::connect(
            readerPump, &PackagePump::Ready, q, [this, readerPump] { deliver(readerPump); }, Qt::QueuedConnection);
        QObject::connect(
            reader.get(), &SerialReader::Lost, q, [this](quint64 g) { lost(g); }, Qt::QueuedConnection);
    }
    const SerialReader::OpenResult opened = reader->Open(settings);
    if (!opened.ok)
        throw OpenError(name, OpenFailureCause(name, opened.error, opened.text));
    generation = opened.generation;
    pump = &reader->Pump();
}

void TYbCommDevice::Impl::openVirtual(const VirtualPortEntry& entry)
{
    std::unique_ptr<VirtualPort> port = entry.factory ? entry.factory() : nullptr;
    if (!port)
        throw OpenError(entry.systemName, QStringLiteral("虚拟串口不可用"));
    QObject::connect(port.get(), &VirtualPort::received, q, [this](const QByteArray& data) {
        if (active)
            virtualPump.Receive(data);
    });
    try {
        port->open();
    } catch (const std::exception& e) {
        throw OpenError(entry.systemName, QString::fromUtf8(e.what()));
    }
    virt = std::move(port);
    pump = &virtualPump;
}

void TYbCommDevice::Impl::shutDown(bool destroying)
{
    ++session;
    if (pump)
        lastDataBeforeClose = pump->LastData();
    active = false;
    pump = nullptr;
    packages.clear();
    if (virt) {
        QObject::disconnect(virt.get(), nullptr, q, nullptr);
        try {
            virt->close();
        } catch (...) {
            // closing never fails for the caller
        }
        // Closing may happen inside the port's own signal: let it unwind before it goes.
        if (destroying)
            virt.reset();
        else
            virt.release()->deleteLater();
    }
    virtualPump.Reset();
    if (reader)
        reader->Close();
}

// Packages closed on the pump's thread reach the handler here, each with its own event, in order.
// The handler may close the port: what is left of the batch then goes with it.
void TYbCommDevice::Impl::deliver(PackagePump* from)
{
    if (!active || from != pump)
        return;
    std::deque<QByteArray> batch = from->Take();
    const quint64 s = session;
    for (QByteArray& package : batch) {
        packages.push_back(std::move(package));
        emit q->OnPackage(q, 1);
        if (s != session)
            return;
    }
}

void TYbCommDevice::Impl::lost(quint64 lostGeneration)
{
    if (!active || virt || lossReported || lostGeneration != generation)
        return;
    lossReported = true;
    shutDown(false);
    // Qt's own text can carry a stale cause here, so the message says what is known.
    emit q->PortLost(QStringLiteral("串口 %1 已断开，请检查连接后重新打开。").arg(settings.port));
}

TYbCommDevice::TYbCommDevice(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
    connect(
        &d->virtualPump, &PackagePump::Ready, this, [this] { d->deliver(&d->virtualPump); }, Qt::QueuedConnection);
}

TYbCommDevice::~TYbCommDevice() { d->shutDown(true); }

bool TYbCommDevice::Active() const { return d->active; }

void TYbCommDevice::SetActive(bool active)
{
    if (!active) {
        d->shutDown(false);
        return;
    }
    if (d->active)
        return;
    if (d->settings.port.isEmpty())
        throw PortError("无法打开串口：未指定串口");

    d->shutDown(false);  // leaves queues, framing and any half-closed state empty
    if (const VirtualPortEntry* entry = FindVirtualPort(d->settings.port))
        d->openVirtual(*entry);
    else
        d->openHardware();
    d->lossReported = false;
    d->active = true;
}

void TYbCommDevice::SetPortParams(const QString& params)
{
    d->params = params;
    d->settings = ParsePortParams(params, d->settings);
}

QString TYbCommDevice::PortParams() const { return d->params; }

QString TYbCommDevice::PortName() const { return d->settings.port; }

TYbCommDevice::Clock::time_point TYbCommDevice::LastDataTime() const
{
    return d->pump ? d->pump->LastData() : d->lastDataBeforeClose;
}

quint64 TYbCommDevice::BytesReceived() const
{
    return d->virtualPump.BytesReceived() + (d->reader ? d->reader->Pump().BytesReceived() : 0);
}

quint64 TYbCommDevice::BytesSent() const { return d->sent; }

qint64 TYbCommDevice::Write(const QByteArray& data)
{
    if (!d->active)
        return 0;
    d->sent += quint64(data.size());
    if (d->virt)
        d->virt->write(data);
    else
        d->reader->Write(data);
    return data.size();
}

qint64 TYbCommDevice::BytesToWrite() const { return d->active && !d->virt ? d->reader->BytesToWrite() : 0; }

QByteArray TYbCommDevice::ReadPackage()
{
    if (!d->active || d->packages.empty())
        return {};
    QByteArray package = std::move(d->packages.front());
    d->packages.pop_front();
    return package;
}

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
    for (const auto& entry : VirtualPorts()) {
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
    if (FindVirtualPort(systemName))
        return true;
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
    auto& ports = VirtualPorts();
    for (auto& entry : ports) {
        if (entry.systemName.compare(systemName, Qt::CaseInsensitive) == 0) {
            entry = {systemName, displayName, std::move(factory)};
            return;
        }
    }
    ports.append({systemName, displayName, std::move(factory)});
}

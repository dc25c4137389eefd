#include "link/serial_component.h"

#include "link/framing.h"
#include "link/port_order.h"
#include "link/port_params.h"

#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QSerialPort>
#include <QSerialPortInfo>
#include <QTimer>

#include <algorithm>
#include <deque>
#include <exception>
#include <limits>

#ifdef Q_OS_UNIX
#include <poll.h>
#endif
#ifdef Q_OS_LINUX
#include <cerrno>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifdef Q_OS_LINUX
// Serial devices belong to a group (dialout on Debian and Ubuntu, uucp elsewhere) whose members
// may use them; a user outside it gets "Permission denied" and no hint why.
QString PermissionRemedy(const QString& name)
{
    const QByteArray path =
        QFile::encodeName(name.startsWith(QLatin1Char('/')) ? name : QStringLiteral("/dev/") + name);
    if (::access(path.constData(), R_OK | W_OK) == 0 || errno != EACCES)
        return {};
    QString groupName;
    struct stat info {};
    if (::stat(path.constData(), &info) == 0 && info.st_gid != 0) {
        if (const struct group* entry = ::getgrgid(info.st_gid))
            groupName = QString::fromLocal8Bit(entry->gr_name);
    }
    if (groupName.isEmpty())
        return QStringLiteral(
            "。当前用户无权读写这个串口：请把用户加入串口设备所属的组（通常是 dialout），"
            "重新登录后再试");
    return QStringLiteral(
               "。当前用户无权读写这个串口：请把用户加入 %1 组（sudo usermod -aG %1 用户名），"
               "重新登录后再试")
        .arg(groupName);
}
#endif

PortSettings DesignTimeSettings() { return ParsePortParams(QStringLiteral("COM2,115200,N,8,1"), PortSettings{}); }

}  // namespace

struct TYbCommDevice::Impl {
    explicit Impl(TYbCommDevice* owner) : q(owner), framer(PackageSize, std::chrono::milliseconds(PackageInterval)) {}

    TYbCommDevice* q;
    QString params = QStringLiteral("COM2,115200,N,8,1");
    PortSettings settings = DesignTimeSettings();

    QSerialPort serial;
    std::unique_ptr<VirtualPort> virt;
    bool active = false;
    bool lossReported = false;
    quint64 session = 0;  // bumped on every open and close; stale posted events check it

    PackageFramer framer;
    Clock::time_point lastData{};
    QTimer pollTimer;  // single shot, due when the open package has been quiet long enough
    std::deque<QByteArray> packages;

    void openHardware();
    void openVirtual(const VirtualPortEntry& entry);
    void shutDown(bool destroying);
    void receive(QByteArrayView data);
    void enqueue(QByteArray package);
    void pollTick();
    void drainKernelBuffer();
    void portError(QSerialPort::SerialPortError error);
};

void TYbCommDevice::Impl::openHardware()
{
    const QString& name = settings.port;
    if (settings.baudRate <= 0 || settings.baudRate > std::numeric_limits<qint32>::max())
        throw OpenError(name, QStringLiteral("波特率无效（%1）").arg(settings.baudRate));
    if (settings.dataBits < 5 || settings.dataBits > 8)
        throw OpenError(name, QStringLiteral("数据位无效（%1）").arg(settings.dataBits));

    serial.setPortName(name);
    serial.setBaudRate(qint32(settings.baudRate));
    serial.setParity(settings.parity);
    serial.setDataBits(QSerialPort::DataBits(settings.dataBits));
    serial.setStopBits(settings.stopBits);
    serial.setFlowControl(QSerialPort::NoFlowControl);
    if (!serial.open(QIODevice::ReadWrite)) {
        QString cause = serial.errorString();
        const QSerialPort::SerialPortError error = serial.error();
        serial.close();
#ifdef Q_OS_LINUX
        if (error == QSerialPort::PermissionError)
            cause += PermissionRemedy(name);
#else
        Q_UNUSED(error);
#endif
        throw OpenError(name, cause);
    }
    // Stale input survives an open on some systems; the queues must start empty.
    serial.clear();
    // Modem lines do not exist on every port (a pseudo-terminal has none): not an open failure.
    serial.setDataTerminalReady(true);
    serial.setRequestToSend(true);
    serial.clearError();
}

void TYbCommDevice::Impl::openVirtual(const VirtualPortEntry& entry)
{
    std::unique_ptr<VirtualPort> port = entry.factory ? entry.factory() : nullptr;
    if (!port)
        throw OpenError(entry.systemName, QStringLiteral("虚拟串口不可用"));
    QObject::connect(port.get(), &VirtualPort::received, q, [this](const QByteArray& data) { receive(data); });
    try {
        port->open();
    } catch (const std::exception& e) {
        throw OpenError(entry.systemName, QString::fromUtf8(e.what()));
    }
    virt = std::move(port);
}

void TYbCommDevice::Impl::shutDown(bool destroying)
{
    ++session;
    active = false;
    pollTimer.stop();
    framer.clear();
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
    if (serial.isOpen())
        serial.close();
}

void TYbCommDevice::Impl::receive(QByteArrayView data)
{
    if (!active)
        return;
    const Clock::time_point now = Clock::now();
    if (!data.isEmpty())
        lastData = now;
    for (QByteArray& full : framer.append(data, now.time_since_epoch()))
        enqueue(std::move(full));
    // Armed by the first bytes of a package; later bytes only move the deadline, which the
    // poll itself picks up, so a fast stream does not restart the timer on every read.
    if (framer.busy() && !pollTimer.isActive())
        pollTimer.start(PackageInterval);
}

void TYbCommDevice::Impl::enqueue(QByteArray package)
{
    packages.push_back(std::move(package));
    // Posted, never direct: the handler must not run inside whatever call delivered the bytes.
    QMetaObject::invokeMethod(
        q,
        [this, s = session] {
            if (s == session)
                emit q->OnPackage(q, 1);
        },
        Qt::QueuedConnection);
}

void TYbCommDevice::Impl::drainKernelBuffer()
{
#ifdef Q_OS_UNIX
    // After a busy spell the tick may come before the read notification; take what the system
    // already holds so that a late read does not look like a pause.
    if (!serial.isOpen() || serial.handle() < 0)
        return;
    pollfd fd{serial.handle(), POLLIN, 0};
    if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN))
        serial.waitForReadyRead(0);
#endif
}

void TYbCommDevice::Impl::pollTick()
{
    if (!virt)
        drainKernelBuffer();
    if (!active)
        return;
    const PackageFramer::Time now = Clock::now().time_since_epoch();
    QByteArray package = framer.poll(now);
    if (!package.isEmpty())
        enqueue(std::move(package));
    if (const auto due = framer.nextPoll())
        pollTimer.start(int(qMax<qint64>(1, std::chrono::ceil<std::chrono::milliseconds>(*due - now).count())));
    else
        pollTimer.stop();
}

void TYbCommDevice::Impl::portError(QSerialPort::SerialPortError error)
{
    // A vanished device shows as ResourceError; some Qt versions report ReadError instead.
    if (!active || virt || lossReported)
        return;
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
        return;
    lossReported = true;
    // Qt's own text can carry a stale cause here, so the message says what is known.
    const QString text = QStringLiteral("串口 %1 已断开，请检查连接后重新打开。").arg(settings.port);
    // Closing from inside the port's own notification is unsafe; do it on the next turn.
    QMetaObject::invokeMethod(
        q,
        [this, text, s = session] {
            if (s != session || !active)
                return;
            shutDown(false);
            emit q->PortLost(text);
        },
        Qt::QueuedConnection);
}

TYbCommDevice::TYbCommDevice(QObject* parent) : QObject(parent), d(std::make_unique<Impl>(this))
{
    d->pollTimer.setTimerType(Qt::PreciseTimer);
    d->pollTimer.setSingleShot(true);
    connect(&d->pollTimer, &QTimer::timeout, this, [this] { d->pollTick(); });
    connect(&d->serial, &QSerialPort::readyRead, this, [this] { d->receive(d->serial.readAll()); });
    connect(&d->serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { d->portError(e); });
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
    d->lastData = {};
    d->active = true;
}

void TYbCommDevice::SetPortParams(const QString& params)
{
    d->params = params;
    d->settings = ParsePortParams(params, d->settings);
}

QString TYbCommDevice::PortParams() const { return d->params; }

QString TYbCommDevice::PortName() const { return d->settings.port; }

TYbCommDevice::Clock::time_point TYbCommDevice::LastDataTime() const { return d->lastData; }

qint64 TYbCommDevice::Write(const QByteArray& data)
{
    if (!d->active)
        return 0;
    if (d->virt) {
        d->virt->write(data);
        return data.size();
    }
    const qint64 queued = d->serial.write(data);
    return queued < 0 ? 0 : queued;
}

qint64 TYbCommDevice::BytesToWrite() const { return d->active && !d->virt ? d->serial.bytesToWrite() : 0; }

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
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        ports.append({info.portName(), PortDisplayName(info.portName(), info.description(), info.manufacturer())});
    for (const auto& entry : VirtualPorts())
        ports.append({entry.systemName, entry.displayName});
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

// The serial component: one port of any kind (a PC serial port, a port inside the program, a
// serial server on the network; see comm_port.h) with received bytes framed into packages that
// end on a pause. Lives on the UI thread; every signal is delivered there.
#pragma once

#include "link/comm_port.h"
#include "link/in_program_port.h"

#include <QByteArray>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

struct PortInfo {
    QString systemName;   // "COM3", "/dev/ttyUSB0", a virtual port's name
    QString displayName;  // the system's friendly name (may be empty)
    // What the system tells of a hardware port's adapter, where it knows it.
    QString description;  // "USB-SERIAL CH340"
    QString manufacturer;
    QString serialNumber;
    std::optional<quint16> vendorId;  // USB vendor and product
    std::optional<quint16> productId;
    QString location;  // the device path ("/dev/ttyUSB0", "\\\\.\\COM3")
    bool isVirtual = false;
};

class TYbCommDevice : public QObject {
    Q_OBJECT
public:
    static constexpr int PackageSize = 4096;
    static constexpr int PackageInterval = 50;  // ms
    using Clock = std::chrono::steady_clock;

    explicit TYbCommDevice(QObject* parent = nullptr);
    ~TYbCommDevice() override;

    bool Active() const;
    // true: opens with the last PortParams, queues empty; throws PortError on failure.
    // false: closes and discards unread packages; never fails.
    void SetActive(bool active);

    void SetPortParams(const QString& params);  // "port,baud,parity,data,stop"; never fails
    QString PortParams() const;
    // The system name the next open uses (from PortParams).
    QString PortName() const;

    // When the last bytes arrived (the epoch before any, since the port was opened). A package is
    // handed over only once it closes, after 4096 bytes or a pause: at 9600 baud that is over 4 s
    // of steady data, so whoever waits for the device's data to stop watches this instead.
    Clock::time_point LastDataTime() const;

    // Queues the whole data as one unit (no size limit); returns bytes accepted, 0 when closed.
    qint64 Write(const QByteArray& data);
    // Bytes written that the port has not sent yet (0 for a virtual port, which takes all at once).
    qint64 BytesToWrite() const;

    // Every byte received and accepted for sending since the component was made, whatever port.
    quint64 BytesReceived() const;
    quint64 BytesSent() const;

    // Takes the oldest waiting package; empty when none waits or the port is closed.
    QByteArray ReadPackage();
    // Whether the package last taken goes on from the one before it without a pause: that one
    // was closed because it reached PackageSize.
    bool PackageContinues() const;
    // Copies at most capacity bytes of the oldest package; the rest of it is dropped.
    int Read(char* buffer, int capacity);

    // Ports present now, in the window's order, virtual ports included.
    static QList<PortInfo> EnumeratePorts();
    // Whether a port of this system name is present now: a registered virtual port, a port the
    // system lists ("COM3", "ttyUSB0" or "/dev/ttyUSB0"), a device path that exists (a
    // pseudo-terminal, a link to one), or a serial server that answered (network_probe.h: the first
    // look at a network name starts finding out, a later one is told).
    static bool PortPresent(const QString& systemName);
    static void RegisterVirtualPort(const QString& systemName, const QString& displayName, VirtualPortFactory factory);

signals:
    void OnPackage(QObject* sender, int NotifyType);  // NotifyType 1: a package is ready
    void PortLost(const QString& error);              // the open port vanished; emitted once

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

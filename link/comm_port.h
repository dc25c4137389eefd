// One port of whatever kind behind the serial component: a hardware serial port, a port inside
// the program (the simulated device), a serial server on the network. The component drives every
// kind through this interface alone; the factory (port_factory.h) picks the kind by name.
#pragma once

#include "link/package_pump.h"
#include "link/port_params.h"

#include <QByteArray>
#include <QObject>
#include <QString>

#include <stdexcept>

// Error raised by an open that failed; what() names the port and the cause (UTF-8).
class PortError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CommPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CommPort() override = default;

    // Opens with these line settings; the queues start empty. Throws PortError naming the port
    // and the cause.
    virtual void Open(const PortSettings& settings) = 0;
    // Closes and drops every byte and package not yet taken. Safe to repeat, never fails.
    virtual void Close() = 0;
    // The line settings changed while open (a port whose settings are the server's ignores it).
    virtual void Configure(const PortSettings& settings) { Q_UNUSED(settings); }
    // Queues the whole data, sent in order.
    virtual void Write(const QByteArray& data) = 0;
    // Bytes written that have not left yet. Any thread.
    virtual qint64 BytesToWrite() const = 0;
    // The framing of what arrives: packages are taken from its Ready(), on any thread.
    virtual PackagePump& Received() = 0;

signals:
    // The open port vanished (unplugged, connection dropped); raised once, the port is closed.
    void Lost();
};

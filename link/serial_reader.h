// A hardware serial port on a thread of its own: the port, its reads and writes, and the framing
// of what it receives (PackagePump) all run there, so that a flood of data costs the window's
// thread a few wake-ups a second, not one per read. The serial component drives it from its own
// thread: Open and Close wait for the reader's thread; Write only queues.
#pragma once

#include "link/package_pump.h"
#include "link/port_params.h"

#include <QByteArray>
#include <QObject>
#include <QSerialPort>
#include <QString>
#include <QThread>

#include <atomic>
#include <memory>

class SerialReader : public QObject {
    Q_OBJECT
public:
    struct OpenResult {
        bool ok = false;
        QSerialPort::SerialPortError error = QSerialPort::NoError;
        QString text;            // Qt's description of the failure
        quint64 generation = 0;  // of this open, as Lost names it
        bool flockHeld = false;  // another program holds the port's flock
    };

    SerialReader(qsizetype packageSize, std::chrono::milliseconds quiet, QObject* parent = nullptr);
    ~SerialReader() override;

    // Opens the port with these settings; the receive and transmit queues start empty.
    OpenResult Open(const PortSettings& settings);
    // Closes the port and drops every byte and package not yet taken. Safe to repeat.
    void Close();
    // Queues the whole data, sent in order.
    void Write(const QByteArray& data);
    // The bytes written but not yet handed to the system (a pacer keeps this low). Any thread.
    qint64 BytesToWrite() const { return unsent_.load(); }

    // The framing of what arrives; take the packages from its Ready().
    PackagePump& Pump() const { return *pump_; }

signals:
    // The port of that open vanished (its device was unplugged); raised once, the port is closed.
    void Lost(quint64 generation);

private:
    struct Port;
    QThread thread_;
    std::atomic<qint64> unsent_{0};
    PackagePump* pump_ = nullptr;  // lives on thread_
    Port* port_ = nullptr;         // lives on thread_
};

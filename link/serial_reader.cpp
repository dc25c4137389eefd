#include "link/serial_reader.h"

#include <QMetaObject>

#ifdef Q_OS_UNIX
#include <poll.h>
#include <sys/file.h>
#endif

// The port itself, on the reader's thread.
struct SerialReader::Port : QObject {
    Port(SerialReader* owner, PackagePump* pump) : owner(owner), pump(pump), serial(this)
    {
        connect(&serial, &QSerialPort::readyRead, this, [this] { this->pump->Receive(serial.readAll()); });
        connect(&serial, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError e) { Failed(e); });
        connect(&serial, &QSerialPort::bytesWritten, this, [this](qint64 n) { this->owner->unsent_ -= n; });
        pump->SetBeforePoll([this] { Drain(); });
    }

    OpenResult Open(const PortSettings& settings)
    {
        Close();
        serial.setPortName(settings.port);
        serial.setBaudRate(qint32(settings.baudRate));
        serial.setParity(settings.parity);
        serial.setDataBits(QSerialPort::DataBits(settings.dataBits));
        serial.setStopBits(settings.stopBits);
        serial.setFlowControl(QSerialPort::NoFlowControl);
        if (!serial.open(QIODevice::ReadWrite)) {
            OpenResult failed{false, serial.error(), serial.errorString()};
            serial.close();
            return failed;
        }
#ifdef Q_OS_UNIX
        // The lock that picocom, tio and the like take and honour: they see us, we see them.
        if (::flock(serial.handle(), LOCK_EX | LOCK_NB) != 0) {
            serial.close();
            OpenResult held{false, QSerialPort::PermissionError, {}};
            held.flockHeld = true;
            return held;
        }
#endif
        // Stale input survives an open on some systems; the queues must start empty.
        serial.clear();
        // Modem lines do not exist on every port (a pseudo-terminal has none): not an open failure.
        serial.setDataTerminalReady(true);
        serial.setRequestToSend(true);
        serial.clearError();
        lossReported = false;
        return {true, QSerialPort::NoError, {}, ++generation};
    }

    void Close()
    {
        lossReported = true;  // a closed port is not lost
        if (serial.isOpen())
            serial.close();
        owner->unsent_ = 0;
        pump->Reset();
    }

    // After a busy spell the poll may come before the read notification; take what the system
    // already holds so that a late read does not look like a pause.
    void Drain()
    {
#ifdef Q_OS_UNIX
        if (!serial.isOpen() || serial.handle() < 0)
            return;
        pollfd fd{serial.handle(), POLLIN, 0};
        if (::poll(&fd, 1, 0) > 0 && (fd.revents & POLLIN))
            serial.waitForReadyRead(0);
#endif
    }

    void Failed(QSerialPort::SerialPortError error)
    {
        // A vanished device shows as ResourceError; some Qt versions report ReadError instead.
        if (!serial.isOpen() || lossReported)
            return;
        if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError)
            return;
        lossReported = true;
        // Closing from inside the port's own notification is unsafe; do it on the next turn.
        QMetaObject::invokeMethod(
            this,
            [this, lost = generation] {
                if (lost != generation)
                    return;  // closed and opened again meanwhile
                Close();
                emit owner->Lost(lost);
            },
            Qt::QueuedConnection);
    }

    SerialReader* owner;
    PackagePump* pump;
    QSerialPort serial;
    bool lossReported = true;
    quint64 generation = 0;  // one more at every open
};

SerialReader::SerialReader(qsizetype packageSize, std::chrono::milliseconds quiet, QObject* parent)
    : QObject(parent), pump_(new PackagePump(packageSize, quiet)), port_(new Port(this, pump_))
{
    thread_.setObjectName(QStringLiteral("serial reader"));
    pump_->moveToThread(&thread_);
    port_->moveToThread(&thread_);
    thread_.start();
}

SerialReader::~SerialReader()
{
    Close();
    // Both go on their own thread, as it ends.
    port_->deleteLater();
    pump_->deleteLater();
    thread_.quit();
    thread_.wait();
}

SerialReader::OpenResult SerialReader::Open(const PortSettings& settings)
{
    OpenResult result;
    QMetaObject::invokeMethod(
        port_, [&] { result = port_->Open(settings); }, Qt::BlockingQueuedConnection);
    return result;
}

void SerialReader::Close()
{
    QMetaObject::invokeMethod(
        port_, [this] { port_->Close(); }, Qt::BlockingQueuedConnection);
}

void SerialReader::Write(const QByteArray& data)
{
    unsent_ += data.size();
    QMetaObject::invokeMethod(
        port_,
        [this, port = port_, data] {
            if (!port->serial.isOpen() || port->serial.write(data) != data.size())
                unsent_ -= data.size();
        },
        Qt::QueuedConnection);
}

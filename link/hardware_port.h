// A serial port of this PC (QSerialPort), read and framed on a thread of its own (SerialReader).
// Opened by the device's real path, so that a link ("/dev/serial/by-id/...") and its target are
// one port for the lock files and the check for other holders.
#pragma once

#include "link/comm_port.h"
#include "link/serial_reader.h"

#include <memory>

class HardwarePort : public CommPort {
    Q_OBJECT
public:
    HardwarePort(qsizetype packageSize, std::chrono::milliseconds quiet, QObject* parent = nullptr);
    ~HardwarePort() override;

    void Open(const PortSettings& settings) override;
    void Close() override;
    void Write(const QByteArray& data) override;
    qint64 BytesToWrite() const override;
    PackagePump& Received() override;

private:
    SerialReader reader_;
    quint64 generation_ = 0;
    bool open_ = false;
    QString realPath_;  // of the open port
};

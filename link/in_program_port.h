// A port that exists inside the program (the built-in simulated device): a VirtualPort made
// afresh at every open, read and framed on the component's own thread.
#pragma once

#include "link/comm_port.h"

#include <functional>
#include <memory>

// The device side of a port inside the program; the in-program port opens one of these.
class VirtualPort : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~VirtualPort() override = default;
    virtual void open() = 0;  // start with empty state
    virtual void close() = 0;
    virtual void write(const QByteArray& data) = 0;  // host -> device, whole data
signals:
    void received(const QByteArray& data);  // device -> host, any chunking
};

using VirtualPortFactory = std::function<std::unique_ptr<VirtualPort>()>;

class InProgramPort : public CommPort {
    Q_OBJECT
public:
    InProgramPort(QString name, VirtualPortFactory factory, qsizetype packageSize, std::chrono::milliseconds quiet,
                  QObject* parent = nullptr);
    ~InProgramPort() override;

    void Open(const PortSettings& settings) override;
    void Close() override;
    void Write(const QByteArray& data) override;
    qint64 BytesToWrite() const override { return 0; }  // takes all at once
    PackagePump& Received() override { return pump_; }

private:
    QString name_;  // as registered
    VirtualPortFactory factory_;
    PackagePump pump_;
    std::unique_ptr<VirtualPort> device_;
};

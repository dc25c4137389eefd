#include "link/in_program_port.h"

#include <exception>

InProgramPort::InProgramPort(QString name, VirtualPortFactory factory, qsizetype packageSize,
                             std::chrono::milliseconds quiet, QObject* parent)
    : CommPort(parent), name_(std::move(name)), factory_(std::move(factory)), pump_(packageSize, quiet)
{
}

InProgramPort::~InProgramPort()
{
    if (device_) {
        QObject::disconnect(device_.get(), nullptr, this, nullptr);
        try {
            device_->close();
        } catch (...) {
            // closing never fails for the caller
        }
    }
}

void InProgramPort::Open(const PortSettings& settings)
{
    Q_UNUSED(settings);  // a port inside the program has no line
    const auto failed = [&](const QString& cause) {
        return PortError(QStringLiteral("无法打开串口 %1：%2").arg(name_, cause).toStdString());
    };
    Close();
    std::unique_ptr<VirtualPort> device = factory_ ? factory_() : nullptr;
    if (!device)
        throw failed(QStringLiteral("虚拟串口不可用"));
    connect(device.get(), &VirtualPort::received, this, [this](const QByteArray& data) { pump_.Receive(data); });
    try {
        device->open();
    } catch (const std::exception& e) {
        throw failed(QString::fromUtf8(e.what()));
    }
    device_ = std::move(device);
}

void InProgramPort::Close()
{
    pump_.Reset();
    if (!device_)
        return;
    QObject::disconnect(device_.get(), nullptr, this, nullptr);
    try {
        device_->close();
    } catch (...) {
        // closing never fails for the caller
    }
    // Closing may happen inside the device's own signal: let it unwind before it goes.
    device_.release()->deleteLater();
}

void InProgramPort::Write(const QByteArray& data)
{
    if (device_)
        device_->write(data);
}

// The simulated device inside the program: the kx9sim core behind a VirtualPort, so the tool can
// be tried without hardware and without pseudo-terminals (Windows too).
#pragma once

#include "link/serial_component.h"
#include "sim/device_core.h"

#include <QElapsedTimer>
#include <QTimer>

#include <memory>

// The device itself: its stored configuration and restart state outlive any one port, as a real
// unit's do when the PC closes and re-opens the line.
class SimulatedUnit {
public:
    // The in-program device answers at the speed of a 115200-baud line.
    static kx9sim::DeviceOptions DefaultOptions();

    explicit SimulatedUnit(kx9sim::DeviceOptions options = DefaultOptions());
    kx9sim::Time Now() const { return kx9sim::Time{clock_.nsecsElapsed() / 1000}; }
    kx9sim::DeviceCore& Core() { return core_; }

private:
    QElapsedTimer clock_;
    kx9sim::DeviceCore core_;
};

class VirtualDevice : public VirtualPort {
    Q_OBJECT
public:
    explicit VirtualDevice(std::shared_ptr<SimulatedUnit> unit, QObject* parent = nullptr);
    ~VirtualDevice() override;

    void open() override;
    void close() override;
    void write(const QByteArray& data) override;

private:
    void Pump();

    std::shared_ptr<SimulatedUnit> unit_;
    QTimer timer_;
    bool open_ = false;
};

// Ports that all talk to one SimulatedUnit, created at the first call.
VirtualPortFactory SimulatedDeviceFactory(kx9sim::DeviceOptions options = SimulatedUnit::DefaultOptions());

inline constexpr const char* kSimulatedDeviceSystemName = "SIM";

// Adds "KX9 模拟设备" (system name "SIM") to the serial component's ports; its signal wanders.
void RegisterSimulatedDevice();

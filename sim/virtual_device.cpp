/*
 * Connects the simulated device core to the serial component's virtual ports. A write passes its
 * bytes to the core with the unit's current time; output comes back through Pump, which takes what
 * the core has ready, emits it as received and sets the timer for the next round. Ports made by
 * one factory share a single unit, and opening or closing a port resets that unit's line.
 */
#include "sim/virtual_device.h"

#include <algorithm>
#include <chrono>
#include <string_view>

namespace {

// Output leaves in chunks at this period, about 115 bytes each at 115200 baud.
constexpr std::chrono::milliseconds kChunkPeriod{10};

QElapsedTimer StartedClock()
{
    QElapsedTimer clock;
    clock.start();
    return clock;
}

}  // namespace

kx9sim::DeviceOptions SimulatedUnit::DefaultOptions()
{
    kx9sim::DeviceOptions options;
    options.paceBaud = 115200;
    return options;
}

// Now() reads clock_, so clock_ must be declared before core_ in the class: members are
// initialised in that order.
SimulatedUnit::SimulatedUnit(kx9sim::DeviceOptions options) : clock_(StartedClock()), core_(std::move(options), Now())
{
}

VirtualDevice::VirtualDevice(std::shared_ptr<SimulatedUnit> unit, QObject* parent)
    : VirtualPort(parent), unit_(std::move(unit))
{
    // Single shot, because Pump works out a new wait each time.
    timer_.setSingleShot(true);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &VirtualDevice::Pump);
}

VirtualDevice::~VirtualDevice() { close(); }

void VirtualDevice::open()
{
    unit_->Core().ResetLine(unit_->Now());
    open_ = true;
    Pump();
}

void VirtualDevice::close()
{
    if (!open_)
        return;
    open_ = false;
    timer_.stop();
    unit_->Core().ResetLine(unit_->Now());
}

void VirtualDevice::write(const QByteArray& data)
{
    if (!open_)
        return;
    unit_->Core().Receive(std::string_view(data.constData(), static_cast<size_t>(data.size())), unit_->Now());
    // Replies go out from the timer, never from inside the caller's write.
    if (!timer_.isActive())
        timer_.start(kChunkPeriod);
}

void VirtualDevice::Pump()
{
    if (!open_)
        return;
    const kx9sim::Time now = unit_->Now();
    const std::string out = unit_->Core().TakeOutput(now);
    if (!out.empty())
        emit received(QByteArray(out.data(), static_cast<qsizetype>(out.size())));
    if (!open_)
        return;  // a receiver closed the port
    if (const auto next = unit_->Core().NextWakeup()) {
        // Rounds up so that the timer does not fire before the wakeup is due: 12.3 ms becomes 13,
        // while 3.2 ms becomes 4 and is then raised to the 10 ms period.
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*next - now);
        timer_.start(std::max(wait, kChunkPeriod));
    } else {
        timer_.stop();
    }
}

VirtualPortFactory SimulatedDeviceFactory(kx9sim::DeviceOptions options)
{
    // The outer pointer is a slot shared by all copies of the lambda, so whichever copy runs first
    // creates the unit for the others too.
    auto unit = std::make_shared<std::shared_ptr<SimulatedUnit>>();
    return [unit, options]() -> std::unique_ptr<VirtualPort> {
        if (!*unit)
            *unit = std::make_shared<SimulatedUnit>(options);
        return std::make_unique<VirtualDevice>(*unit);
    };
}

void RegisterSimulatedDevice()
{
    // Its signal moves, so that the signal monitor has something to show.
    kx9sim::DeviceOptions options = SimulatedUnit::DefaultOptions();
    options.csqWanders = true;
    TYbCommDevice::RegisterVirtualPort(QString::fromLatin1(kSimulatedDeviceSystemName), QStringLiteral("KX9 模拟设备"),
                                       SimulatedDeviceFactory(std::move(options)));
}

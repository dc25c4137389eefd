#include "link/port_reconnect.h"

#include "link/serial_component.h"

PortReconnector::PortReconnector(TYbCommDevice* port, QObject* parent) : QObject(parent), port_(port)
{
    timer_.setInterval(int(kInterval.count()));
    connect(&timer_, &QTimer::timeout, this, &PortReconnector::Look);
}

void PortReconnector::SetTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit)
{
    timer_.setInterval(int(interval.count()));
    limit_ = limit;
}

void PortReconnector::Start()
{
    name_ = port_->PortName();
    params_ = port_->PortParams();
    watched_.start();
    timer_.start();
}

void PortReconnector::Stop() { timer_.stop(); }

void PortReconnector::Look()
{
    if (port_->Active() || port_->PortParams() != params_) {
        Stop();  // opened by someone else, or not with these settings
        return;
    }
    if (watched_.elapsed() >= limit_.count()) {
        Stop();
        emit GaveUp(name_);
        return;
    }
    if (!TYbCommDevice::PortPresent(name_))
        return;
    try {
        port_->SetActive(true);
    } catch (const PortError&) {
        return;  // not ready yet (the system may still be setting the device up): next time
    }
    Stop();
    emit Reconnected(name_);
}

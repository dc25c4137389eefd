// The status bar under the window: the port's state with the watch for a lost port, the bytes
// that flow each second, and a verified write's pending read-back. The window's 100 ms tick
// refreshes it; the texts come from plain functions of what the component and the session say.
#pragma once

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

class QLabel;
class QStatusBar;
class DeviceSession;
class TYbCommDevice;

// What the status bar says of the port (a name of its own: the provisioning run has a PortState).
struct LinkBarState {
    bool open = false;
    QString name;      // the port open, or the one watched for
    QString settings;  // "9600,N,8,1"
    bool watching = false;
    int secondsLeft = 0;  // of the watch
    int losses = 0;
    int reconnects = 0;
};
QString PortStateText(const LinkBarState& state);
// Empty while nothing flows.
QString TrafficText(double receivedPerSecond, double sentPerSecond);
// Empty when no read-back is pending.
QString ReadBackText(std::optional<bool> restarting, int secondsLeft);

class TStatusLine {
public:
    // Adds its labels to the bar; the labels are named StatusPort, StatusTraffic, StatusReadBack.
    explicit TStatusLine(QStatusBar* bar);

    void Refresh(const TYbCommDevice& port, const DeviceSession& session);

    QLabel* Port() const { return port_; }
    QLabel* Traffic() const { return traffic_; }
    QLabel* ReadBack() const { return readBack_; }

private:
    QLabel* port_;
    QLabel* traffic_;
    QLabel* readBack_;
    // The byte totals of the last second, one a tick.
    static constexpr std::size_t kSamples = 11;
    std::array<std::uint64_t, kSamples> received_{};
    std::array<std::uint64_t, kSamples> sent_{};
    std::size_t ticks_ = 0;
};

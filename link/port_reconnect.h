// After the open port vanished (a USB adapter pulled out, a simulated device stopped), watches for
// a port of the same system name to come back and opens it again with the same settings. The
// watch ends when the port is open again, after Limit, or when the owner stops it (the user
// opened or closed the port or changed a setting himself).
#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QString>
#include <QTimer>

#include <algorithm>
#include <chrono>

class TYbCommDevice;

class PortReconnector : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kInterval{1000};
    static constexpr std::chrono::milliseconds kLimit{10 * 60 * 1000};

    explicit PortReconnector(TYbCommDevice* port, QObject* parent = nullptr);

    void SetTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit);

    // Starts watching for the port the component was last opened on, with its settings now.
    void Start();
    void Stop();
    bool Watching() const { return timer_.isActive(); }
    // How much longer it watches.
    std::chrono::milliseconds Left() const
    {
        return Watching()
                   ? std::max(std::chrono::milliseconds(0), limit_ - std::chrono::milliseconds(watched_.elapsed()))
                   : std::chrono::milliseconds(0);
    }

signals:
    void Reconnected(const QString& systemName);
    void GaveUp(const QString& systemName);

private:
    void Look();

    TYbCommDevice* port_;
    QTimer timer_;
    QElapsedTimer watched_;
    std::chrono::milliseconds limit_ = kLimit;
    QString name_;
    QString params_;
};

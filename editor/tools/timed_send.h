// Timed send: with "定时发送" checked the send box's content goes out as a manual send (its guard,
// its countdown), then again every interval (10 ms or more) as it was at the start, counted and
// logged like every manual send, while the port keeps up. It stops when the box is unchecked, the
// port closes or is lost, or anything else is sent: a command, the write, a manual send. A manual
// send of the user's (the send button, a quick command, a file) goes out at once: the timed
// send's own countdown does not hold it.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QTimer>

class QCheckBox;
class QSpinBox;
class QWidget;
class DeviceSession;
class WindowHost;

class TimedSend : public QObject {
    Q_OBJECT
public:
    static constexpr int kMinIntervalMs = 10;
    static constexpr int kDefaultIntervalMs = 1000;

    TimedSend(WindowHost& host, DeviceSession& session, QWidget* controlsParent);

    QCheckBox* CheckBoxTimedSend = nullptr;        // "定时发送", off at start
    QSpinBox* SpinBoxTimedSendInterval = nullptr;  // ms

    bool Running() const { return timer_.isActive(); }
    // Ends the repeats and clears the check box.
    void Stop();
    // A manual send of the user's comes: the repeats end, and the countdown of the timed send's
    // own first send ends with them. A restart countdown runs on.
    void GiveWay();

    void CheckBoxTimedSendClick();

private:
    void Repeat();

    WindowHost& host_;
    DeviceSession& session_;
    QTimer timer_;
    QByteArray data_;
};

// The signal monitor: while on, it asks the signal every N seconds (1 to 60, 2 at start) and
// plots the answers of the last ten minutes with their minimum, mean and maximum; the samples go
// out as CSV through the export's safe write. It asks only while the line is free: never with
// the port closed or lost, after a command of the user until its countdown has run out, while a
// write or its read-back is under way, nor while another addition uses the line; it goes on by
// itself once the line is free again. Three polls in a row without answer read "设备无应答"; it
// goes on asking. Its own file dialog does not pause it.
#pragma once

#include "link/signal_history.h"

#include <QByteArray>
#include <QTimer>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <optional>

class QCheckBox;
class QFileDialog;
class QLabel;
class QPushButton;
class QSpinBox;
class SignalPlot;
class DeviceSession;
class WindowHost;

class SignalMonitor : public QWidget {
    Q_OBJECT
public:
    // lineBusy: why the line is not free for a poll now; empty when it is.
    SignalMonitor(WindowHost& host, DeviceSession& session, std::function<QString()> lineBusy, QWidget* parent);

    QCheckBox* CheckBoxSignalMonitor = nullptr;  // "开始监测", off at start
    QSpinBox* SpinBoxMonitorInterval = nullptr;  // seconds, 1 to 60
    QPushButton* ButtonExportSignal = nullptr;   // "导出CSV…"
    QPushButton* ButtonClearSignal = nullptr;    // "清除"
    QLabel* LabelMonitorState = nullptr;
    QLabel* LabelSignalStats = nullptr;
    SignalPlot* Plot = nullptr;

    const SignalHistory& History() const { return history_; }
    // A poll waits for its answer.
    bool Polling() const { return pollSent_.has_value(); }
    // The export's dialog, once made.
    const QWidget* OwnDialog() const;
    static constexpr int kSilentPolls = 3;

    void CheckBoxSignalMonitorClick();
    void ButtonExportSignalClick();
    void ButtonClearSignalClick();
    // One tick of the poll timer: a poll goes out when the line is free.
    void PollTick();

signals:
    // A poll was answered with this CSQ.
    void SampleTaken(int csq);

private:
    void Reply(const QByteArray& reply);
    void ShowSamples();

    WindowHost& host_;
    DeviceSession& session_;
    std::function<QString()> lineBusy_;
    SignalHistory history_;
    QTimer poll_;
    QTimer repaint_;  // the plot moves on with the clock
    std::optional<std::int64_t> pollSent_;
    int unanswered_ = 0;
    QFileDialog* exportDialog_ = nullptr;
};

// "发送文件…": a file's bytes go out unchanged, paced to what the line carries at the port's
// settings, with a progress bar, the bytes sent so far and a cancel button. It starts behind the
// guard of a manual send (a timed send gives way to it) and keeps the send countdown running
// while it lasts, so no command cuts into it; the bytes count in TX as they go. The log gets a
// note at the start, then what went out as one entry (so that the credentials of a configuration
// file are masked as in any document), then a note of the end.
#pragma once

#include "link/send_pacing.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QFileDialog;
class QLabel;
class QProgressBar;
class QPushButton;
class QWidget;
class DeviceSession;
class WindowHost;

class FileSend : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kTickMs = 10;

    FileSend(WindowHost& host, DeviceSession& session, QWidget* controlsParent);

    QPushButton* ButtonSendFile = nullptr;        // "发送文件…"
    QProgressBar* ProgressSendFile = nullptr;     // shown while a file goes out
    QLabel* LabelSendFileProgress = nullptr;      // "14842 / 204800 字节", likewise; always whole
    QPushButton* ButtonCancelSendFile = nullptr;  // "取消", likewise

    bool Running() const { return pacer_.has_value(); }

    void ButtonSendFileClick();
    // Sends the file now (the dialog's part done); false when it was refused.
    bool Send(const QString& fileName);
    void ButtonCancelSendFileClick();

    // Called before the file starts (the timed send stops).
    std::function<void()> beforeStart;

signals:
    // A file started (true) or ended (false).
    void RunningChanged(bool running);

private:
    enum class End { Done, Cancelled, PortClosed };
    void Tick();
    void Finish(End end);
    void ShowProgress(std::size_t sent, std::size_t total);

    WindowHost& host_;
    DeviceSession& session_;
    QTimer timer_;
    QByteArray data_;
    QString name_;
    std::optional<SendPacer> pacer_;
    QFileDialog* dialog_ = nullptr;
};

// "发送文件…": a file's bytes go out unchanged, paced to what the line carries at the port's
// settings, with a progress bar and a cancel button. It starts behind the guard of a manual send
// and keeps the send countdown running while it lasts, so no command cuts into it; the bytes count
// in TX as they go. The log gets a note at the start, then what went out as one entry (so that the
// credentials of a configuration file are masked as in any document), then a note of the end.
#pragma once

#include "link/send_pacing.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <optional>

class QFileDialog;
class QProgressBar;
class QPushButton;
class QWidget;
class TMainForm;

class FileSend : public QObject {
    Q_OBJECT
public:
    static constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;
    static constexpr int kTickMs = 10;

    FileSend(TMainForm& form, QWidget* controlsParent);

    QPushButton* ButtonSendFile = nullptr;        // "发送文件…"
    QProgressBar* ProgressSendFile = nullptr;     // shown while a file goes out
    QPushButton* ButtonCancelSendFile = nullptr;  // "取消", likewise

    bool Running() const { return pacer_.has_value(); }

    void ButtonSendFileClick();
    // Sends the file now (the dialog's part done); false when it was refused.
    bool Send(const QString& fileName);
    void ButtonCancelSendFileClick();

    // Called before the file starts (the timed send stops).
    std::function<void()> beforeStart;

private:
    enum class End { Done, Cancelled, PortClosed };
    void Tick();
    void Finish(End end);

    TMainForm& form_;
    QTimer timer_;
    QByteArray data_;
    QString name_;
    std::optional<SendPacer> pacer_;
    QFileDialog* dialog_ = nullptr;
};

/*
 * Reads a whole file into memory and writes it to the serial port in portions, as a timer ticks.
 * Send checks the file, passes the send guard and creates pacer_, whose presence is what Running()
 * reports; Tick then asks pacer_ how much may go now, and Finish ends the transfer for all three
 * outcomes. data_, name_ and pacer_ belong to one transfer, so a second one must not start before
 * Finish has run.
 */
#include "editor/tools/file_send.h"

#include "document/file_io.h"
#include "editor/session/device_session.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/prompter.h"
#include "link/busy_countdown.h"
#include "link/link_state.h"
#include "link/port_params.h"
#include "link/serial_component.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

FileSend::FileSend(WindowHost& host, DeviceSession& session, QWidget* controlsParent)
    : QObject(host.Window()), host_(host), session_(session)
{
    ButtonSendFile = MakeButton(controlsParent, "ButtonSendFile", QStringLiteral("发送文件…"));
    ButtonSendFile->setToolTip(QStringLiteral("把文件的字节原样发送，按串口速率分段"));
    ProgressSendFile = new QProgressBar(controlsParent);
    ProgressSendFile->setObjectName(QStringLiteral("ProgressSendFile"));
    // The bar counts in thousandths, whatever the size of the file.
    ProgressSendFile->setRange(0, 1000);
    // The figures go beside the bar, which has no room for them on a narrow window.
    ProgressSendFile->setTextVisible(false);
    ProgressSendFile->setMinimumWidth(24);
    ProgressSendFile->hide();
    LabelSendFileProgress = MakeLabel(controlsParent, QString(), "LabelSendFileProgress");
    LabelSendFileProgress->hide();
    ButtonCancelSendFile = MakeButton(controlsParent, "ButtonCancelSendFile", QStringLiteral("取消"));
    ButtonCancelSendFile->hide();

    timer_.setInterval(kTickMs);
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Guarded([&] { Tick(); }); });
    connect(ButtonSendFile, &QPushButton::clicked, this, [this] { Guarded([&] { ButtonSendFileClick(); }); });
    connect(ButtonCancelSendFile, &QPushButton::clicked, this,
            [this] { Guarded([&] { ButtonCancelSendFileClick(); }); });
    // A port lost while no file is going out must not write an end note.
    connect(&host_.Port(), &TYbCommDevice::PortLost, this, [this] {
        if (Running())
            Finish(End::PortClosed);
    });
}

void FileSend::ButtonSendFileClick()
{
    if (Running())
        return;
    // Made at the first use and kept for later ones.
    if (!dialog_)
        dialog_ = MakeFileDialog(host_.Window(), "SendFileDialog", QStringLiteral("发送文件"),
                                 QStringLiteral("所有文件 (*)"), QFileDialog::AcceptOpen);
    const QString fileName = RunFileDialog(*dialog_);
    if (!fileName.isEmpty())
        Send(fileName);
}

// Expects that no file is under way, which ButtonSendFileClick checks. The file is read and
// checked before beforeStart, so an unreadable, oversized or empty file does not stop a timed
// send.
bool FileSend::Send(const QString& fileName)
{
    QFile file(fileName);
    const QString name = QFileInfo(fileName).fileName();
    if (!file.open(QIODevice::ReadOnly)) {
        ErrorBox(QStringLiteral("无法读取文件 %1：%2").arg(name, file.errorString()));
        return false;
    }
    // Checked before readAll, so an oversized file is not loaded. Exactly 16 MiB, 16777216 bytes,
    // still passes.
    if (file.size() > kMaxFileBytes) {
        ErrorBox(QStringLiteral("文件 %1 超过 16 MiB，未发送。").arg(name));
        return false;
    }
    QByteArray data = file.readAll();
    if (data.isEmpty()) {
        ErrorBox(QStringLiteral("文件 %1 是空的，没有可发送的内容。").arg(name));
        return false;
    }
    if (beforeStart)
        beforeStart();
    // Comes after beforeStart, so the timed send has already given way when the guard looks.
    if (GuardSend(session_.GuardBoxes(false)) != SendGuardResult::Proceed)
        return false;

    data_ = std::move(data);
    name_ = name;
    const PortSettings settings = ParsePortParams(host_.Port().PortParams(), PortSettings{});
    // From here on Running() is true, and the pacing counts from this moment.
    pacer_.emplace(LineBytesPerSecond(settings), static_cast<std::size_t>(data_.size()), SendPacer::Clock::now());
    host_.LogNote(QStringLiteral("（开始发送文件 %1：%2 字节）").arg(name_).arg(data_.size()));
    // As wide as the text will ever be: the figures never wrap, clip or make the row jump.
    const qsizetype total = data_.size();
    // Both %1 take the total, so 204800 is measured as "204800 / 204800 字节"; the sent figure never
    // has more digits than that.
    LabelSendFileProgress->setMinimumWidth(
        LabelSendFileProgress->fontMetrics().horizontalAdvance(QStringLiteral("%1 / %1 字节").arg(total)) +
        LabelSendFileProgress->contentsMargins().left() + LabelSendFileProgress->contentsMargins().right() + 2);
    ShowProgress(0, static_cast<std::size_t>(total));
    emit RunningChanged(true);
    ProgressSendFile->show();
    LabelSendFileProgress->show();
    ButtonCancelSendFile->show();
    ButtonSendFile->setEnabled(false);
    timer_.start();
    // Sends the first portion without waiting for the timer. A small file may already be finished
    // inside this call.
    Tick();
    return true;
}

void FileSend::ButtonCancelSendFileClick()
{
    if (Running())
        Finish(End::Cancelled);
}

void FileSend::Tick()
{
    if (!pacer_)
        return;
    if (!host_.Port().Active()) {
        Finish(End::PortClosed);
        return;
    }
    // The bytes still waiting in the port are taken into account, so the pacer can hold back while
    // they drain; 0 means nothing goes in this tick.
    const std::size_t n = pacer_->Next(SendPacer::Clock::now(), host_.Port().BytesToWrite());
    if (n > 0) {
        // The offset must be read before Sent(n) moves it on: with 300 bytes sent and n at 100,
        // bytes 300 to 399 go out and the count becomes 400.
        const qsizetype from = static_cast<qsizetype>(pacer_->SentBytes());
        host_.Port().Write(data_.mid(from, static_cast<qsizetype>(n)));
        AddToCounter(TxByteCount, n);
        pacer_->Sent(n);
        StartSendCountdown();  // busy while the file goes, and five seconds after
        ShowProgress(pacer_->SentBytes(), pacer_->Total());
    }
    if (pacer_->Done())
        Finish(End::Done);
}

// The counts are copied before pacer_ is reset, since the log entries below need them. data_ is
// kept until the sent part has been logged.
void FileSend::Finish(End end)
{
    timer_.stop();
    const std::size_t sent = pacer_ ? pacer_->SentBytes() : 0;
    const std::size_t total = pacer_ ? pacer_->Total() : 0;
    pacer_.reset();
    // What went out, in one piece: a document in it is masked as a whole.
    if (sent > 0 && sent <= kMaxImportBytes)
        host_.LogTransmit(data_.left(static_cast<qsizetype>(sent)));
    switch (end) {
        case End::Done:
            host_.LogNote(QStringLiteral("（文件 %1 已发送：%2 字节）").arg(name_).arg(sent));
            break;
        case End::Cancelled:
            host_.LogNote(QStringLiteral("（已取消发送文件 %1：已发送 %2 / %3 字节）").arg(name_).arg(sent).arg(total));
            break;
        case End::PortClosed:
            host_.LogNote(QStringLiteral("（串口已关闭，文件 %1 未发送完：已发送 %2 / %3 字节）")
                              .arg(name_)
                              .arg(sent)
                              .arg(total));
            break;
    }
    data_.clear();
    ProgressSendFile->hide();
    LabelSendFileProgress->hide();
    ButtonCancelSendFile->hide();
    ButtonSendFile->setEnabled(true);
    // Emitted last, when Running() is already false and the controls are back in their idle state.
    emit RunningChanged(false);
}

void FileSend::ShowProgress(std::size_t sent, std::size_t total)
{
    // Multiplied before dividing, or the integer division would give 0 until the end: 14842 of
    // 204800 gives 72.
    ProgressSendFile->setValue(total > 0 ? static_cast<int>(sent * 1000 / total) : 0);
    LabelSendFileProgress->setText(QStringLiteral("%1 / %2 字节").arg(sent).arg(total));
}

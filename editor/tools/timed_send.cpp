/*
 * Repeats one manual send on a timer until something else is sent or the port goes away. Checking
 * the box sends the send box once through SendManually and keeps the bytes that went out; the
 * timer then has Repeat transmit those same bytes. Every way of ending goes through Stop, which
 * brings timer, kept bytes and checkbox back to rest together.
 */
#include "editor/tools/timed_send.h"

#include "editor/session/device_session.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/memo.h"
#include "editor/session/manual_send.h"
#include "editor/widgets/prompter.h"
#include "link/busy_countdown.h"
#include "link/link_state.h"
#include "link/serial_component.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

TimedSend::TimedSend(WindowHost& host, DeviceSession& session, QWidget* controlsParent)
    : QObject(host.Window()), host_(host), session_(session)
{
    CheckBoxTimedSend = MakeCheck(controlsParent, "CheckBoxTimedSend", tr("定时发送"), false);
    CheckBoxTimedSend->setToolTip(tr("按间隔重复发送发送区的内容；发送其他内容或串口关闭时停止"));
    SpinBoxTimedSendInterval = new QSpinBox(controlsParent);
    SpinBoxTimedSendInterval->setObjectName(QStringLiteral("SpinBoxTimedSendInterval"));
    SpinBoxTimedSendInterval->setRange(kMinIntervalMs, 3'600'000);
    SpinBoxTimedSendInterval->setValue(kDefaultIntervalMs);
    SpinBoxTimedSendInterval->setSuffix(QStringLiteral(" ms"));
    SpinBoxTimedSendInterval->setAccelerated(true);

    // Qt's default coarse timer may be off by about 5 percent; the precise type aims at the
    // millisecond.
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Guarded([&] { Repeat(); }); });
    connect(CheckBoxTimedSend, &QCheckBox::toggled, this, [this] { Guarded([&] { CheckBoxTimedSendClick(); }); });
    // On a stopped timer this only stores the value; on a running one the wait starts anew.
    connect(SpinBoxTimedSendInterval, &QSpinBox::valueChanged, this, [this](int ms) { timer_.setInterval(ms); });
    // Anything else that goes out ends the repeats.
    connect(&session_, &DeviceSession::CommandSent, this, &TimedSend::Stop);
    connect(&session_, &DeviceSession::ManualSendStarting, this, &TimedSend::GiveWay);
    connect(&host_.Port(), &TYbCommDevice::PortLost, this, &TimedSend::Stop);
}

void TimedSend::Stop()
{
    timer_.stop();
    data_.clear();
    // Without the block, unchecking would emit toggled and run Stop a second time through the
    // click handler.
    const QSignalBlocker block(CheckBoxTimedSend);
    CheckBoxTimedSend->setChecked(false);
}

void TimedSend::GiveWay()
{
    // With no repeats running, a countdown belongs to some other send and must be left as it is.
    if (!Running())
        return;
    Stop();
    // Every other send stops the repeats, so a send countdown running now is the timed send's.
    if (BusyStatusText == kStatusCommunicating)
        BusyCountdown = 0;
}

void TimedSend::CheckBoxTimedSendClick()
{
    if (!CheckBoxTimedSend->isChecked()) {
        Stop();
        return;
    }
    if (host_.SendBoxText().isEmpty()) {
        // Stopped before the error box opens, so the checkbox is already clear while the message
        // is on show.
        Stop();
        ErrorBox(tr("发送区为空，无法定时发送。"));
        return;
    }
    const std::optional<QByteArray> sent = SendManually(session_, [this] { return SendBoxBytes(host_); });
    if (!sent || sent->isEmpty()) {
        Stop();
        return;
    }
    // Later edits of the send box do not change what is repeated. The first repeat follows one
    // full interval after this.
    data_ = *sent;
    timer_.start(SpinBoxTimedSendInterval->value());
}

void TimedSend::Repeat()
{
    // Catches a port that is no longer active without PortLost having stopped the repeats.
    if (!host_.Port().Active()) {
        Stop();
        return;
    }
    // The line has not carried the last one yet: this turn is skipped, so the queue never grows.
    if (host_.Port().BytesToWrite() > 0)
        return;
    TransmitManual(session_, data_);
}

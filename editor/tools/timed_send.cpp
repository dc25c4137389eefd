#include "editor/tools/timed_send.h"

#include "editor/session/device_session.h"
#include "editor/pages/layout_kit.h"
#include "editor/main_window.h"
#include "editor/widgets/memo.h"
#include "editor/session/manual_send.h"
#include "editor/widgets/prompter.h"
#include "link/serial_component.h"

#include <QCheckBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

TimedSend::TimedSend(TMainForm& form, QWidget* controlsParent) : QObject(&form), form_(form)
{
    CheckBoxTimedSend = MakeCheck(controlsParent, "CheckBoxTimedSend", QStringLiteral("定时发送"), false);
    CheckBoxTimedSend->setToolTip(QStringLiteral("按间隔重复发送发送区的内容；发送其他内容或串口关闭时停止"));
    SpinBoxTimedSendInterval = new QSpinBox(controlsParent);
    SpinBoxTimedSendInterval->setObjectName(QStringLiteral("SpinBoxTimedSendInterval"));
    SpinBoxTimedSendInterval->setRange(kMinIntervalMs, 3'600'000);
    SpinBoxTimedSendInterval->setValue(kDefaultIntervalMs);
    SpinBoxTimedSendInterval->setSuffix(QStringLiteral(" ms"));
    SpinBoxTimedSendInterval->setAccelerated(true);

    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, [this] { Guarded([&] { Repeat(); }); });
    connect(CheckBoxTimedSend, &QCheckBox::toggled, this, [this] { Guarded([&] { CheckBoxTimedSendClick(); }); });
    connect(SpinBoxTimedSendInterval, &QSpinBox::valueChanged, this, [this](int ms) { timer_.setInterval(ms); });
    // Anything else that goes out ends the repeats.
    connect(form_.deviceSession, &DeviceSession::CommandSent, this, &TimedSend::Stop);
    connect(form_.ButtonSend, &QPushButton::clicked, this, &TimedSend::Stop);
    connect(form_.YbCommDevice1, &TYbCommDevice::PortLost, this, &TimedSend::Stop);
}

void TimedSend::Stop()
{
    timer_.stop();
    data_.clear();
    const QSignalBlocker block(CheckBoxTimedSend);
    CheckBoxTimedSend->setChecked(false);
}

void TimedSend::CheckBoxTimedSendClick()
{
    if (!CheckBoxTimedSend->isChecked()) {
        Stop();
        return;
    }
    if (MemoText(form_.redt2).isEmpty()) {
        Stop();
        ErrorBox(QStringLiteral("发送区为空，无法定时发送。"));
        return;
    }
    const std::optional<QByteArray> sent = SendManually(form_, [this] { return SendBoxBytes(form_); });
    if (!sent || sent->isEmpty()) {
        Stop();
        return;
    }
    data_ = *sent;
    timer_.start(SpinBoxTimedSendInterval->value());
}

void TimedSend::Repeat()
{
    if (!form_.YbCommDevice1->Active()) {
        Stop();
        return;
    }
    // The line has not carried the last one yet: this turn is skipped, so the queue never grows.
    if (form_.YbCommDevice1->BytesToWrite() > 0)
        return;
    TransmitManual(form_, data_);
}

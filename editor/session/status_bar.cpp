/*
 * Turns the port's state, its byte totals and a pending read-back into the three labels of the
 * status bar. Refresh gathers the values, PortStateText, TrafficText and ReadBackText make the
 * texts, and Show puts them on the labels and hides a label whose text is empty. The rates hold
 * only if Refresh is called once per 100 ms tick, since the samples carry no time of their own.
 */
#include "editor/session/status_bar.h"

#include "editor/session/device_session.h"
#include "link/serial_component.h"

#include <QCoreApplication>
#include <QLabel>
#include <QStatusBar>

namespace {

QString Said(const char* text) { return QCoreApplication::translate("TStatusLine", text); }

// The units step at 1000, not 1024: 950 gives "950 B/s", 1536 gives "1.5 KB/s" and 2500000 gives
// "2.50 MB/s".
QString Rate(double bytesPerSecond)
{
    if (bytesPerSecond < 1000)
        return QStringLiteral("%1 B/s").arg(qRound(bytesPerSecond));
    if (bytesPerSecond < 1000 * 1000)
        return QStringLiteral("%1 KB/s").arg(bytesPerSecond / 1000, 0, 'f', 1);
    return QStringLiteral("%1 MB/s").arg(bytesPerSecond / 1e6, 0, 'f', 2);
}

// Sets a label's text only when it changed: the tick comes ten times a second.
void Show(QLabel* label, const QString& text)
{
    if (label->text() != text)
        label->setText(text);
    label->setVisible(!text.isEmpty());
}

}  // namespace

QString PortStateText(const LinkBarState& s)
{
    // Tested before open, because a port being watched for is closed as well. The seconds are
    // padded to two digits, so 125 left reads 2:05.
    if (s.watching) {
        return Said(QT_TRANSLATE_NOOP("TStatusLine", "串口 %1 已断开，正在等待重新连接（还等 %2:%3）"))
            .arg(s.name)
            .arg(s.secondsLeft / 60)
            .arg(s.secondsLeft % 60, 2, 10, QLatin1Char('0'));
    }
    if (!s.open)
        return Said(QT_TRANSLATE_NOOP("TStatusLine", "串口已关闭"));
    QString text = Said(QT_TRANSLATE_NOOP("TStatusLine", "串口 %1 已打开")).arg(s.name);
    if (!s.settings.isEmpty())
        text += Said(QT_TRANSLATE_NOOP("TStatusLine", "（%1）")).arg(s.settings);
    if (s.losses > 0)
        text += Said(QT_TRANSLATE_NOOP("TStatusLine", "，断开过 %1 次，已自动重新连接 %2 次"))
                    .arg(s.losses)
                    .arg(s.reconnects);
    return text;
}

QString TrafficText(double receivedPerSecond, double sentPerSecond)
{
    // One direction that flows is enough to show both, the idle one as 0 B/s.
    if (receivedPerSecond <= 0 && sentPerSecond <= 0)
        return {};
    return Said(QT_TRANSLATE_NOOP("TStatusLine", "接收 %1  发送 %2")).arg(Rate(receivedPerSecond), Rate(sentPerSecond));
}

QString ReadBackText(std::optional<bool> restarting, int secondsLeft)
{
    if (!restarting)
        return {};
    if (*restarting)
        return Said(QT_TRANSLATE_NOOP("TStatusLine", "写入后回读校验：模块重启中，%1 秒后读取配置")).arg(secondsLeft);
    return Said(QT_TRANSLATE_NOOP("TStatusLine", "写入后回读校验：正在读取配置（最多还等 %1 秒）")).arg(secondsLeft);
}

TStatusLine::TStatusLine(QStatusBar* bar)
    : port_(new QLabel(bar)), traffic_(new QLabel(bar)), readBack_(new QLabel(bar))
{
    port_->setObjectName(QStringLiteral("StatusPort"));
    traffic_->setObjectName(QStringLiteral("StatusTraffic"));
    readBack_->setObjectName(QStringLiteral("StatusReadBack"));
    bar->addWidget(port_, 1);
    bar->addWidget(readBack_);
    bar->addPermanentWidget(traffic_);
    readBack_->hide();
    traffic_->hide();
}

void TStatusLine::Refresh(const TYbCommDevice& port, const DeviceSession& session)
{
    LinkBarState state;
    state.open = port.Active();
    state.watching = !state.open && session.WatchingForLostPort();
    state.name = state.watching ? session.LostPortName() : port.PortName();
    // "COM3,9600,N,8,1": what follows the port's name.
    const QString params = port.PortParams();
    // Without a comma indexOf gives -1, so mid(0) keeps the whole text.
    state.settings = params.mid(params.indexOf(QLatin1Char(',')) + 1);
    // Rounded up, so that the last 0.2 s still shows as 0:01.
    state.secondsLeft = int(std::chrono::ceil<std::chrono::seconds>(session.WatchLeft()).count());
    state.losses = session.Losses();
    state.reconnects = session.Reconnects();
    Show(port_, PortStateText(state));

    // Bytes per second over the last second, once a second has been seen.
    const std::size_t now = ticks_ % kSamples;
    received_[now] = port.BytesReceived();
    sent_[now] = port.BytesSent();
    ++ticks_;
    QString traffic;
    // Until the ring is full the slot compared with still holds its initial 0, and the difference
    // would be the whole total instead of a rate.
    if (ticks_ >= kSamples) {
        // Eleven samples span ten intervals of 100 ms. After the increment this is the slot to be
        // written next: with ticks_ at 11, now is 10 and then is 0.
        const std::size_t then = ticks_ % kSamples;  // the oldest sample, ten ticks ago
        traffic = TrafficText(double(received_[now] - received_[then]), double(sent_[now] - sent_[then]));
    }
    Show(traffic_, traffic);

    const std::optional<DeviceSession::ReadBackWait> wait = session.PendingReadBack();
    Show(readBack_, wait ? ReadBackText(wait->restarting, wait->secondsLeft) : QString());
}

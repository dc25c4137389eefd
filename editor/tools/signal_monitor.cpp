/*
 * Polls the device for its signal strength on one timer and redraws the collected samples on
 * another. PollTick sends a query and marks it pending in pollSent_; Reply takes a received reply
 * only while that mark stands, adds its CSQ to history_ and calls ShowSamples, which sets the
 * statistics, the plot and the export button from that history. unanswered_ ties the two halves
 * together: PollTick counts it up, and an answer with a CSQ or a toggle of the checkbox sets it
 * back to zero. Stopping the polls leaves the samples and the redraw timer alone.
 */
#include "editor/tools/signal_monitor.h"

#include "document/file_io.h"
#include "editor/session/device_session.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/prompter.h"
#include "editor/tools/signal_plot.h"
#include "link/busy_countdown.h"
#include "link/device_facts.h"
#include "link/text_codec.h"

#include <QCheckBox>
#include <QDateTime>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QVBoxLayout>

#include <utility>

namespace {

constexpr int kDefaultIntervalS = 2;
constexpr int kRepaintMs = 1000;

std::int64_t NowMs() { return QDateTime::currentMSecsSinceEpoch(); }

std::string LocalTimeText(std::int64_t ms)
{
    // Local time, not UTC; the export hands this function to SignalCsv.
    return QDateTime::fromMSecsSinceEpoch(ms).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")).toStdString();
}

QString Dbm(double dbm, int decimals = 0) { return QStringLiteral("%1 dBm").arg(QString::number(dbm, 'f', decimals)); }

}  // namespace

SignalMonitor::SignalMonitor(WindowHost& host, DeviceSession& session, std::function<QString()> lineBusy,
                             QWidget* parent)
    : QWidget(parent), host_(host), session_(session), lineBusy_(std::move(lineBusy))
{
    setObjectName(QStringLiteral("SignalMonitor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* controls = new QGridLayout;
    CheckBoxSignalMonitor = MakeCheck(this, "CheckBoxSignalMonitor", QStringLiteral("开始监测"), false);
    SpinBoxMonitorInterval = new QSpinBox(this);
    SpinBoxMonitorInterval->setObjectName(QStringLiteral("SpinBoxMonitorInterval"));
    SpinBoxMonitorInterval->setRange(1, 60);
    SpinBoxMonitorInterval->setValue(kDefaultIntervalS);
    SpinBoxMonitorInterval->setPrefix(QStringLiteral("每 "));
    SpinBoxMonitorInterval->setSuffix(QStringLiteral(" 秒"));
    ButtonExportSignal = MakeButton(this, "ButtonExportSignal", QStringLiteral("导出CSV…"));
    ButtonClearSignal = MakeButton(this, "ButtonClearSignal", QStringLiteral("清除"));
    controls->addWidget(CheckBoxSignalMonitor, 0, 0);
    controls->addWidget(SpinBoxMonitorInterval, 0, 1);
    controls->setColumnStretch(2, 1);
    controls->addWidget(ButtonExportSignal, 0, 3);
    controls->addWidget(ButtonClearSignal, 0, 4);
    layout->addLayout(controls);

    LabelMonitorState = MakeLabel(this, QStringLiteral("未开始"), "LabelMonitorState");
    LabelMonitorState->setWordWrap(true);
    layout->addWidget(LabelMonitorState);
    Plot = new SignalPlot(this);
    Plot->setObjectName(QStringLiteral("SignalPlot"));
    layout->addWidget(Plot, 1);
    LabelSignalStats = MakeLabel(this, QString(), "LabelSignalStats");
    LabelSignalStats->setWordWrap(true);
    layout->addWidget(LabelSignalStats);

    // The spin box got its value before its signal was connected, so the timer needs the same
    // default set here.
    poll_.setInterval(kDefaultIntervalS * 1000);
    repaint_.setInterval(kRepaintMs);
    connect(&poll_, &QTimer::timeout, this, [this] { Guarded([&] { PollTick(); }); });
    // Runs with the monitor off too, so that old samples keep moving out of the window. A hidden
    // panel skips the work.
    connect(&repaint_, &QTimer::timeout, this, [this] {
        if (isVisible())
            ShowSamples();
    });
    connect(CheckBoxSignalMonitor, &QCheckBox::toggled, this,
            [this] { Guarded([&] { CheckBoxSignalMonitorClick(); }); });
    // A running QTimer starts its wait anew when its interval is set, so the next poll comes one
    // full new interval from now. The redraw is needed because the gap limit follows the interval:
    // samples taken every 10 s are no longer joined once it is set to 2 s (limit 5500 ms).
    connect(SpinBoxMonitorInterval, &QSpinBox::valueChanged, this, [this](int seconds) {
        poll_.setInterval(seconds * 1000);
        ShowSamples();
    });
    connect(ButtonExportSignal, &QPushButton::clicked, this, [this] { Guarded([&] { ButtonExportSignalClick(); }); });
    connect(ButtonClearSignal, &QPushButton::clicked, this, [this] { ButtonClearSignalClick(); });
    connect(&session_, &DeviceSession::ReplyReceived, this,
            [this](const QByteArray& reply) { Guarded([&] { Reply(reply); }); });
    repaint_.start();
    ShowSamples();
}

const QWidget* SignalMonitor::OwnDialog() const { return exportDialog_; }

void SignalMonitor::CheckBoxSignalMonitorClick()
{
    // Cleared for both directions of the toggle: a late answer to an earlier poll then finds
    // nothing pending and is dropped, and old misses do not count in a new run.
    pollSent_.reset();
    unanswered_ = 0;
    if (!CheckBoxSignalMonitor->isChecked()) {
        poll_.stop();
        LabelMonitorState->setText(QStringLiteral("已停止"));
        return;
    }
    // Asked once, as the command buttons ask before each command.
    if (Prompt().Show(FromUtf8(kWarningCaption), FromUtf8(kWarningText), Prompter::Warning, true) != Prompter::Ok) {
        // The box goes back without its toggled signal, which would run this method again and show
        // the stopped text. poll_ has not been started yet, so there is nothing to stop.
        const QSignalBlocker block(CheckBoxSignalMonitor);
        CheckBoxSignalMonitor->setChecked(false);
        return;
    }
    poll_.start();
    // The first poll is tried at once instead of one interval later.
    PollTick();
}

void SignalMonitor::PollTick()
{
    if (!CheckBoxSignalMonitor->isChecked())
        return;
    // A poll still without answer at the next tick got none: a gap in the plot.
    if (std::exchange(pollSent_, std::nullopt))
        ++unanswered_;
    // Asked after the pending mark is taken away, so a pause adds at most the one miss of the poll
    // sent before it. unanswered_ keeps its value until the polls go on.
    const QString busy = lineBusy_();
    if (!busy.isEmpty()) {
        LabelMonitorState->setText(QStringLiteral("已暂停：%1，空闲后继续").arg(busy));
        return;
    }
    // Set before the send, so that an answer arriving from within SendPoll would still be taken.
    // Only its presence is tested, not the time in it.
    pollSent_ = NowMs();
    // With no answers at all, the ticks see 0, 1, 2 and then 3 misses, so the text changes on the
    // fourth tick, 6 s after the first poll at the 2 s interval.
    if (unanswered_ >= kSilentPolls)
        LabelMonitorState->setText(QStringLiteral("设备无应答：已连续 %1 次查询没有回答，继续查询").arg(unanswered_));
    else
        LabelMonitorState->setText(
            QStringLiteral("监测中：每 %1 秒查询一次信号强度").arg(SpinBoxMonitorInterval->value()));
    session_.SendPoll(ToByteArray(QueryInfo(DeviceQuery::Csq).command) + "\r\n");
}

void SignalMonitor::Reply(const QByteArray& reply)
{
    // With no poll pending the reply is not the monitor's and must not become a sample.
    if (!pollSent_)
        return;
    // The first line that yields a CSQ ends the search, so one reply adds at most one sample. If
    // no line does, the poll stays pending and a later reply can still answer it before the next
    // tick.
    for (const QByteArray& piece : reply.split('\n')) {
        const QByteArray line = piece.trimmed();  // the answer's value points into it
        const std::optional<std::string_view> value = QueryAnswerValue(DeviceQuery::Csq, BytesOf(line));
        const std::optional<int> csq = value ? CsqOf(*value) : std::nullopt;
        if (!csq)
            continue;
        pollSent_.reset();
        // Resets the count and compares its old value, so the label is rewritten only when it
        // reported silence.
        if (std::exchange(unanswered_, 0) >= kSilentPolls)
            LabelMonitorState->setText(
                QStringLiteral("监测中：每 %1 秒查询一次信号强度").arg(SpinBoxMonitorInterval->value()));
        history_.Add({NowMs(), *csq});
        ShowSamples();
        // Emitted after the sample is stored and shown, so a listener reading History() is not one
        // sample behind.
        emit SampleTaken(*csq);
        return;
    }
}

void SignalMonitor::ShowSamples()
{
    const std::int64_t now = NowMs();
    std::vector<SignalSample> window = history_.Window(now);
    // Two and a half intervals plus half a second. At 2 s that is 5500 ms: samples 4 s apart, with
    // one poll missed between them, are still joined, while 6 s apart breaks the line.
    const std::int64_t gap = SpinBoxMonitorInterval->value() * 2500 + 500;
    const std::optional<SignalStats> stats = StatsOf(window);
    QString text;
    if (!window.empty()) {
        const int csq = window.back().csq;
        const std::optional<int> dbm = CsqToDbm(csq);
        text = QStringLiteral("当前 %1（CSQ %2）").arg(dbm ? Dbm(*dbm) : QStringLiteral("未知")).arg(csq);
    }
    if (stats) {
        text += QStringLiteral("\n最小 %1　平均 %2　最大 %3（近 10 分钟 %4 个样本）")
                    .arg(Dbm(stats->minDbm), Dbm(stats->meanDbm, 1), Dbm(stats->maxDbm))
                    .arg(stats->count);
    }
    LabelSignalStats->setText(text.isEmpty() ? QStringLiteral("暂无样本") : text);
    // Moves the samples away, so the current reading and the statistics have to be taken from
    // window before this call.
    Plot->SetSamples(std::move(window), now, gap);
    // Follows the whole history, which is what the export writes, not just the window on show.
    ButtonExportSignal->setEnabled(!history_.All().empty());
}

void SignalMonitor::ButtonExportSignalClick()
{
    // Made at the first export and reused by later ones.
    if (!exportDialog_)
        exportDialog_ =
            MakeFileDialog(this, "SignalCsvDialog", QStringLiteral("导出信号记录"), QStringLiteral("CSV 文件 (*.csv)"),
                           QFileDialog::AcceptSave, QStringLiteral("csv"));
    const QString fileName = RunFileDialog(*exportDialog_);
    if (fileName.isEmpty())
        return;
    SaveChosenFile(fileName, SignalCsv(history_.All(), LocalTimeText), "信号记录");
}

void SignalMonitor::ButtonClearSignalClick()
{
    // Polling is not touched: a poll pending now can still give the first sample of the emptied
    // history.
    history_.Clear();
    ShowSamples();
}

/*
 * Asks the device a fixed series of questions, one at a time, and shows what became of each in a
 * form row. ButtonQueryAllClick starts run_ and SendCurrent sends the query run_ stands at; from
 * there events carry it on, as a reply or the end of the send countdown moves run_ forward,
 * redraws the rows and sends the next query. run_ holds the state of the run, and the rows are
 * redrawn from its facts. A run ends in Stop, once no query is left or the port is closed or lost.
 */
#include "editor/tools/device_status_panel.h"

#include "editor/session/device_session.h"
#include "editor/pages/layout_kit.h"
#include "editor/widgets/prompter.h"
#include "editor/tools/signal_plot.h"
#include "link/busy_countdown.h"
#include "link/serial_component.h"
#include "link/text_codec.h"

#include <QApplication>
#include <QClipboard>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Only marked for translation here; tr() looks it up when the row is drawn. kRefused is shown as
// it stands, untranslated.
const char* const kNoAnswer = QT_TRANSLATE_NOOP("DeviceStatusPanel", "无应答");
const char* const kRefused = "ERROR";

// The form's rows, in the order of kDeviceQueries.
const char* const kCaptions[] = {
    QT_TRANSLATE_NOOP("DeviceStatusPanel", "IMEI："),     QT_TRANSLATE_NOOP("DeviceStatusPanel", "信号强度："),
    QT_TRANSLATE_NOOP("DeviceStatusPanel", "固件版本："), QT_TRANSLATE_NOOP("DeviceStatusPanel", "ICCID："),
    QT_TRANSLATE_NOOP("DeviceStatusPanel", "项目名称："), QT_TRANSLATE_NOOP("DeviceStatusPanel", "基站定位："),
    QT_TRANSLATE_NOOP("DeviceStatusPanel", "VBATT电压：")};
// Object names by the same index as kCaptions. The constructor counts on index 1 being the signal
// and index 5 the position.
const char* const kValueNames[] = {"LabelStatusImei",    "LabelStatusCsq",      "LabelStatusVer",  "LabelStatusIccid",
                                   "LabelStatusProject", "LabelStatusLocation", "LabelStatusVbatt"};

// Starts with the dash that ShowFact also writes for a fact not asked yet.
QLabel* ValueLabel(QWidget* parent, const char* name)
{
    auto* label = new QLabel(QStringLiteral("—"), parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setMinimumWidth(60);
    return label;
}

// Changes a copy of the label's palette, so its other colours stay. The colour lasts until the
// next call, which is why a row is set back to the normal tone before new text goes in.
void SetTone(QLabel* label, const QColor& colour)
{
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, colour);
    label->setPalette(palette);
}

// Six fixed decimals, so 31.2 becomes "31.200000". QString::number ignores the locale and writes a
// dot, so the comma in the copied pair can only be the separator.
QString Coordinate(double v) { return QString::number(v, 'f', 6); }

}  // namespace

DeviceStatusPanel::DeviceStatusPanel(WindowHost& host, DeviceSession& session, QWidget* parent)
    : QWidget(parent), host_(host), session_(session)
{
    setObjectName(QStringLiteral("DeviceStatusPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(6, 6, 6, 6);

    auto* top = new QHBoxLayout;
    ButtonQueryAll = MakeButton(this, "ButtonQueryAll", tr("查询全部"));
    ButtonQueryAll->setToolTip(tr("依次查询IMEI、信号强度、固件版本、ICCID、项目名称、基站定位和VBATT电压"));
    LabelQueryState = MakeLabel(this, QString(), "LabelQueryState");
    top->addWidget(ButtonQueryAll);
    top->addWidget(LabelQueryState, 1);
    layout->addLayout(top);

    auto* facts = new QFormLayout;
    facts->setLabelAlignment(Qt::AlignRight);
    // Made before the rows are laid out, because the signal and position rows place values_[1] and
    // values_[5] in layouts of their own.
    for (std::size_t i = 0; i < FactRun::kCount; ++i)
        values_[i] = ValueLabel(this, kValueNames[i]);

    auto* signal = new QHBoxLayout;
    dbm_ = ValueLabel(this, "LabelStatusDbm");
    Bars = new SignalBarsView(this);
    Bars->setObjectName(QStringLiteral("SignalBarsStatus"));
    signal->addWidget(values_[1]);
    signal->addWidget(dbm_);
    signal->addWidget(Bars);
    signal->addStretch(1);

    auto* position = new QHBoxLayout;
    ButtonCopyPosition = MakeButton(this, "ButtonCopyPosition", tr("复制"));
    ButtonCopyPosition->setToolTip(tr("复制“纬度,经度”"));
    // ShowFact enables it once there is a position text to copy.
    ButtonCopyPosition->setEnabled(false);
    position->addWidget(values_[5], 1);
    position->addWidget(ButtonCopyPosition);

    for (std::size_t i = 0; i < FactRun::kCount; ++i) {
        const QString caption = tr(kCaptions[i]);
        if (i == 1)
            facts->addRow(caption, signal);
        else if (i == 5)
            facts->addRow(caption, position);
        else
            facts->addRow(caption, values_[i]);
    }
    layout->addLayout(facts);

    connect(ButtonQueryAll, &QPushButton::clicked, this, [this] { Guarded([&] { ButtonQueryAllClick(); }); });
    connect(ButtonCopyPosition, &QPushButton::clicked, this, [this] { ButtonCopyPositionClick(); });
    // These two signals belong to the session, not to this panel's run. Reply and Silence
    // therefore check with run_ before they act.
    connect(&session_, &DeviceSession::ReplyReceived, this,
            [this](const QByteArray& reply) { Guarded([&] { Reply(reply); }); });
    connect(&session_, &DeviceSession::SendCountdownEnded, this, [this] { Guarded([&] { Silence(); }); });
    // Only a run under way ends with the port: a port lost before says nothing here.
    connect(&host_.Port(), &TYbCommDevice::PortLost, this, [this] {
        if (run_.Running())
            Stop(tr("串口已断开，查询中止"));
    });
}

// Reads the label itself, so during a run it may return the "查询中…" text. A query that is not in
// kDeviceQueries gives an empty string.
QString DeviceStatusPanel::ShownValue(DeviceQuery query) const
{
    for (std::size_t i = 0; i < FactRun::kCount; ++i)
        if (kDeviceQueries[i].query == query)
            return values_[i]->text();
    return {};
}

// Writes to the labels only and leaves run_ alone, so the next ShowFacts replaces the sample with
// the run's own fact. The tone is reset because an earlier refusal or silence may have left the
// row red or grey.
void DeviceStatusPanel::ShowSignalSample(int csq)
{
    QLabel* label = values_[1];
    SetTone(label, palette().color(QPalette::WindowText));
    label->setText(QStringLiteral("CSQ %1").arg(csq));
    ShowCsqFigures(csq);
}

// Without a csq the dBm label is empty; a csq that has no dBm value reads "未知"; otherwise the
// figure is shown. The bars get the csq in each case, so they are cleared along with it.
void DeviceStatusPanel::ShowCsqFigures(std::optional<int> csq)
{
    const std::optional<int> dbm = csq ? CsqToDbm(*csq) : std::nullopt;
    dbm_->setText(dbm ? QStringLiteral("%1 dBm").arg(*dbm) : csq ? tr("未知") : QString());
    Bars->SetCsq(csq);
}

void DeviceStatusPanel::ButtonQueryAllClick()
{
    if (run_.Running())
        return;
    // The guard of the command buttons, once for the whole run.
    if (GuardSend(session_.GuardBoxes(true)) != SendGuardResult::Proceed)
        return;
    // Started only after the guard has agreed, so a refusal leaves the previous answers on show.
    run_.Start();
    ShowFacts();
    SendCurrent();
}

void DeviceStatusPanel::ButtonCopyPositionClick()
{
    if (!positionText_.isEmpty())
        QApplication::clipboard()->setText(positionText_);
}

// The current query goes out as a command button sends it, with its own countdown: the busy label
// runs and nothing else is sent until the run is over. The next one goes as soon as this one is
// answered, or once its countdown has run out.
void DeviceStatusPanel::SendCurrent()
{
    // No current query means the list is finished; this is where the cycle of sending and
    // answering ends.
    const std::optional<DeviceQuery> query = run_.Current();
    if (!query) {
        Stop(tr("查询完毕"));
        return;
    }
    // Checked before each query, since the port may have been closed after the last one.
    if (!host_.Port().Active()) {
        Stop(tr("串口已关闭，查询中止"));
        return;
    }
    // When this countdown runs out, SendCountdownEnded leads to Silence, which moves the run on
    // without an answer.
    StartSendCountdown();
    LabelQueryState->setText(tr("正在查询（%1/%2）…").arg(run_.CurrentIndex() + 1).arg(FactRun::kCount));
    session_.SendCommand(ToByteArray(QueryInfo(*query).command) + "\r\n");
}

// run_ decides whether the reply answers the current query. If not, nothing is redrawn or sent and
// the run goes on waiting.
void DeviceStatusPanel::Reply(const QByteArray& reply)
{
    if (!run_.OnReply(BytesOf(reply)))
        return;
    ShowFacts();
    SendCurrent();
}

void DeviceStatusPanel::Silence()
{
    // The countdown also runs for other commands; their end must not count as a missing answer
    // here.
    if (!run_.Running())
        return;
    run_.OnSilence();
    ShowFacts();
    SendCurrent();
}

// Also the normal end of a run, called by SendCurrent after the last query. The rows are redrawn
// after Abort so that they match what run_ holds by then.
void DeviceStatusPanel::Stop(const QString& why)
{
    run_.Abort();
    ShowFacts();
    LabelQueryState->setText(why);
}

void DeviceStatusPanel::ShowFacts()
{
    for (const FactRun::Fact& fact : run_.Facts())
        ShowFact(fact);
}

void DeviceStatusPanel::ShowFact(const FactRun::Fact& fact)
{
    // The position in kDeviceQueries is the index of the row. Each fact's query has to be in that
    // table, as the index is used without a further check.
    const std::size_t i =
        static_cast<std::size_t>(std::find_if(kDeviceQueries.begin(), kDeviceQueries.end(),
                                              [&](const DeviceQueryInfo& q) { return q.query == fact.query; }) -
                                 kDeviceQueries.begin());
    QLabel* label = values_[i];
    SetTone(label, palette().color(QPalette::WindowText));
    QString text;
    switch (fact.state) {
        case FactRun::State::NotAsked:
            text = QStringLiteral("—");
            break;
        case FactRun::State::Asking:
            text = tr("查询中…");
            break;
        case FactRun::State::NoAnswer:
            text = tr(kNoAnswer);
            SetTone(label, QColor(128, 128, 128));
            break;
        case FactRun::State::Refused:
            text = QString::fromUtf8(kRefused);
            SetTone(label, QColor(200, 30, 30));
            break;
        case FactRun::State::Answered:
            text = FromModelText(fact.value);
            break;
    }

    // A reply that CsqOf cannot read keeps its raw text in the row, with the dBm figure and the
    // bars cleared.
    if (fact.query == DeviceQuery::Csq) {
        const std::optional<int> csq =
            fact.state == FactRun::State::Answered ? CsqOf(fact.value) : std::optional<int>();
        if (csq)
            text = QStringLiteral("CSQ %1").arg(*csq);
        ShowCsqFigures(csq);
    } else if (fact.query == DeviceQuery::Location) {
        // Cleared first, so a position that is being asked again or was refused leaves nothing old
        // to copy.
        positionText_.clear();
        if (fact.state == FactRun::State::Answered) {
            // The raw answer is the fallback for copying. If it parses, the pair replaces it: 31.2
            // and 121.5 are copied as "31.200000,121.500000", while the row shows them with
            // captions.
            positionText_ = text;
            if (const std::optional<CellPosition> p = ParseCellPosition(fact.value)) {
                text = tr("纬度 %1，经度 %2").arg(Coordinate(p->latitude), Coordinate(p->longitude));
                positionText_ = Coordinate(p->latitude) + QLatin1Char(',') + Coordinate(p->longitude);
            }
        }
        ButtonCopyPosition->setEnabled(!positionText_.isEmpty());
    } else if (fact.query == DeviceQuery::Vbatt && fact.state == FactRun::State::Answered) {
        // A reading of 3.8 shows as "3.800 V"; text that does not parse stays as the device sent
        // it.
        if (const std::optional<double> volts = ParseVolts(fact.value))
            text = QStringLiteral("%1 V").arg(QString::number(*volts, 'f', 3));
    }
    label->setText(text);
}

// Handlers of the PC port bar, the command group and the traffic group, the write, import and
// export commands. Each reads its controls, calls a rule of link/ or document/ and shows the
// result; the rules themselves know no widget.
#include "editor/main_window.h"

#include "document/document.h"
#include "document/field_diff.h"
#include "document/fields.h"
#include "document/file_io.h"
#include "document/text_rules.h"
#include "document/timeout_rules.h"
#include "editor/edit_list.h"
#include "editor/file_dialogs.h"
#include "editor/prompter.h"
#include "editor/traffic_view.h"
#include "link/busy_countdown.h"
#include "link/hex_rules.h"
#include "link/link_state.h"
#include "link/port_params.h"
#include "link/port_reconnect.h"
#include "link/reply_router.h"
#include "link/serial_component.h"
#include "link/text_codec.h"
#include "link/traffic_log.h"
#include "link/write_check.h"
#include "model/model.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTime>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

// The exchange state that lives as long as the window: the log view, the reply router and the
// timer that gives up a document whose end never came; what follows a write (its answer, the
// restart, the read-back); the reply a command waits for; the watch for a lost port.
class DeviceSession : public QObject {
public:
    static constexpr int kReadBackTickMs = 100;

    explicit DeviceSession(TMainForm* form)
        : QObject(form), view(form->redt1, this), reconnect(form->YbCommDevice1, this)
    {
        giveUp.setSingleShot(true);
        readBackTick.setInterval(kReadBackTickMs);
    }

    TTrafficView view;
    ReplyRouter router;
    QTimer giveUp;
    WriteCheck check;
    QTimer readBackTick;
    // A command or write went out at this time and waits for any reply until its send countdown
    // ends.
    std::optional<TYbCommDevice::Clock::time_point> awaitingReply;
    PortReconnector reconnect;

    // The port closed: a document held for joining will not complete. Its pieces were counted,
    // so they are logged before they go.
    void Forget(TMainForm* form);
};

namespace {

const QString kErrorCaption = QStringLiteral("错误");
const QString kNoticeCaption = QStringLiteral("提示");
const char* const kChoosePortText = "请先选择串口！";
const char* const kCommaInPortText = "串口名称不能含有逗号！";
const char* const kPort1OffWriteText =
    "当前未启用串口1，写入配置可能会导致无法再次设置模块参数！！请务必确认！！，"
    "按“确定”写入配置，按“取消”终止写入";
const char* const kRefusedWriteText = "以下参数有误，未写入配置：";
const char* const kRefusedExportText = "以下参数有误，未导出配置：";
constexpr std::size_t kProblemsShown = 8;

// The configuration file dialogs offer "*.txt" under this name.
const char* const kFileFilter = "配置文件 (*.txt)";

void ErrorBox(const QString& text) { Prompt().Show(kErrorCaption, text, Prompter::Error, false); }

// Counters stay signed 32-bit; a session long enough to pass their range stops at the top
// instead of turning negative.
void AddToCounter(std::int32_t& counter, std::size_t bytes)
{
    const auto room = static_cast<std::size_t>(std::numeric_limits<std::int32_t>::max() - std::max(counter, 0));
    counter = static_cast<std::int32_t>(std::max(counter, 0) + static_cast<std::int32_t>(std::min(bytes, room)));
}

void HandleOutcome(TMainForm* form, DeviceSession& session, const ReplyOutcome& outcome);
void ReadBackTick(TMainForm* form, DeviceSession& session);

DeviceSession& Session(TMainForm* form) { return *form->deviceSession; }

// ---- After a write: its answer, the restart, the read-back ------------------------------------

constexpr std::size_t kDifferencesShown = 8;
constexpr qsizetype kValueShown = 40;

// A value of the mismatch box: quoted, control characters escaped, long texts cut.
QString ShownValue(const std::optional<std::string>& value)
{
    if (!value)
        return QStringLiteral("（无）");
    QString text;
    for (const QChar c : FromModelText(*value)) {
        if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    if (text.size() > kValueShown)
        text = text.left(kValueShown) + QStringLiteral("…");
    return QStringLiteral("“%1”").arg(text);
}

QString MismatchText(const std::vector<FieldDifference>& differences)
{
    QString text = FromUtf8(kWriteMismatchText);
    for (std::size_t i = 0; i < differences.size() && i < kDifferencesShown; ++i) {
        const FieldDifference& d = differences[i];
        QString where = FromUtf8(d.location.Text());
        if (!where.endsWith(QStringLiteral("：")))
            where += QStringLiteral("：");
        text += QLatin1Char('\n') + where;
        if (d.credential)
            text += FromUtf8(kCredentialDiffers);
        else
            text += QStringLiteral("写入%1，回读%2").arg(ShownValue(d.a), ShownValue(d.b));
    }
    if (differences.size() > kDifferencesShown)
        text += QStringLiteral("\n……（共%1处）").arg(differences.size());
    return text;
}

// The read command of the read-back: no warning box (the tool asks, not the user), but paced and
// logged like every command.
void SendReadBack(TMainForm* form)
{
    StartSendCountdown();
    const QByteArray line = "config,readconfig\r\n";
    form->YbCommDevice1->Write(line);
    form->LogTransmit(line);
}

void ReadBackTick(TMainForm* form, DeviceSession& session)
{
    switch (session.check.Tick(WriteCheck::Clock::now(), form->YbCommDevice1->LastDataTime(), session.router.Holding(),
                               form->YbCommDevice1->Active())) {
        case WriteCheck::Step::Wait:
            break;
        case WriteCheck::Step::SendRead:
            SendReadBack(form);
            break;
        case WriteCheck::Step::GiveUpSilent:
            session.readBackTick.stop();
            ErrorBox(FromUtf8(kReadBackSilentText));
            break;
        case WriteCheck::Step::GiveUpPortClosed:
            session.readBackTick.stop();
            form->LogNote(FromUtf8(kReadBackPortClosedNote));
            break;
    }
}

// The user stopped what was pending: the read-back, the watch for a lost port.
void UserTookThePort(TMainForm* form, DeviceSession& session)
{
    session.reconnect.Stop();
    session.readBackTick.stop();
    if (session.check.Cancel())
        form->LogNote(FromUtf8(kReadBackCancelledNote));
}

// A document that the read-back asked for: it reaches the model and the pages only when every
// carried field is what was written, and then only when the pages still show what was written
// (a user who edited them while the device restarted keeps the edits).
void FinishReadBack(TMainForm* form, DeviceSession& session, const std::string& document)
{
    session.readBackTick.stop();
    const WriteCheck::Verdict verdict = session.check.DocumentReceived(document);
    switch (verdict.kind) {
        case WriteCheck::Verdict::Kind::Match: {
            form->BuildWriteConfigCommand();  // the pages as they are now
            if (DiffConfigurations(session.check.Written(), Model).empty()) {
                ReadConfigDocument(document);
                form->RefreshPages();
            }
            Prompt().Show(kNoticeCaption, FromUtf8(kWriteVerifiedText), Prompter::Information, false);
            break;
        }
        case WriteCheck::Verdict::Kind::Mismatch:
            ErrorBox(MismatchText(verdict.differences));
            break;
        case WriteCheck::Verdict::Kind::Unreadable:
            ErrorBox(FromUtf8(kReadBackUnreadableText) + QLatin1Char('\n') + ReadFailureText(*verdict.readError));
            break;
    }
}

void HandleOutcome(TMainForm* form, DeviceSession& session, const ReplyOutcome& outcome)
{
    AddToCounter(RxByteCount, outcome.countBytes);
    for (const ReplyAction& action : outcome.actions) {
        switch (action.kind) {
            case ReplyAction::Kind::Log:
                form->LogReceive(ToByteArray(action.bytes));
                // A reply, not a document: "ERROR" to the write means nothing was stored.
                if (action.bytes.size() <= ReplyRouter::kDocumentThreshold && HoldsErrorLine(action.bytes) &&
                    session.check.ErrorReceived())
                    ErrorBox(FromUtf8(kWriteRefusedText));
                break;
            case ReplyAction::Kind::RestartCountdown:
                StartRestartCountdown();
                session.check.OkReceived();
                break;
            case ReplyAction::Kind::ReadDocument:
                // Long output that holds no document (a device log, binary data) can never be read;
                // it stays in the traffic log only instead of raising a box per package.
                if (!HoldsDocumentStart(action.bytes))
                    break;
                if (session.check.ReadingBack()) {
                    FinishReadBack(form, session, action.bytes);
                    break;
                }
                try {
                    ReadConfigDocument(action.bytes);
                } catch (const ReadError& error) {
                    ShowErrorBox(ReadFailureText(error));
                    break;
                }
                form->RefreshPages();
                break;
            case ReplyAction::Kind::DocumentIncomplete:
                if (session.check.ReadingBack())
                    break;  // the read-back asks again
                ErrorBox(FromUtf8(kDocumentIncompleteText));
                break;
        }
    }
    if (const auto deadline = session.router.Deadline()) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ReplyRouter::Clock::now());
        session.giveUp.start(static_cast<int>(std::clamp<long long>(wait.count(), 1, 60'000)));
    } else {
        session.giveUp.stop();
    }
}

}  // namespace

void DeviceSession::Forget(TMainForm* form)
{
    giveUp.stop();
    HandleOutcome(form, *this, router.Reset());
}

namespace {

// The guard boxes shared by every send.
SendGuardHooks GuardBoxes(TYbCommDevice* port, bool withWarning)
{
    SendGuardHooks hooks;
    hooks.showBusy = [] { ErrorBox(FromUtf8(kBusyText)); };
    if (withWarning) {
        hooks.confirmWarning = [] {
            return Prompt().Show(FromUtf8(kWarningCaption), FromUtf8(kWarningText), Prompter::Warning, true) ==
                   Prompter::Ok;
        };
    }
    hooks.portActive = [port] { return port->Active(); };
    hooks.showPortClosed = [] { ErrorBox(FromUtf8(kPortClosedText)); };
    return hooks;
}

// The refusal of a configuration whose document would be corrupt; true when refused.
bool RefuseCorruptConfiguration(const char* heading)
{
    const std::vector<Problem> problems = CheckConfiguration(Model);
    if (problems.empty())
        return false;
    QString text = QString::fromUtf8(heading);
    for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        text += QLatin1Char('\n') + QString::fromUtf8(problems[i].Text());
    if (problems.size() > kProblemsShown)
        text += QStringLiteral("\n……（共%1处）").arg(problems.size());
    ErrorBox(text);
    return true;
}

int TimeoutShown(const QLineEdit* edit) { return ScanDecimal(ToModelText(edit->text())); }

QFileDialog* MakeConfigDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode)
{
    auto* dialog = new QFileDialog(parent, QString(), QString(), QString::fromUtf8(kFileFilter));
    dialog->setObjectName(QString::fromLatin1(name));
    dialog->setAcceptMode(mode);
    if (mode == QFileDialog::AcceptSave) {
        dialog->setFileMode(QFileDialog::AnyFile);
        dialog->setDefaultSuffix(QStringLiteral("txt"));  // overwrite is asked by the dialog itself
    } else {
        dialog->setFileMode(QFileDialog::ExistingFile);
    }
    return dialog;
}

}  // namespace

// ---- PC port bar --------------------------------------------------------------------------------

// The session lives as long as the window and is wired once, before any handler can run.
void TMainForm::BuildDeviceSession()
{
    auto* session = deviceSession = new DeviceSession(this);
    QObject::connect(&session->giveUp, &QTimer::timeout, session, [form = this, session] {
        Guarded([&] {
            // A package closes only after 4096 bytes or a pause: bytes may still be arriving.
            session->router.OnData(form->YbCommDevice1->LastDataTime());
            HandleOutcome(form, *session, session->router.OnTimer(ReplyRouter::Clock::now()));
        });
    });
    // The adapter went away: the component has closed the port; say so once, and watch for it
    // to come back (the box stays open meanwhile).
    QObject::connect(YbCommDevice1, &TYbCommDevice::PortLost, session, [form = this, session](const QString& text) {
        Guarded([&] {
            session->Forget(form);
            session->reconnect.Start();
            ErrorBox(text);
        });
    });
    QObject::connect(&session->reconnect, &PortReconnector::Reconnected, session, [form = this](const QString& name) {
        Guarded([&] { form->LogNote(QStringLiteral("（串口 %1 已重新连接）").arg(name)); });
    });
    QObject::connect(&session->reconnect, &PortReconnector::GaveUp, session, [form = this](const QString& name) {
        Guarded([&] { form->LogNote(QStringLiteral("（串口 %1 未重新连接，已停止等待）").arg(name)); });
    });
    QObject::connect(&session->readBackTick, &QTimer::timeout, session,
                     [form = this, session] { Guarded([&] { ReadBackTick(form, *session); }); });
}

void TMainForm::ComboBoxPortDropDown()
{
    const int remembered = ComboBoxPort->Position();
    const QList<PortInfo> ports = TYbCommDevice::EnumeratePorts();
    ComboBoxPort->clear();
    PortNameTable.clear();
    for (const PortInfo& port : ports) {
        ComboBoxPort->addItem(port.displayName);
        PortNameTable.push_back(port.systemName.toStdString());
    }
    // By position, not by name; selecting here is no user change and closes nothing.
    ComboBoxPort->SetPosition(remembered >= 0 && remembered < ComboBoxPort->count() ? remembered : -1);
}

void TMainForm::ButtonOpenClick()
{
    DeviceSession& session = Session(this);
    const int check = ComboBoxCheck->Position();
    const QString parity =
        check >= 0 && check < int(kPcParityLetters.size()) ? QString(QLatin1Char(kPcParityLetters[check])) : QString();

    if (YbCommDevice1->Active()) {
        YbCommDevice1->SetActive(false);
        session.Forget(this);
        UserTookThePort(this, session);
        return;
    }
    // Opened by hand: no more watching for a lost port. A pending read-back goes on.
    session.reconnect.Stop();

    QString port;
    const int position = ComboBoxPort->Position();
    if (position >= 0 && static_cast<std::size_t>(position) < PortNameTable.size()) {
        port = QString::fromStdString(PortNameTable[static_cast<std::size_t>(position)]);
    } else {
        // Nothing picked: a typed name is the port's system name (COM12, /dev/ttyUSB0).
        port = ComboBoxPort->Text().trimmed();
        if (port.isEmpty()) {
            ErrorBox(QString::fromUtf8(kChoosePortText));
            return;
        }
        if (port.contains(QLatin1Char(','))) {
            ErrorBox(QString::fromUtf8(kCommaInPortText));
            return;
        }
    }
    YbCommDevice1->SetPortParams(
        QStringLiteral("%1,%2,%3,%4,%5")
            .arg(port, ComboBoxBaud->Text(), parity, ComboBoxData->Text(), ComboBoxStop->Text()));
    session.Forget(this);
    try {
        YbCommDevice1->SetActive(true);
    } catch (const PortError& error) {
        Prompt().Show(QString::fromUtf8(kApplicationTitle), QString::fromUtf8(error.what()), Prompter::None, false);
    }
}

// Any change of a setting closes the port, so an open port always runs with what is shown.
void TMainForm::ComboBoxPortChange()
{
    YbCommDevice1->SetActive(false);
    DeviceSession& session = Session(this);
    session.Forget(this);
    UserTookThePort(this, session);
}
void TMainForm::ComboBoxBaudChange() { ComboBoxPortChange(); }
void TMainForm::ComboBoxDataChange() { ComboBoxPortChange(); }
void TMainForm::ComboBoxCheckChange() { ComboBoxPortChange(); }
void TMainForm::ComboBoxStopChange() { ComboBoxPortChange(); }

// ---- Command group ------------------------------------------------------------------------------

void TMainForm::SendDeviceCommand(const QByteArray& command)
{
    if (GuardSend(GuardBoxes(YbCommDevice1, true)) != SendGuardResult::Proceed)
        return;
    DeviceSession& session = Session(this);
    if (session.check.OtherSent()) {
        session.readBackTick.stop();
        LogNote(FromUtf8(kReadBackCancelledNote));
    }
    const QByteArray line = command + "\r\n";
    YbCommDevice1->Write(line);
    LogTransmit(line);
    session.awaitingReply = TYbCommDevice::Clock::now();
}

void TMainForm::ButtonAqImeiClick() { SendDeviceCommand("rrpc,getimei"); }
void TMainForm::ButtonReadStrongClick() { SendDeviceCommand("rrpc,getcsq"); }
void TMainForm::ButtonReadVerClick() { SendDeviceCommand("rrpc,getver"); }
void TMainForm::ButtonReadICCIDClick() { SendDeviceCommand("rrpc,geticcid"); }
void TMainForm::ButtonReadProjnameClick() { SendDeviceCommand("rrpc,getproject"); }
void TMainForm::ButtonReadPositionClick() { SendDeviceCommand("rrpc,getlocation"); }
void TMainForm::ButtonReadVoltageClick() { SendDeviceCommand("rrpc,getvbatt"); }
void TMainForm::ButtonReadConfigClick() { SendDeviceCommand("config,readconfig"); }
void TMainForm::ButtonResetClick() { SendDeviceCommand("+++"); }

namespace {

// The busy label went away: the countdown of a send, or of the restart after an "OK", has run out.
void BusyCountdownEnded(TMainForm* form, const std::string& status)
{
    DeviceSession& session = Session(form);
    const std::optional<TYbCommDevice::Clock::time_point> sent = std::exchange(session.awaitingReply, std::nullopt);
    if (status == kStatusRestarting) {
        const WriteCheck::Step step = session.check.RestartEnded(
            form->CheckBoxVerifyWrite->isChecked(), form->YbCommDevice1->Active(), WriteCheck::Clock::now());
        if (session.check.ReadingBack())
            session.readBackTick.start();
        if (step == WriteCheck::Step::SendRead)
            SendReadBack(form);
        return;
    }
    session.check.SendCountdownEnded();
    // Not a byte since the command went out. (A port closed meanwhile tells its own story.)
    if (sent && form->YbCommDevice1->Active() && form->YbCommDevice1->LastDataTime() < *sent)
        form->LogNote(FromUtf8(kNoReplyNote));
}

}  // namespace

void TMainForm::Timer2Timer()
{
    const std::string status = BusyStatusText;
    const std::optional<std::string> label = BusyCountdownTick();
    if (!label) {
        const bool ended = !LabelReaet->isHidden();
        LabelReaet->hide();
        if (ended)
            BusyCountdownEnded(this, status);
        return;
    }
    LabelReaet->setText(QString::fromStdString(*label));
    LabelReaet->show();
}

void TMainForm::YbCommDevice1Package(QObject*, int NotifyType)
{
    if (NotifyType != 1)
        return;
    // The whole package, however long.
    const QByteArray package = YbCommDevice1->ReadPackage();
    if (package.isEmpty())
        return;
    DeviceSession& session = Session(this);
    session.router.OnData(YbCommDevice1->LastDataTime());
    HandleOutcome(this, session, session.router.OnPackage(BytesOf(package), ReplyRouter::Clock::now()));
}

// ---- Write command and the frame time-out rule ---------------------------------------------------

void TMainForm::CheckFrameTimeoutMinimum(int itemIndex, int timeout)
{
    const std::optional<TimeoutStep> step = ::CheckFrameTimeoutMinimum(itemIndex, timeout);
    if (!step)
        return;
    EditComTimeout->setText(QString::number(step->newValue));
    Prompt().Show(kNoticeCaption, QString::fromStdString(step->message), Prompter::Information, false);
}

void TMainForm::ComboBoxSetComPortChange()
{
    CheckFrameTimeoutMinimum(ComboBoxSetComPort->Position(), TimeoutShown(EditComTimeout));
}

void TMainForm::ButtonWriteConfigClick()
{
    if (GuardSend(GuardBoxes(YbCommDevice1, true)) != SendGuardResult::Proceed)
        return;
    BuildWriteConfigCommand();  // brings the model up to date with the pages
    if (RefuseCorruptConfiguration(kRefusedWriteText)) {
        BusyCountdown = 0;  // nothing went to the device: no reason to hold the user back
        return;
    }

    // T is read once; both rules compare this value, also after the first one raised the edit.
    const int T = TimeoutShown(EditComTimeout);
    const WriteTimeoutResult rules = ApplyWriteTimeoutRules(Model, ComboBoxSetComPort->Position(), T);
    for (const TimeoutStep& step : rules.steps) {
        EditComTimeout->setText(QString::number(step.newValue));
        Prompt().Show(kNoticeCaption, QString::fromStdString(step.message), Prompter::Information, false);
    }
    if (rules.error) {
        ShowErrorBox(NotAnIntegerText(rules.error->value));
        return;
    }
    if (rules.port1Disabled && Prompt().Show(FromUtf8(kWarningCaption), QString::fromUtf8(kPort1OffWriteText),
                                             Prompter::Warning, true) != Prompter::Ok)
        return;

    const std::string command = BuildWriteConfigCommand();
    // A reply read while a box was open may have refreshed the pages just captured.
    if (RefuseCorruptConfiguration(kRefusedWriteText)) {
        BusyCountdown = 0;
        return;
    }
    const QByteArray bytes = ToByteArray(command);
    YbCommDevice1->Write(bytes);
    LogTransmit(bytes);
    DeviceSession& session = Session(this);
    session.readBackTick.stop();
    session.check.WriteSent(Model);
    session.awaitingReply = TYbCommDevice::Clock::now();
}

void TMainForm::CheckBoxVerifyWriteClick()
{
    if (CheckBoxVerifyWrite->isChecked())
        return;
    DeviceSession& session = Session(this);
    session.readBackTick.stop();
    if (session.check.Cancel())
        LogNote(FromUtf8(kReadBackCancelledNote));
}

void TMainForm::SetReadBackTiming(std::chrono::milliseconds poll, std::chrono::milliseconds limit)
{
    Session(this).check.SetTiming(poll, limit);
}

void TMainForm::SetReconnectTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit)
{
    Session(this).reconnect.SetTiming(interval, limit);
}

// ---- Import and export --------------------------------------------------------------------------

void TMainForm::ButtonExportClick()
{
    if (!SaveDialog1)
        SaveDialog1 = MakeConfigDialog(this, "SaveDialog1", QFileDialog::AcceptSave);
    const QString fileName = RunFileDialog(*SaveDialog1);
    if (fileName.isEmpty())
        return;
    const std::string command = BuildWriteConfigCommand();
    if (RefuseCorruptConfiguration(kRefusedExportText))
        return;
    redt2->setPlainText(FromModelLines(command));
    // The file gets the composed bytes themselves, not the box's text read back.
    const ExportResult saved = ExportConfigFile(ToFilePath(fileName), command);
    if (!saved.ok())
        ErrorBox(QString::fromStdString(saved.error));
}

void TMainForm::ButtonImportClick()
{
    if (!OpenDialog1)
        OpenDialog1 = MakeConfigDialog(this, "OpenDialog1", QFileDialog::AcceptOpen);
    const QString fileName = RunFileDialog(*OpenDialog1);
    if (fileName.isEmpty())
        return;
    const ImportedFile file = ImportConfigFile(ToFilePath(fileName));
    if (!file.ok()) {
        ErrorBox(QString::fromStdString(file.error));
        return;
    }
    redt2->setPlainText(FromModelLines(file.text));
    try {
        ReadConfigDocument(file.text);
    } catch (const ReadError& error) {
        ShowErrorBox(ReadFailureText(error));
        return;
    }
    RefreshPages();
}

// ---- Traffic log --------------------------------------------------------------------------------

namespace {

std::optional<std::string> TimeStamp(const QCheckBox* timeStep)
{
    if (!timeStep->isChecked())
        return std::nullopt;
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

}  // namespace

void TMainForm::LogTransmit(const QByteArray& data)
{
    const std::optional<std::string> time = TimeStamp(CheckBoxTimeStep);
    Session(this).view.Append(FormatLogEntry(LogDirection::Transmit, BytesOf(data), CheckBoxRxHex->isChecked(),
                                             time ? std::optional<std::string_view>(*time) : std::nullopt));
}

void TMainForm::LogReceive(const QByteArray& data)
{
    const std::optional<std::string> time = TimeStamp(CheckBoxTimeStep);
    Session(this).view.Append(FormatLogEntry(LogDirection::Receive, BytesOf(data), CheckBoxRxHex->isChecked(),
                                             time ? std::optional<std::string_view>(*time) : std::nullopt));
}

void TMainForm::LogNote(const QString& text) { Session(this).view.Append({LogNoteLine(ToModelText(text))}); }

void TMainForm::ButtonClearClick() { Session(this).view.Clear(); }

QMenu* TMainForm::CreateLogContextMenu(const QPoint& pos)
{
    QMenu* menu = redt1->createStandardContextMenu(pos);
    menu->addSeparator();
    menu->addAction(ActionSaveLog);
    ActionSaveLog->setEnabled(!redt1->document()->isEmpty() || Session(this).view.HasPending());
    return menu;
}

void TMainForm::redt1ContextMenu(const QPoint& pos)
{
    QMenu* menu = CreateLogContextMenu(pos);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(redt1->viewport()->mapToGlobal(pos));
}

void TMainForm::ActionSaveLogClick()
{
    if (!SaveLogDialog) {
        SaveLogDialog = new QFileDialog(this, QString(), QString(), QStringLiteral("文本文件 (*.txt)"));
        SaveLogDialog->setObjectName(QStringLiteral("SaveLogDialog"));
        SaveLogDialog->setWindowTitle(QStringLiteral("保存日志"));
        SaveLogDialog->setAcceptMode(QFileDialog::AcceptSave);
        SaveLogDialog->setFileMode(QFileDialog::AnyFile);
        SaveLogDialog->setDefaultSuffix(QStringLiteral("txt"));
    }
    const QString fileName = RunFileDialog(*SaveLogDialog);
    if (fileName.isEmpty())
        return;
    // What the log shows: lines still waiting for the next repaint included, credentials masked.
    DeviceSession& session = Session(this);
    session.view.Flush();
    QString text = redt1->toPlainText();
    if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n')))
        text += QLatin1Char('\n');
#ifdef Q_OS_WIN
    text.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
#endif
    const QByteArray utf8 = text.toUtf8();
    // Written as an export is: in one piece, readable by the owner only.
    const ExportResult saved = ExportConfigFile(ToFilePath(fileName), BytesOf(utf8));
    if (!saved.ok())
        ErrorBox(QString::fromStdString(saved.error));
}

void TMainForm::ButtonResetCounterClick()
{
    RxByteCount = 0;
    TxByteCount = 0;
}

// ---- Manual send --------------------------------------------------------------------------------

namespace {

void SetTextColour(QPlainTextEdit* edit, LogColour colour)
{
    QPalette palette = edit->palette();
    palette.setColor(QPalette::Text, QColor(colour.r, colour.g, colour.b));
    edit->setPalette(palette);
}

}  // namespace

void TMainForm::ButtonSendClick()
{
    std::string data;
    SendGuardHooks hooks = GuardBoxes(YbCommDevice1, false);
    hooks.prepare = [&] {
        // The box's lines joined by CR LF; nothing appended.
        data = ToModelLines(redt2->toPlainText());
        if (!CheckBoxTxHex->isChecked())
            return true;
        HexPairResult hex = HexPairsToBytes(data);
        if (!hex.ok()) {
            ErrorBox(FromUtf8(HexPairErrorMessage(*hex.error)));
            return false;
        }
        data = std::move(hex.bytes);
        return true;
    };
    if (GuardSend(hooks) != SendGuardResult::Proceed)
        return;
    const QByteArray bytes = ToByteArray(data);
    if (!bytes.isEmpty())
        YbCommDevice1->Write(bytes);
    AddToCounter(TxByteCount, data.size());
    LogTransmit(bytes);
}

void TMainForm::CheckBoxTxHexClick()
{
    const std::string text = ToModelLines(redt2->toPlainText());
    if (CheckBoxTxHex->isChecked()) {
        SetTextColour(redt2, kLogHexColour);
        redt2->setPlainText(QString::fromLatin1(BytesToHexDigits(text)));
        return;
    }
    const HexPairResult hex = HexPairsToBytes(text);
    if (!hex.ok()) {
        // The digits stay as they are, and so does the mode.
        {
            const QSignalBlocker block(CheckBoxTxHex);
            CheckBoxTxHex->setChecked(true);
        }
        ErrorBox(FromUtf8(HexPairErrorMessage(*hex.error)));
        return;
    }
    SetTextColour(redt2, kLogTextColour);
    redt2->setPlainText(FromModelLines(hex.bytes));
}

void TMainForm::Button2Click() { redt2->clear(); }

// Handlers of the command group and the traffic group, the write, import and export commands
// (the PC port bar's are in port_bar.cpp). Each reads its controls, calls a rule of link/ or document/ and shows the
// result, or hands the exchange to the device session; the rules themselves know no widget.
#include "editor/main_window.h"

#include "editor/pages/field_labels.h"

#include "document/document.h"
#include "document/fields.h"
#include "document/file_io.h"
#include "document/text_rules.h"
#include "document/timeout_rules.h"
#include "editor/tools/tool_wiring.h"
#include "editor/session/device_session.h"
#include "provision/read_back_policy.h"
#include "editor/widgets/edit_list.h"
#include "editor/widgets/file_dialogs.h"
#include "editor/session/manual_send.h"
#include "editor/widgets/memo.h"
#include "editor/tools/tool_wiring.h"
#include "editor/widgets/prompter.h"
#include "link/busy_countdown.h"
#include "link/hex_rules.h"
#include "link/link_state.h"
#include "link/serial_component.h"
#include "link/text_codec.h"
#include "link/traffic_log.h"
#include "model/model.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTime>

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace {

const char* const kNoticeCaption = QT_TRANSLATE_NOOP("TMainForm", "提示");
const char* const kPort1OffWriteText =
    QT_TRANSLATE_NOOP("TMainForm",
                      "当前未启用串口1，写入配置可能会导致无法再次设置模块参数！！请务必确认！！，"
                      "按“确定”写入配置，按“取消”终止写入");
const char* const kRefusedWriteText = QT_TRANSLATE_NOOP("TMainForm", "以下参数有误，未写入配置：");
const char* const kRefusedExportText = QT_TRANSLATE_NOOP("TMainForm", "以下参数有误，未导出配置：");
constexpr std::size_t kProblemsShown = 8;

// The configuration file dialogs offer "*.txt" under this name.
const char* const kFileFilter = QT_TRANSLATE_NOOP("TMainForm", "配置文件 (*.txt)");

// The refusal of a configuration whose document would be corrupt; true when refused.
bool RefuseCorruptConfiguration(const char* heading)
{
    const std::vector<Problem> problems = CheckConfiguration(Model);
    if (problems.empty())
        return false;
    QString text = TMainForm::tr(heading);
    for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        text += QLatin1Char('\n') + ShownProblem(problems[i]);
    if (problems.size() > kProblemsShown)
        text += QCoreApplication::translate("TMainForm", "\n……（共%1处）").arg(problems.size());
    ErrorBox(text);
    return true;
}

int TimeoutShown(const QLineEdit* edit) { return ScanDecimal(ToModelText(edit->text())); }

QFileDialog* MakeConfigDialog(QWidget* parent, const char* name, QFileDialog::AcceptMode mode)
{
    auto* dialog = new QFileDialog(parent, QString(), QString(), TMainForm::tr(kFileFilter));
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

// The session lives as long as the window and is wired once, before any handler can run.
void TMainForm::BuildDeviceSession()
{
    deviceSession = new DeviceSession(*this, redt1, this);
    connect(deviceSession, &DeviceSession::WriteRequested, this,
            [this] { Guarded([&] { ButtonWriteConfigClick(); }); });
}

// The tools are built after the window's own controls and handlers, so their handlers of a shared
// signal (the busy tick, a reply) run after the window's.
void TMainForm::BuildTechnicianTools()
{
    tools =
        new TechnicianTools(*this, *deviceSession, {this, grp1, CheckBoxVerifyWrite, grp2, redt1, pgc1, ActionSaveLog});
}

bool TMainForm::VerifyWrite() const { return CheckBoxVerifyWrite->isChecked(); }
QString TMainForm::SendBoxText() const { return MemoText(redt2); }
bool TMainForm::SendBoxHex() const { return CheckBoxTxHex->isChecked(); }

// ---- Command group ------------------------------------------------------------------------------

void TMainForm::SendDeviceCommand(const QByteArray& command)
{
    if (GuardSend(deviceSession->GuardBoxes(true)) != SendGuardResult::Proceed)
        return;
    deviceSession->SendCommand(command + "\r\n");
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

void TMainForm::Timer2Timer()
{
    const std::string status = BusyStatusText;
    const std::optional<std::string> label = BusyCountdownTick();
    if (!label) {
        const bool ended = !LabelReaet->isHidden();
        LabelReaet->hide();
        if (ended)
            deviceSession->BusyCountdownEnded(status);
        return;
    }
    // The status in the window's language, the seconds after it as the countdown gives them.
    const bool prefixed = label->starts_with(status);
    LabelReaet->setText((prefixed ? MessageText(status) : QString()) +
                        FromUtf8(prefixed ? label->substr(status.size()) : *label));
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
    deviceSession->PackageReceived(BytesOf(package));
}

// ---- Write command and the frame time-out rule ---------------------------------------------------

void TMainForm::CheckFrameTimeoutMinimum(int itemIndex, int timeout)
{
    const std::optional<TimeoutStep> step = ::CheckFrameTimeoutMinimum(itemIndex, timeout);
    if (!step)
        return;
    EditComTimeout->setText(QString::number(step->newValue));
    Prompt().Show(tr(kNoticeCaption), MessageText(step->message), Prompter::Information, false);
}

void TMainForm::ComboBoxSetComPortChange()
{
    CheckFrameTimeoutMinimum(ComboBoxSetComPort->Position(), TimeoutShown(EditComTimeout));
}

void TMainForm::ButtonWriteConfigClick()
{
    if (GuardSend(deviceSession->GuardBoxes(true)) != SendGuardResult::Proceed)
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
        Prompt().Show(tr(kNoticeCaption), MessageText(step.message), Prompter::Information, false);
    }
    if (rules.error) {
        ShowErrorBox(NotAnIntegerText(rules.error->value));
        return;
    }
    if (rules.port1Disabled &&
        Prompt().Show(tr("警告！"), tr(kPort1OffWriteText), Prompter::Warning, true) != Prompter::Ok)
        return;

    const std::string command = BuildWriteConfigCommand();
    // A reply read while a box was open may have refreshed the pages just captured.
    if (RefuseCorruptConfiguration(kRefusedWriteText)) {
        BusyCountdown = 0;
        return;
    }
    deviceSession->SendWrite(ToByteArray(command));
}

void TMainForm::CheckBoxVerifyWriteClick()
{
    if (CheckBoxVerifyWrite->isChecked())
        return;
    deviceSession->CancelReadBack();
}

void TMainForm::SetReadBackPolicy(const ReadBackPolicy& policy) { deviceSession->SetReadBackPolicy(policy); }

void TMainForm::SetReconnectTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit)
{
    deviceSession->SetReconnectTiming(interval, limit);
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
    SetMemoText(redt2, FromModelLines(command));
    // The file gets the composed bytes themselves, not the box's text read back.
    SaveChosenFile(fileName, command, "配置");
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
    // Read first; the box then shows the text in pieces, laid out only as they come into view.
    std::optional<QString> failure;
    try {
        ReadConfigDocument(file.text);
    } catch (const ReadError& error) {
        failure = ReadFailureText(error);
    }
    SetMemoText(redt2, FromModelLines(file.text));
    if (failure) {
        ShowErrorBox(*failure);
        return;
    }
    RefreshPages();
    NoteUnreadEntries(*this, file.text);
}

// ---- Traffic log --------------------------------------------------------------------------------

namespace {

std::optional<std::string> TimeStamp(const QCheckBox* timeStep)
{
    if (!timeStep->isChecked())
        return std::nullopt;
    return QTime::currentTime().toString(QStringLiteral("HH:mm:ss")).toStdString();
}

// The standard entries name their keys in their texts ("全选(&A)\tCtrl+A"). A key that the window
// gives to one of its own actions (Ctrl+A is 关于) does not do what the entry says: it is left out
// of the text, and the entry stays.
void DropKeysTakenByTheWindow(QMenu* menu, const QWidget* window)
{
    QList<QKeySequence> taken;
    for (const QAction* action : window->findChildren<QAction*>()) {
        if (!menu->actions().contains(action))
            taken += action->shortcuts();
    }
    for (QAction* action : menu->actions()) {
        const QString text = action->text();
        const qsizetype tab = text.indexOf(QLatin1Char('\t'));
        if (tab >= 0 && taken.contains(QKeySequence(text.mid(tab + 1), QKeySequence::NativeText)))
            action->setText(text.left(tab));
    }
}

}  // namespace

void TMainForm::LogTransmit(const QByteArray& data)
{
    const std::optional<std::string> time = TimeStamp(CheckBoxTimeStep);
    deviceSession->View().Append(FormatLogEntry(LogDirection::Transmit, BytesOf(data), CheckBoxRxHex->isChecked(),
                                                time ? std::optional<std::string_view>(*time) : std::nullopt));
}

void TMainForm::LogReceive(const QByteArray& data, std::string_view context, bool continues)
{
    const bool hex = CheckBoxRxHex->isChecked();
    // Data that goes on without a pause is one entry, however many packages it takes.
    const bool joins = continues && deviceSession->View().ReceiveOpen(hex);
    const std::optional<std::string> time = joins ? std::nullopt : TimeStamp(CheckBoxTimeStep);
    deviceSession->View().AppendReceived(
        FormatLogEntry(LogDirection::Receive, BytesOf(data), hex,
                       time ? std::optional<std::string_view>(*time) : std::nullopt, context, joins),
        hex);
}

void TMainForm::LogNote(const QString& text) { deviceSession->View().Append({LogNoteLine(ToModelText(text))}); }

void TMainForm::ButtonClearClick() { deviceSession->View().Clear(); }

QMenu* TMainForm::CreateLogContextMenu(const QPoint& pos)
{
    QMenu* menu = redt1->createStandardContextMenu(pos);
    DropKeysTakenByTheWindow(menu, this);
    menu->addSeparator();
    menu->addAction(ActionSaveLog);
    ActionSaveLog->setEnabled(!redt1->document()->isEmpty() || deviceSession->View().HasPending());
    tools->AddToLogMenu(menu);
    return menu;
}

void TMainForm::redt1ContextMenu(const QPoint& pos)
{
    // The menu lives until it is done with the entry chosen: "保存日志…" runs its dialog from
    // inside the menu's handling of the click, and a menu left to be deleted once closed could go
    // while the dialog runs (the system's file dialog processes the events that delete it), to
    // be used again when the dialog returns.
    const std::unique_ptr<QMenu> menu(CreateLogContextMenu(pos));
    menu->exec(redt1->viewport()->mapToGlobal(pos));
}

void TMainForm::ActionSaveLogClick()
{
    if (!SaveLogDialog) {
        SaveLogDialog = new QFileDialog(this, QString(), QString(), tr("文本文件 (*.txt)"));
        SaveLogDialog->setObjectName(QStringLiteral("SaveLogDialog"));
        SaveLogDialog->setWindowTitle(tr("保存日志"));
        SaveLogDialog->setAcceptMode(QFileDialog::AcceptSave);
        SaveLogDialog->setFileMode(QFileDialog::AnyFile);
        SaveLogDialog->setDefaultSuffix(QStringLiteral("txt"));
    }
    const QString fileName = RunFileDialog(*SaveLogDialog);
    if (fileName.isEmpty())
        return;
    // What the log shows: lines still waiting for the next repaint included, credentials masked.
    deviceSession->View().Flush();
    const QByteArray shown = MemoText(redt1).toUtf8();  // long lines whole
    std::string text = SavedLogText(BytesOf(shown));
    if (!text.empty() && !text.ends_with('\n'))
        text += '\n';
#ifdef Q_OS_WIN
    std::string lines;  // the line ends Notepad shows
    for (const char c : text) {
        if (c == '\n')
            lines += '\r';
        lines += c;
    }
    text = std::move(lines);
#endif
    // Written as an export is: in one piece, a new file readable by the owner only.
    SaveChosenFile(fileName, text, "日志");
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
    SendManually(*deviceSession, [this] { return SendBoxBytes(*this); });
}

void TMainForm::CheckBoxTxHexClick()
{
    const std::string text = ToModelLines(MemoText(redt2));
    if (CheckBoxTxHex->isChecked()) {
        SetTextColour(redt2, kLogHexColour);
        SetMemoText(redt2, QString::fromLatin1(BytesToHexDigits(text)));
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
    SetMemoText(redt2, FromModelLines(hex.bytes));
}

void TMainForm::Button2Click() { SetMemoText(redt2, {}); }

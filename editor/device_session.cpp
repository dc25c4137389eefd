#include "editor/device_session.h"

#include "document/document.h"
#include "document/field_diff.h"
#include "editor/main_window.h"
#include "editor/prompter.h"
#include "link/link_state.h"
#include "link/text_codec.h"
#include "model/model.h"

#include <QCheckBox>

#include <algorithm>
#include <utility>

namespace {

const QString kNoticeCaption = QStringLiteral("提示");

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

}  // namespace

DeviceSession::DeviceSession(TMainForm* form)
    : QObject(form), form_(form), view_(form->redt1, this), reconnect_(form->YbCommDevice1, this)
{
    giveUp_.setSingleShot(true);
    readBackTick_.setInterval(kReadBackTickMs);
    connect(&giveUp_, &QTimer::timeout, this, [this] {
        Guarded([&] {
            // A package closes only after 4096 bytes or a pause: bytes may still be arriving.
            router_.OnData(form_->YbCommDevice1->LastDataTime());
            HandleOutcome(router_.OnTimer(ReplyRouter::Clock::now()));
        });
    });
    // The adapter went away: the component has closed the port; say so once, and watch for it
    // to come back (the box stays open meanwhile).
    connect(form->YbCommDevice1, &TYbCommDevice::PortLost, this, [this](const QString& text) {
        Guarded([&] {
            Forget();
            reconnect_.Start();
            ErrorBox(text);
        });
    });
    connect(&reconnect_, &PortReconnector::Reconnected, this, [this](const QString& name) {
        Guarded([&] { form_->LogNote(QStringLiteral("（串口 %1 已重新连接）").arg(name)); });
    });
    connect(&reconnect_, &PortReconnector::GaveUp, this, [this](const QString& name) {
        Guarded([&] { form_->LogNote(QStringLiteral("（串口 %1 未重新连接，已停止等待）").arg(name)); });
    });
    connect(&readBackTick_, &QTimer::timeout, this, [this] { Guarded([&] { ReadBackTick(); }); });
}

SendGuardHooks DeviceSession::GuardBoxes(bool withWarning) const
{
    SendGuardHooks hooks;
    hooks.showBusy = [] { ErrorBox(FromUtf8(kBusyText)); };
    if (withWarning) {
        hooks.confirmWarning = [] {
            return Prompt().Show(FromUtf8(kWarningCaption), FromUtf8(kWarningText), Prompter::Warning, true) ==
                   Prompter::Ok;
        };
    }
    hooks.portActive = [port = form_->YbCommDevice1] { return port->Active(); };
    hooks.showPortClosed = [] { ErrorBox(FromUtf8(kPortClosedText)); };
    return hooks;
}

void DeviceSession::SendCommand(const QByteArray& line)
{
    if (check_.OtherSent()) {
        readBackTick_.stop();
        form_->LogNote(FromUtf8(kReadBackCancelledNote));
    }
    form_->YbCommDevice1->Write(line);
    form_->LogTransmit(line);
    router_.CommandSent();
    awaitingReply_ = TYbCommDevice::Clock::now();
}

void DeviceSession::SendWrite(const QByteArray& command)
{
    form_->YbCommDevice1->Write(command);
    form_->LogTransmit(command);
    router_.CommandSent();
    readBackTick_.stop();
    check_.WriteSent(Model);
    awaitingReply_ = TYbCommDevice::Clock::now();
}

void DeviceSession::PackageReceived(std::string_view package)
{
    router_.OnData(form_->YbCommDevice1->LastDataTime());
    HandleOutcome(router_.OnPackage(package, ReplyRouter::Clock::now()));
}

void DeviceSession::BusyCountdownEnded(const std::string& status)
{
    const std::optional<TYbCommDevice::Clock::time_point> sent = std::exchange(awaitingReply_, std::nullopt);
    if (status == kStatusRestarting) {
        const WriteCheck::Step step = check_.RestartEnded(form_->CheckBoxVerifyWrite->isChecked(),
                                                          form_->YbCommDevice1->Active(), WriteCheck::Clock::now());
        if (check_.ReadingBack())
            readBackTick_.start();
        if (step == WriteCheck::Step::SendRead)
            SendReadBack();
        return;
    }
    check_.SendCountdownEnded();
    // Not a byte since the command went out. (A port closed meanwhile tells its own story.)
    if (sent && form_->YbCommDevice1->Active() && form_->YbCommDevice1->LastDataTime() < *sent)
        form_->LogNote(FromUtf8(kNoReplyNote));
}

void DeviceSession::Forget()
{
    giveUp_.stop();
    HandleOutcome(router_.Reset());
}

void DeviceSession::UserTookThePort()
{
    reconnect_.Stop();
    CancelReadBack();
}

void DeviceSession::CancelReadBack()
{
    readBackTick_.stop();
    if (check_.Cancel())
        form_->LogNote(FromUtf8(kReadBackCancelledNote));
}

void DeviceSession::SetReadBackTiming(std::chrono::milliseconds poll, std::chrono::milliseconds limit)
{
    check_.SetTiming(poll, limit);
}

void DeviceSession::SetReconnectTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit)
{
    reconnect_.SetTiming(interval, limit);
}

// The read command of the read-back: no warning box (the tool asks, not the user), but paced and
// logged like every command.
void DeviceSession::SendReadBack()
{
    StartSendCountdown();
    const QByteArray line = "config,readconfig\r\n";
    form_->YbCommDevice1->Write(line);
    form_->LogTransmit(line);
    router_.CommandSent();
}

void DeviceSession::ReadBackTick()
{
    switch (check_.Tick(WriteCheck::Clock::now(), form_->YbCommDevice1->LastDataTime(), router_.Holding(),
                        form_->YbCommDevice1->Active())) {
        case WriteCheck::Step::Wait:
            break;
        case WriteCheck::Step::SendRead:
            SendReadBack();
            break;
        case WriteCheck::Step::GiveUpSilent:
            readBackTick_.stop();
            ErrorBox(FromUtf8(kReadBackSilentText));
            break;
        case WriteCheck::Step::GiveUpPortClosed:
            readBackTick_.stop();
            form_->LogNote(FromUtf8(kReadBackPortClosedNote));
            break;
    }
}

// A document that the read-back asked for: it reaches the model and the pages only when every
// carried field is what was written, and then only when the pages still show what was written
// (a user who edited them while the device restarted keeps the edits).
void DeviceSession::FinishReadBack(const std::string& document)
{
    readBackTick_.stop();
    const WriteCheck::Verdict verdict = check_.DocumentReceived(document);
    switch (verdict.kind) {
        case WriteCheck::Verdict::Kind::Match: {
            form_->BuildWriteConfigCommand();  // the pages as they are now
            if (DiffConfigurations(check_.Written(), Model).empty()) {
                ReadConfigDocument(document);
                form_->RefreshPages();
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

void DeviceSession::HandleOutcome(const ReplyOutcome& outcome)
{
    AddToCounter(RxByteCount, outcome.countBytes);
    for (const ReplyAction& action : outcome.actions) {
        switch (action.kind) {
            case ReplyAction::Kind::Log:
                form_->LogReceive(ToByteArray(action.bytes), action.context);
                // A reply, not a document: "ERROR" to the write means nothing was stored.
                if (action.bytes.size() <= ReplyRouter::kDocumentThreshold && HoldsErrorLine(action.bytes) &&
                    check_.ErrorReceived())
                    ErrorBox(FromUtf8(kWriteRefusedText));
                break;
            case ReplyAction::Kind::RestartCountdown:
                StartRestartCountdown();
                check_.OkReceived();
                break;
            case ReplyAction::Kind::ReadDocument:
                // Long output that holds no document (a device log, binary data) can never be read;
                // it stays in the traffic log only instead of raising a box per package.
                if (!HoldsDocumentStart(action.bytes))
                    break;
                if (check_.ReadingBack()) {
                    FinishReadBack(action.bytes);
                    break;
                }
                try {
                    ReadConfigDocument(action.bytes);
                } catch (const ReadError& error) {
                    ShowErrorBox(ReadFailureText(error));
                    break;
                }
                form_->RefreshPages();
                break;
            case ReplyAction::Kind::DocumentIncomplete:
                if (check_.ReadingBack())
                    break;  // the read-back asks again
                ErrorBox(FromUtf8(kDocumentIncompleteText));
                break;
        }
    }
    if (const auto deadline = router_.Deadline()) {
        const auto wait = std::chrono::ceil<std::chrono::milliseconds>(*deadline - ReplyRouter::Clock::now());
        giveUp_.start(static_cast<int>(std::clamp<long long>(wait.count(), 1, 60'000)));
    } else {
        giveUp_.stop();
    }
}

#include "editor/session/device_session.h"

#include "document/document.h"
#include "document/field_diff.h"
#include "editor/widgets/prompter.h"
#include "link/link_state.h"
#include "link/text_codec.h"
#include "model/model.h"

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
    QString text = FromModelTextEscaped(*value);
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

DeviceSession::DeviceSession(WindowHost& host, QPlainTextEdit* log, QObject* parent)
    : QObject(parent), host_(host), view_(log, this), reconnect_(&host.Port(), this)
{
    giveUp_.setSingleShot(true);
    readBackTick_.setInterval(kReadBackTickMs);
    connect(&giveUp_, &QTimer::timeout, this, [this] {
        Guarded([&] {
            // A package closes only after 4096 bytes or a pause: bytes may still be arriving.
            router_.OnData(host_.Port().LastDataTime());
            HandleOutcome(router_.OnTimer(ReplyRouter::Clock::now()));
        });
    });
    // The adapter went away: the component has closed the port; say so, and watch for it to
    // come back (the box stays open meanwhile). A port that comes and goes shows one box.
    connect(&host_.Port(), &TYbCommDevice::PortLost, this, [this](const QString& text) {
        Guarded([&] {
            Forget();
            reconnect_.Start();
            lostPort_ = host_.Port().PortName();
            ++losses_;
            host_.LogNote(QStringLiteral("（串口 %1 已断开，正在等待重新连接）").arg(lostPort_));
            if (reopenedByWatch_ || lossBoxOpen_)
                return;
            lossBoxOpen_ = true;
            ErrorBox(text);
            lossBoxOpen_ = false;
        });
    });
    connect(&reconnect_, &PortReconnector::Reconnected, this, [this](const QString& name) {
        Guarded([&] {
            reopenedByWatch_ = true;
            ++reconnects_;
            host_.LogNote(QStringLiteral("（串口 %1 已重新连接）").arg(name));
        });
    });
    connect(&reconnect_, &PortReconnector::GaveUp, this, [this](const QString& name) {
        Guarded([&] { host_.LogNote(QStringLiteral("（串口 %1 未重新连接，已停止等待）").arg(name)); });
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
    hooks.portActive = [port = &host_.Port()] { return port->Active(); };
    hooks.showPortClosed = [] { ErrorBox(FromUtf8(kPortClosedText)); };
    return hooks;
}

void DeviceSession::SendCommand(const QByteArray& line)
{
    if (check_.OtherSent()) {
        readBackTick_.stop();
        host_.LogNote(FromUtf8(kReadBackCancelledNote));
    }
    Transmit(line);
    awaitingReply_ = TYbCommDevice::Clock::now();
    emit CommandSent();
}

void DeviceSession::SendWrite(const QByteArray& command)
{
    readBackTick_.stop();
    emit CommandSent();
    if (!host_.VerifyWrite()) {
        Transmit(command);
        check_.WriteSent(Model);
        awaitingReply_ = TYbCommDevice::Clock::now();
        return;
    }
    // Which unit is written: asked, logged and paced like every command; the write follows.
    pendingWrite_ = command;
    pendingConfig_ = Model;
    check_.ImeiAsked();
    const QByteArray line = "rrpc,getimei\r\n";
    Transmit(line);
    awaitingReply_ = TYbCommDevice::Clock::now();
}

void DeviceSession::WriteNow()
{
    const QByteArray command = std::exchange(pendingWrite_, {});
    StartSendCountdown();  // the write's own time for its answer
    Transmit(command);
    check_.WriteSent(pendingConfig_);
    awaitingReply_ = TYbCommDevice::Clock::now();
}

void DeviceSession::SendPoll(const QByteArray& line) { Transmit(line); }

void DeviceSession::PackageReceived(std::string_view package)
{
    router_.OnData(host_.Port().LastDataTime());
    packageContinues_ = host_.Port().PackageContinues();
    HandleOutcome(router_.OnPackage(package, ReplyRouter::Clock::now()));
    packageContinues_ = false;
}

void DeviceSession::BusyCountdownEnded(const std::string& status)
{
    const std::optional<TYbCommDevice::Clock::time_point> sent = std::exchange(awaitingReply_, std::nullopt);
    if (status == kStatusRestarting) {
        const WriteCheck::Step step =
            check_.RestartEnded(host_.VerifyWrite(), host_.Port().Active(), WriteCheck::Clock::now());
        if (check_.ReadingBack())
            readBackTick_.start();
        if (step == WriteCheck::Step::SendRead)
            SendReadBack();
        return;
    }
    const WriteCheck::Phase before = check_.Current();
    if (check_.SendCountdownEnded()) {
        if (before == WriteCheck::Phase::AskingImei) {
            pendingWrite_.clear();
            ErrorBox(FromUtf8(kNoImeiBeforeWriteText));
        } else {
            ShowVerdict(check_.TakeVerdict());
        }
    }
    // Not a byte since the command went out. (A port closed meanwhile tells its own story.)
    if (sent && host_.Port().Active() && host_.Port().LastDataTime() < *sent)
        host_.LogNote(FromUtf8(kNoReplyNote));
    emit SendCountdownEnded();
}

void DeviceSession::Forget()
{
    giveUp_.stop();
    HandleOutcome(router_.Reset());
}

void DeviceSession::UserTookThePort()
{
    reconnect_.Stop();
    if (check_.Current() == WriteCheck::Phase::AskingImei) {
        check_.Cancel();
        pendingWrite_.clear();
        host_.LogNote(FromUtf8(kWriteCancelledNote));
        return;
    }
    CancelReadBack();
}

void DeviceSession::CancelReadBack()
{
    // A write that waits for the IMEI still goes; the read-back after it is what the box decides.
    if (check_.Current() == WriteCheck::Phase::AskingImei)
        return;
    readBackTick_.stop();
    if (check_.Cancel())
        host_.LogNote(FromUtf8(kReadBackCancelledNote));
}

void DeviceSession::SetReadBackPolicy(const ReadBackPolicy& policy) { check_.SetPolicy(policy); }

std::optional<DeviceSession::ReadBackWait> DeviceSession::PendingReadBack() const
{
    // A write without the verify box restarts the unit too, but nothing is read back.
    if (check_.Current() == WriteCheck::Phase::Restarting && !host_.VerifyWrite())
        return std::nullopt;
    const auto pending = check_.PendingReadBack(WriteCheck::Clock::now());
    if (!pending)
        return std::nullopt;
    const auto left = std::chrono::ceil<std::chrono::seconds>(pending->left);
    return ReadBackWait{pending->restarting, int(std::max<std::chrono::seconds::rep>(0, left.count()))};
}

void DeviceSession::SetReconnectTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit)
{
    reconnect_.SetTiming(interval, limit);
}

// The read command of the read-back: no warning box (the tool asks, not the user), but paced and
// logged like every command.
void DeviceSession::SendReadBack() { SendLine("config,readconfig\r\n"); }

void DeviceSession::SendLine(const QByteArray& line)
{
    StartSendCountdown();
    Transmit(line);
}

void DeviceSession::Transmit(const QByteArray& bytes)
{
    host_.Port().Write(bytes);
    host_.LogTransmit(bytes);
    router_.CommandSent();
}

void DeviceSession::ReadBackTick()
{
    switch (
        check_.Tick(WriteCheck::Clock::now(), host_.Port().LastDataTime(), router_.Holding(), host_.Port().Active())) {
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
            host_.LogNote(FromUtf8(kReadBackPortClosedNote));
            break;
    }
}

// A document that the read-back asked for: the unit is asked for its IMEI first when the write
// knew it; the verdict then decides.
void DeviceSession::FinishReadBack(const std::string& document)
{
    readBackTick_.stop();
    readBack_ = document;
    if (check_.DocumentReceived(document))
        return ShowVerdict(check_.TakeVerdict());
    // The read-back of another unit proves nothing: the IMEI again, paced and logged.
    SendLine("rrpc,getimei\r\n");
}

// A match reaches the model and the pages, and then only when the pages still show what was
// written (a user who edited them while the device restarted keeps the edits).
void DeviceSession::ShowVerdict(const WriteCheck::Verdict& verdict)
{
    const std::string document = std::exchange(readBack_, {});
    switch (verdict.kind) {
        case WriteCheck::Verdict::Kind::Match: {
            host_.CapturePages();  // the pages as they are now
            if (DiffConfigurations(check_.Written(), Model).empty()) {
                ReadConfigDocument(document);
                host_.ShowDocument();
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
        case WriteCheck::Verdict::Kind::OtherUnit:
            ErrorBox(
                FromUtf8(kReadBackOtherUnitText).arg(FromUtf8(verdict.answeredImei), FromUtf8(verdict.writtenImei)));
            break;
        case WriteCheck::Verdict::Kind::Unconfirmed:
            ErrorBox(FromUtf8(kReadBackUnconfirmedText));
            break;
    }
}

void DeviceSession::HandleOutcome(const ReplyOutcome& outcome)
{
    AddToCounter(RxByteCount, outcome.countBytes);
    for (const ReplyAction& action : outcome.actions) {
        switch (action.kind) {
            case ReplyAction::Kind::Log:
                host_.LogReceive(ToByteArray(action.bytes), action.context, std::exchange(packageContinues_, false));
                if (action.bytes.size() > ReplyRouter::kDocumentThreshold)
                    break;
                // A reply, not a document: "ERROR" to the write means nothing was stored.
                if (HoldsErrorLine(action.bytes) && check_.ErrorReceived())
                    ErrorBox(FromUtf8(kWriteRefusedText));
                // The IMEI that a verified write waits for, or that confirms the unit read back.
                switch (check_.ReplyReceived(action.bytes)) {
                    case WriteCheck::ReplyUse::None:
                        break;
                    case WriteCheck::ReplyUse::SendWrite:
                        WriteNow();
                        break;
                    case WriteCheck::ReplyUse::Verdict:
                        ShowVerdict(check_.TakeVerdict());
                        break;
                }
                emit ReplyReceived(ToByteArray(action.bytes));
                break;
            case ReplyAction::Kind::RestartCountdown:
                StartRestartCountdown();
                check_.OkReceived(WriteCheck::Clock::now());
                break;
            case ReplyAction::Kind::ReadDocument:
                // Long output that holds no document (a device log, binary data) can never be read;
                // it stays in the traffic log only instead of raising a box per package.
                if (!HoldsDocumentStart(action.bytes))
                    break;
                emit DocumentReceived(ToByteArray(action.bytes));
                if (check_.ReadingBack()) {
                    FinishReadBack(action.bytes);
                    break;
                }
                if (divert_) {
                    std::exchange(divert_, nullptr)(action.bytes);
                    break;
                }
                try {
                    ReadConfigDocument(action.bytes);
                } catch (const ReadError& error) {
                    ShowErrorBox(ReadFailureText(error));
                    break;
                }
                host_.ShowDocument();
                break;
            case ReplyAction::Kind::DocumentIncomplete:
                if (check_.ReadingBack())
                    break;  // the read-back asks again
                ErrorBox(FromUtf8(kDocumentIncompleteText));
                if (divert_)
                    std::exchange(divert_, nullptr)(std::nullopt);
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

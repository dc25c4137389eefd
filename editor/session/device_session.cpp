#include "editor/session/device_session.h"

#include "document/document.h"
#include "document/field_diff.h"
#include "document/field_table.h"
#include "editor/pages/field_labels.h"
#include "editor/session/write_texts.h"
#include "editor/widgets/prompter.h"
#include "link/link_state.h"
#include "link/text_codec.h"
#include "model/model.h"

#include <QCoreApplication>

#include <algorithm>
#include <utility>

namespace {

QString Said(std::string_view text) { return QCoreApplication::translate(kSessionTextContext, text.data()); }

const char* const kNoticeCaption = QT_TRANSLATE_NOOP("DeviceSession", "提示");

constexpr std::size_t kDifferencesShown = 8;
constexpr qsizetype kValueShown = 40;

// A value of the mismatch box: quoted, control characters escaped, long texts cut.
QString ShownValue(const std::optional<std::string>& value)
{
    if (!value)
        return Said(QT_TRANSLATE_NOOP("DeviceSession", "（无）"));
    QString text = FromModelTextEscaped(*value);
    if (text.size() > kValueShown)
        text = text.left(kValueShown) + QStringLiteral("…");
    return QStringLiteral("“%1”").arg(text);
}

QString MismatchText(const std::vector<FieldDifference>& differences)
{
    QString text = Said(kWriteMismatchText);
    for (std::size_t i = 0; i < differences.size() && i < kDifferencesShown; ++i) {
        const FieldDifference& d = differences[i];
        QString where = ShownLocation(d.location);
        if (!where.endsWith(QStringLiteral("：")))
            where += QStringLiteral("：");
        text += QLatin1Char('\n') + where;
        if (d.credential)
            text += Said(kCredentialDiffers);
        else
            text += Said(QT_TRANSLATE_NOOP("DeviceSession", "写入%1，回读%2")).arg(ShownValue(d.a), ShownValue(d.b));
    }
    if (differences.size() > kDifferencesShown)
        text += Said(QT_TRANSLATE_NOOP("DeviceSession", "\n……（共%1处）")).arg(differences.size());
    return text;
}

}  // namespace

DeviceSession::DeviceSession(WindowHost& host, QPlainTextEdit* log, QObject* parent)
    : QObject(parent),
      host_(host),
      view_(log, this),
      link_({[this](const QByteArray& bytes, bool ownCountdown, bool awaitsReply) {
                 Guarded([&] {
                     if (ownCountdown)
                         StartSendCountdown();
                     Transmit(bytes);
                     if (awaitsReply)
                         awaitingReply_ = TYbCommDevice::Clock::now();
                 });
             },
             [this] { return host_.Port().Active(); }, [this] { return host_.Port().LastDataTime(); },
             [this] { return router_.Holding(); }},
            kReadBackTickMs, this),
      // The window's link waits by its own countdowns: the engine's time-out is not used.
      write_(link_, std::chrono::milliseconds::zero(), ReadBackPolicy{}, this),
      reconnect_(&host.Port(), this)
{
    giveUp_.setSingleShot(true);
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
            host_.LogNote(
                Said(QT_TRANSLATE_NOOP("DeviceSession", "（串口 %1 已断开，正在等待重新连接）")).arg(lostPort_));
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
            host_.LogNote(Said(QT_TRANSLATE_NOOP("DeviceSession", "（串口 %1 已重新连接）")).arg(name));
        });
    });
    connect(&reconnect_, &PortReconnector::GaveUp, this, [this](const QString& name) {
        Guarded([&] {
            host_.LogNote(Said(QT_TRANSLATE_NOOP("DeviceSession", "（串口 %1 未重新连接，已停止等待）")).arg(name));
        });
    });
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
    if (write_.Running()) {
        const bool readingBack = ReadingBack();
        EndWrite();
        if (readingBack)
            host_.LogNote(Said(kReadBackCancelledNote));
    }
    Transmit(line);
    awaitingReply_ = TYbCommDevice::Clock::now();
    emit CommandSent();
}

void DeviceSession::SendWrite(const QByteArray& command)
{
    EndWrite();
    emit CommandSent();
    written_ = Model;
    writeSent_ = false;
    link_.Begin();
    const auto events = [this](VerifiedWrite::Event event, int) {
        if (event == VerifiedWrite::Event::Sent)
            writeSent_ = true;
    };
    const auto done = [this](VerifiedWriteResult result) { Guarded([&] { ShowResult(result); }); };
    // Always read back after the restart: the box decides when the restart ends. With the box
    // checked, the unit's IMEI is asked first so that the read-back can be tied to the unit.
    if (host_.VerifyWrite())
        write_.RunAskingImei(command, Model, events, done);
    else
        write_.Run(command, Model, {}, true, events, done);
}

bool DeviceSession::ReadingBack() const
{
    const SessionLink::Mode mode = link_.Current();
    return mode == SessionLink::Mode::Reading || (mode == SessionLink::Mode::Asking && writeSent_);
}

void DeviceSession::EndWrite()
{
    write_.Cancel();
    link_.Cancel();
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
        if (link_.Current() == SessionLink::Mode::Pausing) {
            if (host_.VerifyWrite())
                link_.RestartEnded();
            else
                EndWrite();  // without the box the write ends at its restart
        }
        return;
    }
    link_.SendCountdownEnded();
    // Not a byte since the command went out. (A port closed meanwhile tells its own story.)
    if (sent && host_.Port().Active() && host_.Port().LastDataTime() < *sent)
        host_.LogNote(Said(kNoReplyNote));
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
    if (AskingImeiBefore()) {
        EndWrite();
        host_.LogNote(Said(kWriteCancelledNote));
        return;
    }
    CancelReadBack();
}

void DeviceSession::CancelReadBack()
{
    // A write that waits for the IMEI still goes, and one awaiting its answer still takes it; the
    // read-back after it is what the box decides.
    const SessionLink::Mode mode = link_.Current();
    if (AskingImeiBefore() || mode == SessionLink::Mode::Idle || mode == SessionLink::Mode::AwaitingOk)
        return;
    EndWrite();
    host_.LogNote(Said(kReadBackCancelledNote));
}

void DeviceSession::SetReadBackPolicy(const ReadBackPolicy& policy) { write_.SetPolicy(policy); }

std::optional<DeviceSession::ReadBackWait> DeviceSession::PendingReadBack() const
{
    // A write without the verify box restarts the unit too, but nothing is read back.
    if (link_.Current() == SessionLink::Mode::Pausing && !host_.VerifyWrite())
        return std::nullopt;
    const auto pending = link_.PendingReadBack(SessionLink::Clock::now());
    if (!pending)
        return std::nullopt;
    const auto left = std::chrono::ceil<std::chrono::seconds>(pending->left);
    return ReadBackWait{pending->restarting, int(std::max<std::chrono::seconds::rep>(0, left.count()))};
}

void DeviceSession::SetReconnectTiming(std::chrono::milliseconds interval, std::chrono::milliseconds limit)
{
    reconnect_.SetTiming(interval, limit);
}

void DeviceSession::Transmit(const QByteArray& bytes)
{
    host_.Port().Write(bytes);
    host_.LogTransmit(bytes);
}

// A match reaches the model and the pages, and then only when the pages still show what was
// written (a user who edited them while the device restarted keeps the edits).
void DeviceSession::ShowResult(const VerifiedWriteResult& result)
{
    using Outcome = VerifiedWriteResult::Outcome;
    switch (result.outcome) {
        case Outcome::Written:
        case Outcome::Unanswered:  // the note of a command without reply says it
            break;
        case Outcome::Verified:
            host_.CapturePages();  // the pages as they are now
            if (DiffConfigurations(written_, Model).empty()) {
                ReadConfigDocument(result.document);
                host_.ShowDocument();
            }
            Prompt().Show(Said(kNoticeCaption), Said(kWriteVerifiedText), Prompter::Information, false);
            break;
        case Outcome::NoImeiBefore:
            ErrorBox(Said(kNoImeiBeforeWriteText));
            break;
        case Outcome::Refused:
            ErrorBox(Said(kWriteRefusedText));
            break;
        case Outcome::PortLost:
            host_.LogNote(Said(kReadBackPortClosedNote));
            break;
        case Outcome::Silent:
            ErrorBox(Said(kReadBackSilentText));
            break;
        case Outcome::Unreadable:
            ErrorBox(Said(kReadBackUnreadableText) + QLatin1Char('\n') + ReadFailureText(*result.readError));
            break;
        case Outcome::Mismatch:
            ErrorBox(MismatchText(result.differences));
            break;
        case Outcome::OtherUnit:
            ErrorBox(Said(kReadBackOtherUnitText).arg(FromUtf8(result.otherImei), FromUtf8(result.imei)));
            break;
        case Outcome::Unconfirmed:
            ErrorBox(Said(kReadBackUnconfirmedText));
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
                // A reply, not a document: "ERROR" to the write, or the IMEI the write asked.
                link_.ReplyReceived(action.bytes);
                emit ReplyReceived(ToByteArray(action.bytes));
                break;
            case ReplyAction::Kind::RestartCountdown:
                StartRestartCountdown();
                link_.OkReceived();
                break;
            case ReplyAction::Kind::ReadDocument:
                // Long output that holds no document (a device log, binary data) can never be read;
                // it stays in the traffic log only instead of raising a box per package.
                if (!HoldsDocumentStart(action.bytes))
                    break;
                emit DocumentReceived(ToByteArray(action.bytes));
                if (link_.Current() == SessionLink::Mode::Reading) {
                    link_.DocumentReceived(action.bytes);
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
                NoteUnreadEntries(host_, action.bytes);
                break;
            case ReplyAction::Kind::DocumentIncomplete:
                if (link_.Current() == SessionLink::Mode::Reading)
                    break;  // the read-back asks again
                ErrorBox(QCoreApplication::translate(kMessageContext, kDocumentIncompleteText.data()));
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

void NoteUnreadEntries(WindowHost& host, std::string_view document)
{
    if (const auto places = ReadDocumentPlaces(document))
        for (const UnreadEntry& entry : places->unread)
            host.LogNote(QStringLiteral("（%1）").arg(FromUtf8(UnreadEntryNote(entry.channel, entry.kind))));
}

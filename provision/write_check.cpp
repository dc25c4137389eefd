/*
 * Follows a write as a state machine that the caller feeds with commands sent, replies, documents
 * and the time; the phase decides what a reply or an ended countdown means. DocumentReceived
 * stores a verdict, which for a write tied to an IMEI stays provisional until ReplyReceived
 * confirms the unit or replaces it, or SendCountdownEnded turns it into Unconfirmed. The caller
 * fetches it with TakeVerdict.
 */
#include "provision/write_check.h"

#include "provision/device_answers.h"

#include <utility>

std::optional<std::string> ImeiInReply(std::string_view reply)
{
    while (!reply.empty()) {
        // Either character ends a line, so "\r\n" gives an empty line between the two, which is
        // tried like the others.
        const std::size_t end = reply.find_first_of("\r\n");
        const std::string_view line = reply.substr(0, end);
        if (auto imei = ImeiInAnswer(line))
            return imei;
        // Must come before the prefix is removed: npos + 1 wraps to 0, and the loop would never
        // end.
        if (end == std::string_view::npos)
            break;
        reply.remove_prefix(end + 1);
    }
    return std::nullopt;
}

void WriteCheck::ImeiAsked()
{
    imei_.clear();
    phase_ = Phase::AskingImei;
}

void WriteCheck::WriteSent(const Configuration& written)
{
    written_ = written;
    if (phase_ != Phase::AskingImei)
        imei_.clear();  // not tied to a unit: the write was not verified when it went
    phase_ = Phase::AwaitingAnswer;
}

bool WriteCheck::OtherSent()
{
    // Read before the phase is reset. A restart or a write waiting for its IMEI is ended here too,
    // but gives false.
    const bool readingBack = phase_ == Phase::ReadingBack || phase_ == Phase::ConfirmingUnit;
    phase_ = Phase::Idle;
    return readingBack;
}

WriteCheck::ReplyUse WriteCheck::ReplyReceived(std::string_view reply)
{
    if (phase_ != Phase::AskingImei && phase_ != Phase::ConfirmingUnit)
        return ReplyUse::None;
    const std::optional<std::string> imei = ImeiInReply(reply);
    if (!imei)
        return ReplyUse::None;
    // The phase stays AskingImei on purpose: WriteSent takes it as the sign to keep imei_.
    if (phase_ == Phase::AskingImei) {
        imei_ = *imei;
        return ReplyUse::SendWrite;
    }
    phase_ = Phase::Idle;
    // When the IMEIs match, the verdict stored by DocumentReceived stands, Match or Mismatch.
    if (*imei != imei_) {
        verdict_ = {};
        verdict_.kind = Verdict::Kind::OtherUnit;
        verdict_.writtenImei = imei_;
        verdict_.answeredImei = *imei;
    }
    return ReplyUse::Verdict;
}

void WriteCheck::OkReceived(TimePoint now)
{
    // A second "OK" during the restart is ignored, so it cannot start the schedule again.
    if (phase_ != Phase::AwaitingAnswer)
        return;
    phase_ = Phase::Restarting;
    schedule_.Start(now);
}

bool WriteCheck::ErrorReceived()
{
    if (phase_ != Phase::AwaitingAnswer)
        return false;
    phase_ = Phase::Idle;
    return true;
}

bool WriteCheck::SendCountdownEnded()
{
    switch (phase_) {
        // The write did go out, so no dropped write is reported; being idle, the check ignores a
        // later "OK".
        case Phase::AwaitingAnswer:
            phase_ = Phase::Idle;
            return false;
        case Phase::AskingImei:
            phase_ = Phase::Idle;
            return true;
        case Phase::ConfirmingUnit:
            phase_ = Phase::Idle;
            verdict_ = {};
            verdict_.kind = Verdict::Kind::Unconfirmed;
            return true;
        default:
            return false;
    }
}

WriteCheck::Step WriteCheck::RestartEnded(bool verify, bool portOpen, TimePoint now)
{
    if (phase_ != Phase::Restarting)
        return Step::Wait;
    if (!verify) {
        phase_ = Phase::Idle;
        return Step::Wait;
    }
    phase_ = Phase::ReadingBack;
    // The first tick is made at once, with no data time yet, so the caller must act on the step
    // returned here too.
    return Tick(now, TimePoint{}, false, portOpen);
}

WriteCheck::Step WriteCheck::Tick(TimePoint now, TimePoint lastData, bool holding, bool portOpen)
{
    if (phase_ != Phase::ReadingBack)
        return Step::Wait;
    // A lost port may come back: the policy's time runs on, but nothing is sent meanwhile.
    if (!portOpen) {
        if (!schedule_.Over(now))
            return Step::Wait;
        phase_ = Phase::Idle;
        return Step::GiveUpPortClosed;
    }
    switch (schedule_.Tick(now, lastData, holding)) {
        case ReadBackStep::Wait:
            return Step::Wait;
        case ReadBackStep::SendRead:
            return Step::SendRead;
        case ReadBackStep::GiveUp:
            break;
    }
    phase_ = Phase::Idle;
    return Step::GiveUpSilent;
}

std::optional<WriteCheck::Pending> WriteCheck::PendingReadBack(TimePoint now) const
{
    // Until the first read command has gone, ReadingBack is still shown as restarting.
    const bool reading = phase_ == Phase::ReadingBack && schedule_.FirstReadSent();
    if (phase_ != Phase::Restarting && phase_ != Phase::ReadingBack)
        return std::nullopt;
    if (reading)
        return Pending{false, schedule_.ReadingLeft(now)};
    return Pending{true, schedule_.RestartLeft(now)};
}

bool WriteCheck::DocumentReceived(std::string_view document)
{
    verdict_ = {};
    ReadBackComparison compared = CompareReadBack(written_, document);
    if (compared.readError) {
        phase_ = Phase::Idle;
        verdict_.kind = Verdict::Kind::Unreadable;
        verdict_.readError = std::move(compared.readError);
        return true;
    }
    verdict_.differences = std::move(compared.differences);
    verdict_.kind = verdict_.differences.empty() ? Verdict::Kind::Match : Verdict::Kind::Mismatch;
    // Without an IMEI there is no unit to confirm, so the comparison is final.
    if (imei_.empty()) {
        phase_ = Phase::Idle;
        return true;
    }
    phase_ = Phase::ConfirmingUnit;
    return false;
}

// Take it once: a second call gives the default verdict, whose kind is Match.
WriteCheck::Verdict WriteCheck::TakeVerdict() { return std::exchange(verdict_, {}); }

bool WriteCheck::Cancel()
{
    // AwaitingAnswer is left as it is, so an "OK" can still start the restart.
    if (phase_ != Phase::Restarting && phase_ != Phase::ReadingBack && phase_ != Phase::AskingImei &&
        phase_ != Phase::ConfirmingUnit)
        return false;
    phase_ = Phase::Idle;
    return true;
}

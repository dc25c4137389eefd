// What follows a write of the configuration in the window: the device's answer to it, the restart
// that an "OK" starts, and the read-back that proves what the device kept. No widgets and no
// clock of its own: the window passes the time and the events, and does what the results say
// (send a command, show a box, add a note to the log).
//
//   idle --ImeiAsked--> asking IMEI --IMEI--> (the write goes) --WriteSent--> awaiting answer
//   awaiting answer --"OK"--> restarting --RestartEnded--> reading back --document--> confirming
//   the unit --IMEI--> verdict, idle
//
// A verified write is tied to its unit: the IMEI is asked before the write and again after the
// document came back, and the read-back of another unit is no proof. Reading back follows the
// one read-back policy (read_back_policy.h). A document that arrives meanwhile is this check's
// own: it goes to the model only when every carried field matches what was written.
#pragma once

#include "document/document.h"
#include "document/field_diff.h"
#include "model/model.h"
#include "provision/read_back_policy.h"

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Box texts (UTF-8).
inline constexpr std::string_view kWriteRefusedText = "设备拒绝了配置（ERROR），配置未写入。";
inline constexpr std::string_view kWriteVerifiedText = "写入成功，回读校验一致。";
inline constexpr std::string_view kWriteMismatchText = "回读校验不一致：";
inline constexpr std::string_view kReadBackSilentText = "写入后回读校验失败：设备没有回送配置，无法确认配置已写入。";
inline constexpr std::string_view kReadBackUnreadableText = "写入后回读校验失败：回读的配置无法读取。";
// %1: the IMEI that answered, %2: the IMEI of the unit written.
inline constexpr std::string_view kReadBackOtherUnitText =
    "写入后回读校验失败：应答的是另一台设备（IMEI %1，写入的是 IMEI %2），无法确认配置已写入。";
inline constexpr std::string_view kReadBackUnconfirmedText =
    "写入后回读校验失败：回读后设备没有应答IMEI查询，无法确认是同一台设备。";
inline constexpr std::string_view kNoImeiBeforeWriteText =
    "设备没有应答IMEI查询，配置未写入（写入后回读校验需要先确认设备的IMEI）。";
// The credential that differs: never its values.
inline constexpr std::string_view kCredentialDiffers = "不同";

// Notes in the traffic log (UTF-8).
inline constexpr std::string_view kNoReplyNote = "（设备无应答）";
inline constexpr std::string_view kReadBackPortClosedNote = "（串口已关闭，未进行写入后的回读校验）";
inline constexpr std::string_view kReadBackCancelledNote = "（已取消写入后的回读校验）";
inline constexpr std::string_view kWriteCancelledNote = "（已取消写入，配置未写入）";

class WriteCheck {
public:
    using Clock = ReadBackSchedule::Clock;
    using TimePoint = Clock::time_point;

    enum class Phase { Idle, AskingImei, AwaitingAnswer, Restarting, ReadingBack, ConfirmingUnit };

    // What a read-back came to.
    struct Verdict {
        enum class Kind { Match, Mismatch, Unreadable, OtherUnit, Unconfirmed };
        Kind kind = Kind::Match;
        std::vector<FieldDifference> differences;  // Mismatch: in page order
        std::optional<ReadError> readError;        // Unreadable: why
        std::string writtenImei, answeredImei;     // OtherUnit
    };

    // What a tick of the read-back asks for.
    enum class Step { Wait, SendRead, GiveUpSilent, GiveUpPortClosed };

    // What a reply (not a document) means to the check.
    enum class ReplyUse { None, SendWrite, Verdict };

    explicit WriteCheck(ReadBackPolicy policy = {}) : schedule_(policy) {}
    void SetPolicy(ReadBackPolicy policy) { schedule_.SetPolicy(policy); }
    const ReadBackPolicy& Policy() const { return schedule_.Policy(); }

    Phase Current() const { return phase_; }
    bool ReadingBack() const { return phase_ == Phase::ReadingBack; }
    // What was written by the last write (the configuration its document carries).
    const Configuration& Written() const { return written_; }
    // The IMEI of the unit the write is for, once it answered.
    const std::string& Imei() const { return imei_; }

    // A verified write begins: the IMEI query went out; the write waits for its answer.
    void ImeiAsked();
    // The write command went out carrying this configuration (a verified write: after the IMEI
    // came).
    void WriteSent(const Configuration& written);
    // Any other command went out (a query, a read, the factory reset): what follows is not the
    // answer to the write, nor the document read back. True when a read-back was under way.
    bool OtherSent();

    // A reply of the device that is not a document: the IMEI a verified write waits for
    // (SendWrite: the write goes now), or the one that confirms the unit after the read-back
    // (Verdict: TakeVerdict has it).
    ReplyUse ReplyReceived(std::string_view reply);
    // A reply that starts the restart countdown ("OK").
    void OkReceived(TimePoint now);
    // A reply with a line "ERROR". True when it answers the write: the configuration was refused.
    bool ErrorReceived();
    // The send countdown ran out. An answer that comes later is no answer to the write. True
    // when that ends the check: a write that waited for the IMEI is dropped (nothing was sent),
    // or the unit did not confirm its IMEI after the read-back (TakeVerdict has it).
    bool SendCountdownEnded();

    // The restart countdown ran out. With verify, the check reads back when the policy says
    // (SendRead when the port is open); with the port lost, Wait (it may come back; Tick
    // decides). Otherwise the check ends.
    Step RestartEnded(bool verify, bool portOpen, TimePoint now);

    // While reading back, every so often. lastData: when the last byte came from the device;
    // holding: a document is arriving in pieces; portOpen: the port is open now (a lost port may
    // come back while the check waits).
    Step Tick(TimePoint now, TimePoint lastData, bool holding, bool portOpen);

    // A document the device sent while reading back: read into a scratch configuration and
    // compared field by field with what was written. True when the verdict is in (TakeVerdict);
    // false when the unit is asked for its IMEI first (the check then confirms the unit).
    bool DocumentReceived(std::string_view document);
    Verdict TakeVerdict();

    // For a display: a read-back that waits for the restart (and the time until the first read
    // command), or that reads back (and the time it may still ask). Nullopt otherwise.
    struct Pending {
        bool restarting = false;
        Clock::duration left{};
    };
    std::optional<Pending> PendingReadBack(TimePoint now) const;

    // The user stopped the read-back (closed the port, changed a port setting, unchecked the box).
    // True when one was pending: the restart countdown, the read-back itself, or a write that
    // waited for the IMEI. An answer to the write is still taken.
    bool Cancel();

private:
    ReadBackSchedule schedule_;
    Phase phase_ = Phase::Idle;
    Configuration written_;
    std::string imei_;
    Verdict verdict_;
};

// Every line of a reply that carries a 15-digit IMEI, the first one.
std::optional<std::string> ImeiInReply(std::string_view reply);

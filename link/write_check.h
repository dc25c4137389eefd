// What follows a write of the configuration: the device's answer to it, the restart that an "OK"
// starts, and the read-back that proves what the device kept. No widgets and no clock of its own:
// the window passes the time and the events, and does what the results say (send the read
// command, show a box, add a note to the log).
//
//   idle --WriteSent--> awaiting answer --"OK"--> restarting --RestartEnded--> reading back --> idle
//                            | "ERROR": refused          (verify off: idle)      | document: verdict
//                            | send countdown ends: idle                         | silent: given up
//
// Reading back sends the read command at once, and again after every PollInterval in which no
// byte came, until a document arrives or Limit has passed since the first. A document that arrives
// meanwhile is this check's own: it goes to the model only when every carried field matches what
// was written.
#pragma once

#include "document/document.h"
#include "document/field_diff.h"
#include "model/model.h"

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
// The credential that differs: never its values.
inline constexpr std::string_view kCredentialDiffers = "不同";

// Notes in the traffic log (UTF-8).
inline constexpr std::string_view kNoReplyNote = "（设备无应答）";
inline constexpr std::string_view kReadBackPortClosedNote = "（串口已关闭，未进行写入后的回读校验）";
inline constexpr std::string_view kReadBackCancelledNote = "（已取消写入后的回读校验）";

class WriteCheck {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;
    using Duration = std::chrono::milliseconds;

    static constexpr Duration kPollInterval{2000};
    static constexpr Duration kLimit{30000};

    enum class Phase { Idle, AwaitingAnswer, Restarting, ReadingBack };

    // What a read-back came to.
    struct Verdict {
        enum class Kind { Match, Mismatch, Unreadable };
        Kind kind = Kind::Match;
        std::vector<FieldDifference> differences;  // Mismatch: in page order
        std::optional<ReadError> readError;        // Unreadable: why
    };

    // What a tick of the read-back asks for.
    enum class Step { Wait, SendRead, GiveUpSilent, GiveUpPortClosed };

    WriteCheck(Duration pollInterval = kPollInterval, Duration limit = kLimit) : poll_(pollInterval), limit_(limit) {}
    void SetTiming(Duration pollInterval, Duration limit)
    {
        poll_ = pollInterval;
        limit_ = limit;
    }

    Phase Current() const { return phase_; }
    bool ReadingBack() const { return phase_ == Phase::ReadingBack; }
    // What was written by the last write (the configuration its document carries).
    const Configuration& Written() const { return written_; }

    // The write command went out carrying this configuration.
    void WriteSent(const Configuration& written);
    // Any other command went out (a query, a read, the factory reset): what follows is not the
    // answer to the write, nor the document read back. True when a read-back was under way.
    bool OtherSent();

    // A reply that starts the restart countdown ("OK").
    void OkReceived();
    // A reply with a line "ERROR". True when it answers the write: the configuration was refused.
    bool ErrorReceived();
    // The send countdown ran out. An answer that comes later is no answer to the write.
    void SendCountdownEnded();

    // The restart countdown ran out. With verify, the check reads back: SendRead when the port is
    // open; with the port lost, Wait (it may come back; Tick decides). Otherwise the check ends.
    Step RestartEnded(bool verify, bool portOpen, TimePoint now);

    // While reading back, every so often. lastData: when the last byte came from the device;
    // holding: a document is arriving in pieces; portOpen: the port is open now (a lost port may
    // come back while the check waits). The check gives up once Limit has passed and the device
    // has been silent for a whole poll interval: an answer on its way is still taken.
    Step Tick(TimePoint now, TimePoint lastData, bool holding, bool portOpen);

    // A document the device sent while reading back: read into a scratch configuration and
    // compared field by field with what was written. The check ends.
    Verdict DocumentReceived(std::string_view document);

    // The user stopped the read-back (closed the port, changed a port setting, unchecked the box).
    // True when one was pending: the restart countdown or the read-back itself. An answer to the
    // write is still taken.
    bool Cancel();

private:
    Duration poll_;
    Duration limit_;
    Phase phase_ = Phase::Idle;
    Configuration written_;
    TimePoint started_{};
    TimePoint lastPoll_{};
};

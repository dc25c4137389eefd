// A write that proves itself, on one write link: the unit's IMEI (asked first, or known), the
// write command and its "OK", the restart and the read-back of the one read-back policy, the IMEI
// asked again, and every carried field compared. kx9ctl write --verify, each unit of a
// provisioning run and the window's write go through it; callers tell the steps in their own
// words from its events and its result.
#pragma once

#include "document/field_diff.h"
#include "model/model.h"
#include "document/document.h"
#include "provision/write_link.h"
#include "provision/read_back_policy.h"
#include "provision/unit_stage.h"

#include <QObject>
#include <QTimer>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

struct VerifiedWriteResult {
    // What the write came to, one case each.
    enum class Outcome {
        Written,       // taken ("OK"), nothing read back
        Verified,      // read back, every field as written, the same unit
        NoImeiBefore,  // the unit did not say its IMEI: nothing was written
        Refused,       // "ERROR" to the write
        Unanswered,    // no answer to the write
        PortLost,      // the port failed during the write, the restart or the read-back
        Silent,        // nothing read back within the policy
        Unreadable,    // what came back does not read (readError)
        Mismatch,      // fields read back otherwise (differences)
        OtherUnit,     // another unit answered after the read-back (otherImei)
        Unconfirmed,   // the unit did not say its IMEI after the read-back
    };
    Outcome outcome = Outcome::Unanswered;
    bool ok = false;
    UnitStage stage = UnitStage::Write;  // of a failure: write, restart or verify
    std::string reason;                  // one line, never a value; empty for a mismatch (differences say it)
    bool portTrouble = false;
    std::vector<FieldDifference> differences;  // fields read back otherwise, in page order
    std::string otherImei;                     // another unit answered after the read-back
    std::string imei;                          // the unit written, as it answered before the write
    std::optional<ReadError> readError;        // Unreadable: why
    std::string document;                      // what was read back, as received
};

class VerifiedWrite : public QObject {
public:
    enum class Event {
        Sent,       // the write command went; waiting for "OK"
        Ok,         // "OK": the unit restarts (value: seconds until the first read command)
        Countdown,  // once a second of the restart (value: seconds left)
        Reading,    // the first read command went
        Confirming  // the document came; the IMEI is asked again
    };
    using Events = std::function<void(Event event, int value)>;
    using Done = std::function<void(VerifiedWriteResult)>;

    VerifiedWrite(WriteLink& link, std::chrono::milliseconds timeout, ReadBackPolicy policy, QObject* parent = nullptr);
    void SetPolicy(const ReadBackPolicy& policy) { policy_ = policy; }

    // Writes command (which carries written) and, with verify, reads it back. imei: the unit's
    // IMEI as it answered before the write; it must answer the same after the read-back (empty:
    // not asked). done is called once, from the event loop, unless Cancel came first.
    void Run(QByteArray command, Configuration written, std::string imei, bool verify, Events events, Done done);
    // As Run with verify, the unit asked for its IMEI first: without an answer nothing is written.
    void RunAskingImei(QByteArray command, Configuration written, Events events, Done done);
    // Nothing more is done or called back; the link's wait is the caller's to end.
    void Cancel();
    bool Running() const { return running_; }

private:
    WriteLink::Done Guarded(std::function<void(WriteLink::Result)> f);
    void Verify(const std::string& document);
    void Finish(VerifiedWriteResult result);
    void Fail(VerifiedWriteResult::Outcome outcome, UnitStage stage, std::string reason, bool portTrouble = false);

    WriteLink& link_;
    std::chrono::milliseconds timeout_;
    ReadBackPolicy policy_;
    QTimer countdown_;
    ReadBackSchedule::Clock::time_point readAt_{};
    Configuration written_;
    std::string imei_;
    Events events_;
    Done done_;
    unsigned generation_ = 0;
    bool running_ = false;
};

// "N fields differ from the configuration written: page / tab / label, ..." (names, never values;
// the first few named).
std::string DifferingFieldsText(const std::vector<FieldDifference>& differences, std::string_view from);

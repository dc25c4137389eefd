/*
 * Takes the units on one port from the IMEI question to the stored record, as a chain of callbacks
 * in which each step starts the next: query, lookup, check, write, restart, verify, record. A
 * unit's state lives in record_, row_, expanded_ and command_, which BeginUnit and the steps fill
 * in order, while state_ is what the window is shown. A failure at any step goes through Fail to
 * EndUnit, which stores the record and hands over to Finished; from there a station port polls for
 * its next unit and any other port closes. Callbacks of an earlier wait are told apart by
 * generation_, so whatever ends or begins a unit must raise it.
 */
#include "provision/port_runner.h"

#include "document/document.h"
#include "document/fields.h"
#include "document/text_rules.h"
#include "link/text_codec.h"
#include "provision/device_answers.h"
#include "provision/device_link.h"
#include "provision/fingerprint.h"
#include "provision/placeholders.h"
#include "provision/slow_work.h"

#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <memory>

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

// Both the pace of the station's polling and the time one polling question may take.
constexpr milliseconds kPollEvery{1000};
// Counted in bytes of the text as handed in, before its conversion to UTF-8.
constexpr std::size_t kMaxShownAnswer = 256;

// How far a unit is when it enters a stage; the restart fills the span up to the verify stage.
// In the order of UnitStage.
constexpr double kProgress[] = {0.0, 0.1, 0.15, 0.2, 0.3, 0.9, 0.95};

double ProgressAt(UnitStage stage) { return kProgress[std::size_t(stage)]; }

// A device text for a line or a record: UTF-8, control characters escaped, bounded.
std::string Printable(std::string_view gbk) { return EscapeControlsQuoted(GbkToUtf8(gbk.substr(0, kMaxShownAnswer))); }

// At most three problems are spelled out, so that a bad template still gives a readable line: five
// problems give three texts and "; and 2 more".
std::string ProblemsText(const std::vector<Problem>& problems)
{
    std::string text;
    const std::size_t shown = std::min<std::size_t>(problems.size(), 3);
    for (std::size_t i = 0; i < shown; ++i)
        text += (i ? "; " : "") + problems[i].Text();
    if (problems.size() > shown)
        text += "; and " + std::to_string(problems.size() - shown) + " more";
    return text;
}

std::string Seconds(milliseconds ms) { return SecondsText(ms); }

}  // namespace

// plan_ refers to the run's own plan and is not a copy, so the run must outlive the port.
PortRunner::PortRunner(ProvisionRun& run, std::string port) : run_(run), plan_(run.plan_), port_(std::move(port))
{
    state_.port = port_;
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, [this] {
        // Taken out before it is called, because the callback may call After and set onTimer_
        // anew; clearing it afterwards would wipe out the new wait.
        auto next = std::exchange(onTimer_, nullptr);
        if (next)
            next();
    });
}

void PortRunner::Start()
{
    if (plan_.station)
        WaitForUnit();
    else
        BeginUnit(std::nullopt);
}

// Ends the port whatever it is doing. A unit at work still gets its record through EndUnit; a port
// that only waits has nothing to record and finishes at once.
void PortRunner::Interrupt(const std::string& why)
{
    // Set before EndUnit, which may reach Finished without a detour through the record store;
    // Finished reads the flag to decide against waiting for another unit.
    interrupted_ = true;
    if (phase_ == Phase::Unit)
        EndUnit(UnitResult::Interrupted, stage_,
                "interrupted (" + why + ") during the " + StageText(stage_) + " stage");
    else if (phase_ == Phase::Waiting || phase_ == Phase::Idle)
        Finish();
    // Recording: the port finishes once the record is stored.
}

// While a unit is at work or being recorded, its own IMEI counts; otherwise the last unit's does,
// until a poll finds it gone. A port that has finished therefore still holds its last unit.
bool PortRunner::Holds(const std::string& imei) const
{
    // A port whose unit has not answered yet has an empty record_.imei, and an empty question
    // would match it.
    if (imei.empty())
        return false;
    if (phase_ == Phase::Unit || phase_ == Phase::Recording)
        return record_.imei == imei;
    return lastImei_ == imei && !absent_;
}

// Does nothing when the link is open already, so BeginUnit and Poll can both call it first. The
// link serves one unit after another until DropLink.
bool PortRunner::Open(std::string& error)
{
    if (link_)
        return true;
    auto link = std::make_unique<DeviceLink>(port_, plan_.link);
    if (!link->Open(error))
        return false;
    // Kept only once it is open: a failed attempt leaves link_ and write_ empty, and the next call
    // starts afresh. write_ works on this link, so the two are made and dropped together.
    link_ = std::move(link);
    write_ = std::make_unique<VerifiedWrite>(*link_, plan_.link.timeout, plan_.policy);
    return true;
}

// Afterwards both pointers are empty, so the next Open builds a new pair. The write goes first
// because it refers to the link.
void PortRunner::DropLink()
{
    if (write_) {
        write_->Cancel();
        // release() takes the object from the unique_ptr, which would otherwise delete it at once,
        // perhaps inside one of its own callbacks.
        write_.release()->deleteLater();
    }
    if (link_)
        link_.release()->deleteLater();
}

// Remembers the generation at the time of the question. If a unit runs at generation 7 and fails,
// EndUnit makes it 8, and an answer that still carries 7 is dropped instead of driving the next
// unit.
DeviceLink::Done PortRunner::Guarded(std::function<void(DeviceLink::Result)> f)
{
    return [this, generation = generation_, f = std::move(f)](DeviceLink::Result r) {
        if (generation == generation_)
            f(std::move(r));
    };
}

// There is one timer and one stored callback: a new call replaces a wait that has not run out yet.
void PortRunner::After(milliseconds delay, std::function<void()> f)
{
    onTimer_ = [this, generation = generation_, f = std::move(f)] {
        if (generation == generation_)
            f();
    };
    // The delay is negative when a poll took longer than its second; the next one then starts at
    // once, but still by way of the event loop.
    timer_.start(int(std::max<milliseconds::rep>(0, delay.count())));
}

// Sets stage_, which Interrupt uses to name the stage a unit was stopped in, and publishes the new
// state. Values a stage needs beyond these, such as the restart countdown, must be set after this
// call, since it resets them.
void PortRunner::EnterStage(UnitStage stage)
{
    stage_ = stage;
    state_.phase = PortPhase::Working;
    state_.stage = StageText(stage);
    state_.progress = ProgressAt(stage);
    state_.restartSecondsLeft = -1;
    Changed();
}

// Reports a line of text without touching state_. No stage means that the line belongs to the port
// or to the unit as a whole.
void PortRunner::Progress(std::optional<UnitStage> stage, const std::string& text)
{
    if (run_.callbacks_.progress)
        run_.callbacks_.progress(port_, record_.imei, StageText(stage), text);
}

// Clears record_, so that the lines reported while waiting carry no IMEI. state_ keeps the last
// unit's IMEI and result on show until BeginUnit clears them.
void PortRunner::WaitForUnit()
{
    phase_ = Phase::Waiting;
    record_ = {};
    state_.phase = PortPhase::Waiting;
    state_.restartSecondsLeft = -1;
    Changed();
    Progress({}, lastImei_.empty() ? "waiting for a unit" : "waiting for the next unit");
    Poll();
}

// One question for an IMEI, which either begins a unit or arranges the next poll. The pace is
// measured from the start of the poll: an answer after 300 ms leaves a wait of 700 ms.
void PortRunner::Poll()
{
    const auto started = Clock::now();
    const auto again = [this, started] {
        After(std::chrono::duration_cast<milliseconds>(started + kPollEvery - Clock::now()), [this] { Poll(); });
    };
    std::string error;
    if (!Open(error)) {
        // Reported when the text changes, not on each attempt, or a port that stays closed would
        // add a line every second.
        if (error != state_.portProblem) {
            Progress({}, "the port does not open (" + error + "); trying again every second");
            state_.portProblem = error;
            Changed();
        }
        // A port that does not open counts as a unit taken out, as silence does below; this is
        // what lets a failed unit be tried again.
        absent_ = true;
        return again();
    }
    if (!state_.portProblem.empty()) {
        state_.portProblem.clear();
        Changed();
    }
    link_->Ask(
        CommandLine("rrpc,getimei"), [](std::string_view line) { return ImeiInAnswer(line).has_value(); }, kPollEvery,
        Guarded([this, again](DeviceLink::Result r) {
            if (!r.ok) {
                absent_ = true;
                // With the link dropped, the next poll opens the port anew instead of asking on a
                // broken one.
                if (r.portTrouble)
                    DropLink();
                return again();
            }
            // Example: a unit fails and stays in place, so lastDone_ and absent_ are both false
            // and it is passed over. One poll without an answer sets absent_, and the same IMEI
            // then begins a new attempt. After a success or a skip, lastDone_ keeps it out until
            // another unit has been here.
            const std::string imei = *ImeiInAnswer(r.bytes);
            // The unit just provisioned is still in place; one that failed may be tried
            // again once it was taken out and put back.
            if (imei == lastImei_ && (lastDone_ || !absent_))
                return again();
            BeginUnit(imei);
        }));
}

// Sets up a new attempt. A station passes the IMEI its poll has read; without one the unit is
// asked here.
void PortRunner::BeginUnit(std::optional<std::string> imei)
{
    phase_ = Phase::Unit;
    // Answers and timers of the wait before this unit no longer count from here on.
    ++generation_;
    started_ = Clock::now();
    record_ = {};
    record_.attempt = NewAttemptId();
    record_.started = UtcNow();
    record_.station = plan_.stationName;
    record_.port = port_;
    record_.templateSha256 = plan_.templateSha256;
    record_.workOrder = plan_.workOrder;
    record_.operatorName = plan_.operatorName;
    row_ = nullptr;
    differences_.clear();
    state_.imei = imei.value_or("");
    state_.result.clear();
    state_.reason.clear();
    state_.recorded = false;
    // Comes before the port is opened, so that a failure to open already has a stage and a working
    // state to end from.
    EnterStage(UnitStage::Query);
    std::string error;
    if (!Open(error))
        return Fail(UnitStage::Query, error);
    if (imei)
        return Identified(*imei);
    link_->Ask(
        CommandLine("rrpc,getimei"), [](std::string_view line) { return ImeiInAnswer(line).has_value(); },
        plan_.link.timeout, Guarded([this](DeviceLink::Result r) {
            if (!r.ok)
                return Fail(UnitStage::Query, "IMEI: " + r.error);
            Identified(*ImeiInAnswer(r.bytes));
        }));
}

void PortRunner::Identified(const std::string& imei)
{
    // Entered before the search for a holder, because Holds compares this field: of two ports with
    // the same IMEI, the later one finds the earlier and fails, while the earlier goes on.
    record_.imei = imei;
    state_.imei = imei;
    Changed();
    // Two units that report one IMEI would get one row: one MQTT client ID twice on a broker.
    if (const PortRunner* other = run_.HolderOf(imei, this))
        return Fail(UnitStage::Query, "duplicate: a unit with IMEI " + imei + " is on " + other->Port() + " as well");
    Claim();
}

void PortRunner::QueryIccid()
{
    link_->Ask(
        CommandLine("rrpc,geticcid"), [](std::string_view line) { return IccidInAnswer(line).has_value(); },
        plan_.link.timeout, Guarded([this](DeviceLink::Result r) {
            // A missing ICCID ends the unit only when the plan needs it; otherwise the record's
            // field stays empty and the unit goes on.
            if (r.ok)
                record_.iccid = *IccidInAnswer(r.bytes);
            else if (plan_.needIccid)
                return Fail(UnitStage::Query, "ICCID: " + r.error);
            else
                notes_ = "no ICCID (" + r.error + ")";
            QueryVersion();
        }));
}

void PortRunner::QueryVersion()
{
    link_->Ask(
        CommandLine("rrpc,getver"), [](std::string_view line) { return VersionInAnswer(line).has_value(); },
        plan_.link.timeout, Guarded([this](DeviceLink::Result r) {
            if (r.ok) {
                // Kept in two forms: version_ is the whole text, for ${ver} and the comparison
                // with the values file, while the record gets it escaped and cut to length.
                version_ = GbkToUtf8(*VersionInAnswer(r.bytes));
                record_.firmware = Printable(*VersionInAnswer(r.bytes));
            } else if (plan_.needVersion) {
                return Fail(UnitStage::Query, "firmware version: " + r.error);
            } else {
                version_.clear();
                notes_ += (notes_.empty() ? "" : ", ") + std::string("no firmware version (") + r.error + ")";
            }
            std::string facts =
                "ICCID " + (record_.iccid.empty() ? "-" : record_.iccid) + ", firmware \"" + record_.firmware + "\"";
            if (!notes_.empty())
                facts += "; " + std::exchange(notes_, {});
            Progress(UnitStage::Query, facts);
            Lookup();
        }));
}

// Finds the unit's row by IMEI or ICCID, whichever the table is keyed by, and checks that the
// row's other facts fit this unit. Without a values file there is no row, and row_ stays null.
void PortRunner::Lookup()
{
    EnterStage(UnitStage::Lookup);
    if (!plan_.values) {
        Progress(UnitStage::Lookup, "no values file: the template's own values and the unit's answers");
        return Check();
    }
    const ValuesTable& table = *plan_.values;
    const std::string& key = table.KeyIsImei() ? record_.imei : record_.iccid;
    // Points into the plan's table, which this class never changes; Value reads the cells through
    // it during the check.
    row_ = table.Find(key);
    if (!row_)
        return Fail(UnitStage::Lookup, "no row for " + table.KeyName() + " " + key + " in " + plan_.valuesName);
    // A row that also names the unit's SIM or firmware must match what the unit reports.
    const auto expect = [&](const char* column, const std::string& actual, const char* what) -> bool {
        const auto c = table.Column(column);
        // There is nothing to compare when the column does not exist, when it is the key that Find
        // has just matched, or when the cell is blank.
        if (!c || *c == table.keyColumn || row_->cells[*c].empty())
            return true;
        // The cell is put into canonical form first, so that an ICCID is not refused for its way
        // of writing alone.
        const std::string wanted = std::string(column) == "iccid" ? CanonicalIccid(row_->cells[*c]) : row_->cells[*c];
        if (wanted == actual)
            return true;
        Fail(UnitStage::Lookup, std::string("line ") + std::to_string(row_->line) + " of " + plan_.valuesName +
                                    " expects " + what + " " + Printable(wanted) + ", the unit reports " +
                                    (actual.empty() ? "none" : Printable(actual)));
        return false;
    };
    // A mismatch has already ended the unit inside expect. The chain stops at the first one and
    // Lookup must return, or the unit would be ended twice.
    if (!expect("imei", record_.imei, "IMEI") || !expect("iccid", record_.iccid, "ICCID") ||
        !expect("ver", version_, "firmware"))
        return;
    Progress(UnitStage::Lookup, "line " + std::to_string(row_->line) + " of " + plan_.valuesName);
    Check();
}

// The unit's own answers come before the columns of the values file, so a column named imei, iccid
// or ver never overrides what the unit reported. An ICCID or version that is not known and a blank
// cell give no value, not an empty text.
std::optional<std::string> PortRunner::Value(std::string_view name) const
{
    if (EqualsNoCase(name, "imei"))
        return record_.imei;
    if (EqualsNoCase(name, "iccid"))
        return record_.iccid.empty() ? std::nullopt : std::optional(record_.iccid);
    if (EqualsNoCase(name, "ver"))
        return version_.empty() ? std::nullopt : std::optional(version_);
    if (row_) {
        const auto c = plan_.values->Column(name);
        if (c && !row_->cells[*c].empty())
            return row_->cells[*c];
    }
    return std::nullopt;
}

// Builds this unit's configuration. The order matters: the time-out rules and the configuration
// check need the expanded values, and the command is composed last, so that it holds what was
// checked.
void PortRunner::Check()
{
    EnterStage(UnitStage::Check);
    // A fresh copy for each unit, so that the values of one never reach the next.
    expanded_ = plan_.templ;
    const std::vector<Problem> unresolved =
        ExpandPlaceholders(expanded_, [this](std::string_view name) { return Value(name); });
    if (!unresolved.empty())
        return Fail(UnitStage::Check, ProblemsText(unresolved));

    // The write-time frame time-out rules, as a write from the window applies them.
    std::vector<std::string> notices;
    if (!ApplyFrameTimeoutRules(expanded_, notices))
        return Fail(UnitStage::Check, "串口参数 / 波特率：the baud rate of an enabled device port is not a number");
    for (const std::string& n : notices)
        Progress(UnitStage::Check, "notice: " + n);
    if (expanded_.ComPar[0].Enable == 0)
        return Fail(UnitStage::Check, "device port 1 is disabled: the unit may no longer be configurable");

    const std::vector<Problem> problems = CheckConfiguration(expanded_);
    if (!problems.empty())
        return Fail(UnitStage::Check, ProblemsText(problems));
    command_ = ToByteArray(ComposeWriteConfigCommand(expanded_));
    record_.documentSha256 = MaskedDocumentSha256(expanded_);
    // The store is asked for an earlier record only when finished units are to be skipped;
    // otherwise just the new record's fingerprint is made.
    if (!plan_.skipDone)
        return Fingerprint(std::nullopt);
    run_.records_.Last(
        record_.imei, this, [this, generation = generation_](std::optional<UnitRecord> last, const std::string& error) {
            if (generation != generation_)
                return;
            // Failed at the record stage, for which EndUnit does not try to store a record.
            if (!error.empty())
                return Fail(UnitStage::Record, "the records cannot be read: " + error);
            // The same masked document is not enough: a password may differ.
            if (last && ResultOf(last->result) == UnitResult::Done && last->documentSha256 == record_.documentSha256)
                return Fingerprint(last);
            Fingerprint(std::nullopt);
        });
}

void PortRunner::Fingerprint(std::optional<UnitRecord> last)
{
    QPointer<PortRunner> self(this);
    const unsigned generation = generation_;
    // The worker gets its own copy, since expanded_ may belong to another unit before the worker
    // is through.
    const Configuration config = expanded_;
    SlowWork().start([self, generation, config, last] {
        const std::string own = CredentialFingerprint(config);
        // last is given only when its result was done and its masked hash is equal; the
        // fingerprint then settles whether the credentials agree too.
        const bool same = last && MatchesFingerprint(config, last->credentialFingerprint);
        if (!self)
            return;
        // Queued back to the port's own thread, where generation_ and record_ are used.
        QMetaObject::invokeMethod(
            self.data(),
            [self, generation, own, same, last] {
                // The unit may have ended while the worker was busy; its fingerprint must not land
                // in the record of the next one.
                if (!self || generation != self->generation_)
                    return;
                self->record_.credentialFingerprint = own;
                if (same)
                    return self->Skip("done already with this configuration (" + last->started + " on " +
                                      last->station + ")");
                self->Checked();
            },
            Qt::QueuedConnection);
    });
}

void PortRunner::Checked()
{
    Progress(UnitStage::Check, "the configuration passes the check (" + std::to_string(command_.size()) + " bytes)");
    EnterStage(UnitStage::Write);
    // The record exists before the unit is touched: a station that dies leaves "interrupted".
    StoreStep(UnitStage::Write, "the station stopped before the unit was finished", [this] { Send(); });
}

// Works on a copy, so record_ itself gets no result before the unit's real end. The copy carries
// the same attempt id as the final record.
void PortRunner::StoreStep(UnitStage stage, const std::string& reason, std::function<void()> next)
{
    UnitRecord r = record_;
    r.result = ResultText(UnitResult::Interrupted);
    r.stage = StageText(stage);
    r.reason = reason;
    run_.records_.Store(
        r, this,
        [this, generation = generation_, next = std::move(next)](RecordOutcome outcome, const std::string& error) {
            if (generation != generation_)
                return;
            // Only a failed store stops the unit; a record that waits in the spool is enough to go
            // on.
            if (outcome == RecordOutcome::Failed)
                return Fail(UnitStage::Record, "record not stored (" + error + "); nothing was written to the unit");
            next();
        });
}

// Hands over the command together with the configuration and IMEI that the read-back is judged by,
// and turns the events of the write into stages and progress. The outcome arrives in Written.
void PortRunner::Send()
{
    Progress(UnitStage::Write,
             "sending the configuration (" + std::to_string(command_.size()) + " bytes), waiting for OK");
    // The event callback uses this reference after Send has returned; it refers to the run's plan,
    // not to a local.
    const ReadBackPolicy& p = plan_.policy;
    write_->Run(
        command_, expanded_, record_.imei, plan_.verify,
        [this, &p](VerifiedWrite::Event event, int value) {
            switch (event) {
                case VerifiedWrite::Event::Sent:
                    break;
                case VerifiedWrite::Event::Ok:
                    // Must come before the countdown is set, because EnterStage resets it to -1.
                    EnterStage(UnitStage::Restart);
                    state_.restartSecondsLeft = value;
                    Changed();
                    Progress(UnitStage::Restart, "OK; the unit restarts: reading back in " + Seconds(p.restartWait) +
                                                     ", then every " + Seconds(p.retryAfter) +
                                                     " of silence for up to " + Seconds(p.readFor) + " more");
                    // Should the station die now, the record says the unit took the write.
                    StoreStep(UnitStage::Restart, "the station stopped while the unit restarted after its OK", [] {});
                    break;
                case VerifiedWrite::Event::Countdown: {
                    state_.restartSecondsLeft = value;
                    // Rounded up to whole seconds, so 2500 ms count as 3. The lower bound of 1
                    // keeps the division below defined when the wait is zero.
                    const double total = std::max(1.0, std::ceil(double(p.restartWait.count()) / 1000.0));
                    // With 0.3 for the restart and 0.9 for the verify stage, a 20 second wait with
                    // 5 seconds left gives 0.3 + 0.6 * (1 - 5/20) = 0.75.
                    state_.progress =
                        ProgressAt(UnitStage::Restart) +
                        (ProgressAt(UnitStage::Verify) - ProgressAt(UnitStage::Restart)) * (1 - value / total);
                    Changed();
                    break;
                }
                case VerifiedWrite::Event::Reading:
                    // Zero, not -1: the wait is over, but the unit is still in its restart stage.
                    state_.restartSecondsLeft = 0;
                    Changed();
                    break;
                case VerifiedWrite::Event::Confirming:
                    EnterStage(UnitStage::Verify);
                    break;
            }
        },
        [this](VerifiedWriteResult result) { Written(std::move(result)); });
}

// Sorts the outcome in three: success, a read-back that differs, and a write or read-back that did
// not come through.
void PortRunner::Written(VerifiedWriteResult result)
{
    if (result.ok) {
        if (!plan_.verify)
            return EndUnit(UnitResult::Done, std::nullopt, "written, not verified (--no-verify)");
        Progress(UnitStage::Verify, "every field reads back as written");
        return EndUnit(UnitResult::Done, std::nullopt, "verified");
    }
    if (!result.differences.empty()) {
        differences_ = std::move(result.differences);
        // Called before Fail, because EndUnit moves differences_ into the report and leaves
        // nothing to show here.
        if (run_.callbacks_.mismatch)
            run_.callbacks_.mismatch(port_, record_.imei, differences_);
        return Fail(UnitStage::Verify, DifferingFieldsText(differences_, "the configuration written"));
    }
    // A restart that ended in silence is worded with the time allowed for it. A reason that opens
    // with the phrase already just gets the ending, so that it is not said twice; port trouble
    // keeps its own text.
    if (result.stage == UnitStage::Restart && !result.portTrouble)
        result.reason = result.reason.starts_with("no configuration read back")
                            ? result.reason + " after the restart wait"
                            : "no configuration read back within " + Seconds(plan_.policy.readFor) +
                                  " after the restart wait (" + result.reason + ")";
    // The unit written is gone; the newcomer is a unit of its own, the next one of a station.
    gone_ = !result.otherImei.empty();
    // gone_ is set by now, and Finished turns it into absent_: the port then no longer holds the
    // written unit's IMEI, and a station may take that unit again.
    Fail(result.stage, result.reason);
}

// The unit is over once this is called, so callers return straight away.
void PortRunner::Fail(UnitStage stage, const std::string& reason)
{
    Progress(stage, "failed: " + reason);
    EndUnit(UnitResult::Failed, stage, reason);
}

// Ends the unit without storing a record. The earlier done record stays the latest; a stored
// "skipped" would hide it, and the unit would be written again next time.
void PortRunner::Skip(const std::string& reason)
{
    Progress(UnitStage::Check, "skipped: " + reason);
    UnitReport report;
    record_.ended = UtcNow();
    record_.durationMs = std::chrono::duration_cast<milliseconds>(Clock::now() - started_).count();
    record_.result = ResultText(UnitResult::Skipped);
    record_.reason = reason;
    report.record = record_;
    phase_ = Phase::Recording;
    Finished(report);
}

// Closes an attempt that was not skipped: it silences what is still pending, completes the record,
// stores it and calls Finished when the store has answered.
void PortRunner::EndUnit(UnitResult result, std::optional<UnitStage> stage, const std::string& reason)
{
    if (std::exchange(state_.awaitingLabel, false))
        run_.DropLabelWish(this);
    // Whatever was still on its way for this unit is of no use now.
    ++generation_;
    timer_.stop();
    if (write_)
        write_->Cancel();
    // From here on Interrupt leaves the unit alone, so it is not ended a second time while its
    // record is being stored.
    phase_ = Phase::Recording;
    record_.ended = UtcNow();
    record_.durationMs = std::chrono::duration_cast<milliseconds>(Clock::now() - started_).count();
    record_.result = ResultText(result);
    record_.stage = StageText(stage);
    record_.reason = reason;
    // Shared, because the store's callback fills it in after this method has returned.
    auto report = std::make_shared<UnitReport>();
    report->record = record_;
    report->differences = std::move(differences_);
    // A unit that failed for its record is not written again: its failure says so already. Nor is
    // the unit of another station.
    if (stage == UnitStage::Record || std::exchange(unrecorded_, false))
        return Finished(*report);
    state_.stage = StageText(UnitStage::Record);
    state_.progress = ProgressAt(UnitStage::Record);
    state_.restartSecondsLeft = -1;
    Changed();
    // Needs no generation check: the port stays in the recording phase until this answer comes, so
    // no other unit can have begun.
    run_.records_.Store(record_, this, [this, report, result](RecordOutcome outcome, const std::string& error) {
        report->recordOutcome = outcome;
        // A record in the spool counts as stored, even one that the database refuses.
        report->recordStored = outcome != RecordOutcome::Failed;
        if (outcome == RecordOutcome::Failed) {
            // The unit is not done until its record is: the station says so.
            const std::string what = result == UnitResult::Done
                                         ? "the unit itself is done"
                                         : "the unit " + std::string(ResultText(result)) +
                                               (report->record.stage.empty() ? "" : " at " + report->record.stage);
            // Changes the report alone. Finished takes the result from there, so a unit whose
            // record was lost does not count as done, and a station may try it again once it was
            // taken out.
            report->record.result = ResultText(UnitResult::Failed);
            report->record.stage = StageText(UnitStage::Record);
            report->record.reason = "record not stored (" + error + "); " + what;
            Progress(UnitStage::Record, "failed: " + report->record.reason);
        } else {
            if (outcome == RecordOutcome::Spooled)
                Progress(UnitStage::Record, "the database does not answer (" + error +
                                                "): the record waits in the spool " + run_.records_.SpoolPath());
            else if (outcome == RecordOutcome::Refused)
                Progress(UnitStage::Record, "the database refuses the record (" + error + "): it waits in the spool " +
                                                run_.records_.SpoolPath() +
                                                " and is not delivered until that is mended");
            if (result == UnitResult::Done)
                Progress(std::nullopt, "done in " + Seconds(milliseconds(report->record.durationMs)));
        }
        Finished(*report);
    });
}

// Every unit ends here, stored or skipped. It settles what the port remembers for the next poll
// and reports the unit before the port moves on.
void PortRunner::Finished(const UnitReport& report)
{
    ++generation_;
    timer_.stop();
    // Given back only now, after the store has answered, so that the claim covers the recording as
    // well.
    if (std::exchange(claimed_, false))
        run_.records_.Release(report.record.imei, report.record.attempt);
    lastImei_ = report.record.imei;
    const std::optional<UnitResult> result = ResultOf(report.record.result);
    // A skipped unit counts as done, or the station would take it up again after it was taken out
    // and put back.
    lastDone_ = result == UnitResult::Done || result == UnitResult::Skipped;
    absent_ = std::exchange(gone_, false);
    state_.result = report.record.result;
    state_.stage = report.record.stage;
    state_.reason = report.record.reason;
    state_.ended = report.record.ended;
    state_.durationMs = report.record.durationMs;
    // Full for a failed unit too: it says that the work is over, not how it went. The state set
    // here is published by WaitForUnit or Finish.
    state_.progress = 1;
    state_.restartSecondsLeft = -1;
    state_.record = report.recordOutcome;
    state_.recorded = report.recordStored;
    if (run_.callbacks_.unitDone)
        run_.callbacks_.unitDone(report);
    emit run_.unitFinished(report);
    if (plan_.station && !interrupted_)
        return WaitForUnit();
    Finish();
}

// The generation is raised first, so that no late answer or timer starts another poll on a port
// that is closing.
void PortRunner::Finish()
{
    ++generation_;
    timer_.stop();
    DropLink();
    phase_ = Phase::Done;
    state_.phase = PortPhase::Finished;
    Changed();
    // Last, when Done() already holds and the link has been dropped.
    run_.PortDone(this);
}

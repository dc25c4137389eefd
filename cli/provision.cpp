#include "cli/provision.h"

#include "cli/device_answers.h"
#include "cli/device_link.h"
#include "cli/placeholders.h"
#include "cli/text.h"
#include "document/document.h"
#include "document/fields.h"
#include "document/redact.h"
#include "document/text_rules.h"
#include "document/timeout_rules.h"

#include <QCryptographicHash>
#include <QTimer>

#include <algorithm>
#include <memory>

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

namespace {

// Serves as the interval between polls for a unit, as the answer limit of each such poll and as
// the interval of the repeated read command after a restart.
constexpr milliseconds kPollEvery{1000};
// Counted in bytes of the device's text before escaping, so the shown text can be longer.
constexpr std::size_t kMaxShownAnswer = 256;

// A device text for a line or a record: UTF-8, control characters escaped, bounded.
std::string Printable(std::string_view gbk)
{
    std::string quoted = Quoted(gbk.substr(0, kMaxShownAnswer));
    // Takes off the quote mark that Quoted puts at each end.
    return quoted.substr(1, quoted.size() - 2);
}

// Shows three problems at most: five give the first three and "; and 2 more".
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

std::string Sha256Hex(std::string_view bytes)
{
    const QByteArray hash =
        QCryptographicHash::hash(QByteArrayView(bytes.data(), qsizetype(bytes.size())), QCryptographicHash::Sha256);
    return hash.toHex().toStdString();
}

// Each credential that is set is replaced by the same marker, so configurations that differ just
// in the value of a set credential hash alike, while an empty one and a set one do not. Check
// compares this hash to find units already done. The work is done on a copy; config keeps its
// values.
std::string MaskedDocumentSha256(const Configuration& config)
{
    Configuration masked = config;
    for (const CarriedField& f : CarriedFields(masked))
        if (f.credential && f.text && !f.text->empty())
            *const_cast<Text*>(f.text) = std::string(kRedactedValue);  // masked's own text
    return Sha256Hex(ComposeWriteConfigCommand(masked));
}

// --- one port ---------------------------------------------------------------------------------

class PortRunner : public QObject {
public:
    PortRunner(ProvisionRun& run, std::string port) : run_(run), plan_(run.plan_), port_(std::move(port))
    {
        timer_.setSingleShot(true);
        connect(&timer_, &QTimer::timeout, this, [this] {
            // Taken out before it runs, because the callback may call After and set a new
            // onTimer_; clearing it afterwards would lose that one.
            auto next = std::exchange(onTimer_, nullptr);
            if (next)
                next();
        });
    }

    void Start()
    {
        if (plan_.station)
            WaitForUnit();
        else
            BeginUnit(std::nullopt);
    }

    // Ends the port at the next point where that is possible: a unit in progress is closed with an
    // "interrupted" record, and a waiting port stops at once.
    void Interrupt()
    {
        // Set before EndUnit, since Finished reads it to decide between waiting for another unit
        // and ending the port.
        interrupted_ = true;
        if (state_ == State::Unit)
            EndUnit("interrupted", stage_, "interrupted (Ctrl+C) during the " + stage_ + " stage");
        else if (state_ == State::Waiting)
            Finish();
        // Recording: the port finishes once the record is stored.
    }

private:
    // Unit lasts from BeginUnit to EndUnit or Skip; Recording lasts until Finished has run.
    // Interrupt is the reader of this state, so a step that forgets to set it would be interrupted
    // in the wrong way.
    enum class State { Idle, Waiting, Unit, Recording, Done };

    // --- the link ---------------------------------------------------------------------------

    bool Open(std::string& error)
    {
        // A link stays open across queries and units until DropLink, so later calls cost nothing.
        if (link_)
            return true;
        auto link = std::make_unique<DeviceLink>(port_, plan_.link);
        if (!link->Open(error))
            return false;
        // Kept only after it has opened: a link_ that is not null has been opened successfully.
        link_ = std::move(link);
        return true;
    }

    // Called from the link's own callbacks too: the object goes once the event loop is back.
    void DropLink()
    {
        if (link_)
            link_.release()->deleteLater();
    }

    // A callback that runs only while the wait it belongs to is still the current one.
    DeviceLink::Done Guarded(std::function<void(DeviceLink::Result)> f)
    {
        // The generation is copied when the request is made. A request made under generation 4
        // whose answer comes after EndUnit has raised the counter to 5 is dropped.
        return [this, generation = generation_, f = std::move(f)](DeviceLink::Result r) {
            if (generation == generation_)
                f(std::move(r));
        };
    }

    // There is one timer and one pending callback per port: a second call replaces the first.
    void After(milliseconds delay, std::function<void()> f)
    {
        onTimer_ = [this, generation = generation_, f = std::move(f)] {
            if (generation == generation_)
                f();
        };
        // Poll passes a negative delay when its answer took longer than the interval; 0 then means
        // as soon as the event loop is back.
        timer_.start(int(std::max<milliseconds::rep>(0, delay.count())));
    }

    void Progress(std::string_view stage, const std::string& text)
    {
        if (run_.callbacks_.progress)
            run_.callbacks_.progress(port_, record_.imei, stage, text);
    }

    // --- station: waiting for a unit -------------------------------------------------------

    void WaitForUnit()
    {
        state_ = State::Waiting;
        // Cleared before Progress, which passes on record_.imei: the waiting line must not carry
        // the previous unit's IMEI.
        record_ = {};
        Progress({}, lastImei_.empty() ? "waiting for a unit" : "waiting for the next unit");
        Poll();
    }

    // Asks for an IMEI again and again until a unit answers that is to be provisioned. The
    // interval counts from the start of the poll: after an answer at 300 ms the next poll follows
    // 700 ms later.
    void Poll()
    {
        const auto started = Clock::now();
        const auto again = [this, started] {
            After(std::chrono::duration_cast<milliseconds>(started + kPollEvery - Clock::now()), [this] { Poll(); });
        };
        std::string error;
        if (!Open(error)) {
            // Reported when the error text changes, so a port that stays shut gives one line and
            // not one every second.
            if (error != openError_)
                Progress({}, "the port does not open (" + error + "); trying again every second");
            openError_ = error;
            absent_ = true;
            return again();
        }
        openError_.clear();
        link_->Ask(
            CommandLine("rrpc,getimei"), [](std::string_view line) { return ImeiInAnswer(line).has_value(); },
            kPollEvery, Guarded([this, again](DeviceLink::Result r) {
                // Silence means that the unit was taken out. On trouble with the port itself the
                // link goes too, so the next poll opens it afresh.
                if (!r.ok) {
                    absent_ = true;
                    if (r.portTrouble)
                        DropLink();
                    return again();
                }
                // The dereference relies on a good result holding a line that the predicate above
                // accepted. A different IMEI starts a unit at once. The last unit, if done, is
                // passed over even after it was taken out and put back, until another unit has
                // been through.
                const std::string imei = *ImeiInAnswer(r.bytes);
                // The unit just provisioned is still in place; one that failed may be tried
                // again once it was taken out and put back.
                if (imei == lastImei_ && (lastDone_ || !absent_))
                    return again();
                BeginUnit(imei);
            }));
    }

    // --- one unit ---------------------------------------------------------------------------

    void BeginUnit(std::optional<std::string> imei)
    {
        state_ = State::Unit;
        // Voids what the wait for a unit left pending before the first query of this unit goes
        // out.
        ++generation_;
        stage_ = kStageQuery;
        started_ = Clock::now();
        record_ = {};
        // The provisional and the final record of this unit both carry this id.
        record_.attempt = NewAttemptId();
        record_.started = UtcNow();
        record_.station = plan_.stationName;
        record_.port = port_;
        record_.templateSha256 = plan_.templateSha256;
        row_ = nullptr;
        differences_.clear();
        std::string error;
        // At a station the poll has opened the link already; without one this is the first
        // opening, and its failure ends the unit.
        if (!Open(error))
            return Fail(kStageQuery, error);
        if (imei) {
            record_.imei = *imei;
            return QueryIccid();
        }
        link_->Ask(
            CommandLine("rrpc,getimei"), [](std::string_view line) { return ImeiInAnswer(line).has_value(); },
            plan_.link.timeout, Guarded([this](DeviceLink::Result r) {
                if (!r.ok)
                    return Fail(kStageQuery, "IMEI: " + r.error);
                record_.imei = *ImeiInAnswer(r.bytes);
                QueryIccid();
            }));
    }

    // A missing ICCID fails the unit just when the plan needs one; otherwise the field stays
    // empty, and Value then gives none for ${iccid}.
    void QueryIccid()
    {
        link_->Ask(
            CommandLine("rrpc,geticcid"), [](std::string_view line) { return IccidInAnswer(line).has_value(); },
            plan_.link.timeout, Guarded([this](DeviceLink::Result r) {
                if (r.ok)
                    record_.iccid = *IccidInAnswer(r.bytes);
                else if (plan_.needIccid)
                    return Fail(kStageQuery, "ICCID: " + r.error);
                else
                    notes_ = "no ICCID (" + r.error + ")";
                QueryVersion();
            }));
    }

    void QueryVersion()
    {
        link_->Ask(
            CommandLine("rrpc,getver"), [](std::string_view line) { return VersionInAnswer(line).has_value(); },
            plan_.link.timeout, Guarded([this](DeviceLink::Result r) {
                if (r.ok) {
                    // version_ keeps the full text for ${ver} and the comparison with the row; the
                    // record gets the escaped form, cut to kMaxShownAnswer bytes.
                    version_ = GbkToUtf8(*VersionInAnswer(r.bytes));
                    record_.firmware = Printable(*VersionInAnswer(r.bytes));
                } else if (plan_.needVersion) {
                    return Fail(kStageQuery, "firmware version: " + r.error);
                } else {
                    version_.clear();
                    notes_ += (notes_.empty() ? "" : ", ") + std::string("no firmware version (") + r.error + ")";
                }
                std::string facts = "ICCID " + (record_.iccid.empty() ? "-" : record_.iccid) + ", firmware \"" +
                                    record_.firmware + "\"";
                if (!notes_.empty())
                    facts += "; " + std::exchange(notes_, {});
                Progress(kStageQuery, facts);
                Lookup();
            }));
    }

    void Lookup()
    {
        stage_ = kStageLookup;
        if (!plan_.values) {
            Progress(kStageLookup, "no values file: the template's own values and the unit's answers");
            return Check();
        }
        const ValuesTable& table = *plan_.values;
        // A key column other than "imei" is looked up by the ICCID, so that must have been read by
        // now.
        const std::string& key = table.KeyName() == "imei" ? record_.imei : record_.iccid;
        row_ = table.Find(key);
        if (!row_)
            return Fail(kStageLookup, "no row for " + table.KeyName() + " " + key + " in " + plan_.valuesName);
        // A row that also names the unit's SIM or firmware must match what the unit reports.
        const auto expect = [&](const char* column, const std::string& actual, const char* what) -> bool {
            // No such column, the key column itself (already matched by Find) and an empty cell
            // all mean that the row expects nothing here.
            const auto c = table.Column(column);
            if (!c || *c == table.keyColumn || row_->cells[*c].empty())
                return true;
            // The ICCID cell is brought to its canonical form first; the other columns are
            // compared exactly as they stand.
            const std::string wanted =
                std::string(column) == "iccid" ? CanonicalIccid(row_->cells[*c]) : row_->cells[*c];
            if (wanted == actual)
                return true;
            Fail(kStageLookup, std::string("line ") + std::to_string(row_->line) + " of " + plan_.valuesName +
                                   " expects " + what + " " + Printable(wanted) + ", the unit reports " +
                                   (actual.empty() ? "none" : Printable(actual)));
            return false;
        };
        // expect has already called Fail when it returns false. The || stops at the first
        // mismatch, so the unit is ended once.
        if (!expect("imei", record_.imei, "IMEI") || !expect("iccid", record_.iccid, "ICCID") ||
            !expect("ver", version_, "firmware"))
            return;
        Progress(kStageLookup, "line " + std::to_string(row_->line) + " of " + plan_.valuesName);
        Check();
    }

    // The unit's own answers come before the columns: a column named "imei", "iccid" or "ver" does
    // not replace them. An empty answer to ${iccid} or ${ver}, or an empty cell, counts as no
    // value, so the expansion fails instead of writing an empty text.
    std::optional<std::string> Value(std::string_view name) const
    {
        if (name == "imei")
            return record_.imei;
        if (name == "iccid")
            return record_.iccid.empty() ? std::nullopt : std::optional(record_.iccid);
        if (name == "ver")
            return version_.empty() ? std::nullopt : std::optional(version_);
        if (row_) {
            // row_ is set by Lookup from plan_.values alone, so the table exists whenever there is
            // a row.
            const auto c = plan_.values->Column(name);
            if (c && !row_->cells[*c].empty())
                return row_->cells[*c];
        }
        return std::nullopt;
    }

    void Check()
    {
        stage_ = kStageCheck;
        expanded_ = plan_.templ;
        const std::vector<Problem> unresolved =
            ExpandPlaceholders(expanded_, [this](std::string_view name) { return Value(name); });
        if (!unresolved.empty())
            return Fail(kStageCheck, ProblemsText(unresolved));

        // The write-time frame time-out rules, as a write from the window applies them.
        const int before = ScanDecimal(expanded_.BasicPar.ComTimeout);
        const WriteTimeoutResult rules =
            ApplyWriteTimeoutRules(expanded_, BaudItemIndex(expanded_.ComPar[0].Port), before);
        if (rules.error)
            return Fail(kStageCheck, "串口参数 / 波特率：the baud rate of an enabled device port is not a number");
        int value = before;
        for (const TimeoutStep& step : rules.steps) {
            if (step.newValue == value)
                continue;
            Progress(kStageCheck, "notice: " + step.message + ": 串口分帧超时 raised from " + std::to_string(value) +
                                      " to " + std::to_string(step.newValue));
            value = step.newValue;
        }
        if (value != before)
            expanded_.BasicPar.ComTimeout = std::to_string(value);
        if (expanded_.ComPar[0].Enable == 0)
            return Fail(kStageCheck, "device port 1 is disabled: the unit may no longer be configurable");

        const std::vector<Problem> problems = CheckConfiguration(expanded_);
        if (!problems.empty())
            return Fail(kStageCheck, ProblemsText(problems));
        const std::string text = ComposeWriteConfigCommand(expanded_);
        command_ = ToByteArray(text);
        record_.documentSha256 = MaskedDocumentSha256(expanded_);

        if (!plan_.skipDone)
            return Checked();
        plan_.records->Last(record_.imei, this,
                            [this, generation = generation_](std::optional<UnitRecord> last, const std::string& error) {
                                if (generation != generation_)
                                    return;
                                if (!error.empty())
                                    return Fail(kStageRecord, "the records cannot be read: " + error);
                                if (last && last->result == "done" && last->documentSha256 == record_.documentSha256)
                                    return Skip("done already with this configuration (" + last->started + " on " +
                                                last->station + ")");
                                Checked();
                            });
    }

    void Checked()
    {
        Progress(kStageCheck, "the configuration passes the check (" + std::to_string(command_.size()) + " bytes)");
        Write();
    }

    void Write()
    {
        stage_ = kStageWrite;
        // The record exists before the unit is touched: a station that dies leaves "interrupted".
        record_.result = "interrupted";
        record_.reason = "the station stopped before the unit was finished";
        // Send runs only once the store has confirmed the record.
        plan_.records->Store(record_, this, [this, generation = generation_](bool ok, const std::string& error) {
            if (generation != generation_)
                return;
            if (!ok)
                return Fail(kStageRecord, "record not stored (" + error + "); nothing was written to the unit");
            Send();
        });
    }

    void Send()
    {
        Progress(kStageWrite,
                 "sending the configuration (" + std::to_string(command_.size()) + " bytes), waiting for OK");
        link_->Exchange(command_, DeviceLink::Expect::Ok, plan_.link.timeout, Guarded([this](DeviceLink::Result r) {
                            if (!r.ok)
                                return Fail(kStageWrite, r.error);
                            // Without verification the unit's OK is enough for "done", and the
                            // restart is not waited for.
                            if (!plan_.verify)
                                return EndUnit("done", {}, "written, not verified (--no-verify)");
                            // Moved on before the pause, so that an interruption during it names
                            // the restart stage.
                            stage_ = kStageRestart;
                            Progress(kStageRestart, "OK; the unit restarts: reading back in " +
                                                        Seconds(plan_.restartWait) + ", then every second for up to " +
                                                        Seconds(plan_.restartPollLimit) + " more");
                            link_->Pause(plan_.restartWait, Guarded([this](DeviceLink::Result paused) {
                                             if (!paused.ok)
                                                 return Fail(kStageRestart, paused.error);
                                             PollRestart();
                                         }));
                        }));
    }

    // The unit ignores its line until it has restarted: the read command goes every second until
    // the configuration comes back.
    void PollRestart()
    {
        link_->ExchangeRepeating(CommandLine("config,readconfig"), DeviceLink::Expect::Document, plan_.restartPollLimit,
                                 kPollEvery, Guarded([this](DeviceLink::Result r) {
                                     if (r.ok)
                                         return Verify(r.bytes);
                                     // Trouble with the port is reported as such; any other
                                     // failure means that the time ran out, at about restartWait
                                     // plus restartPollLimit after the OK.
                                     if (r.portTrouble)
                                         return Fail(kStageRestart, r.error);
                                     Fail(kStageRestart, "no configuration read back within " +
                                                             Seconds(plan_.restartPollLimit) +
                                                             " after the restart wait (" + r.error + ")");
                                 }));
    }

    void Verify(const std::string& document)
    {
        stage_ = kStageVerify;
        Configuration back;
        ResetChannels(back);
        try {
            ReadConfigDocument(document, back);
        } catch (const ReadError& e) {
            // Never the value: a shifted separator may have put a password where a number was.
            return Fail(kStageVerify, e.kind() == ReadError::Kind::BadInteger
                                          ? "the configuration read back does not read: a number member holds no number"
                                          : "the configuration read back does not read: it is incomplete");
        }
        // Compared field by field with expanded_, which includes a raised time-out. The list also
        // goes into the unit's report.
        differences_ = DiffConfigurations(expanded_, back);
        if (differences_.empty()) {
            Progress(kStageVerify, "every field reads back as written");
            return EndUnit("done", {}, "verified");
        }
        for (const FieldDifference& d : differences_)
            Progress(kStageVerify, "mismatch: " + DifferenceText(d, "written", "read back"));
        Fail(kStageVerify, std::to_string(differences_.size()) +
                               (differences_.size() == 1 ? " field differs" : " fields differ") +
                               " from the configuration written");
    }

    void Fail(const std::string& stage, const std::string& reason)
    {
        // Comes first because EndUnit can run straight through to WaitForUnit, which clears
        // record_ and with it the IMEI shown here.
        Progress(stage, "failed: " + reason);
        EndUnit("failed", stage, reason);
    }

    // Ends a unit without storing anything: a "skipped" record would take the place of the "done"
    // one that the next lookup has to find.
    void Skip(const std::string& reason)
    {
        Progress(kStageCheck, "skipped: " + reason);
        UnitReport report;
        record_.ended = UtcNow();
        record_.durationMs = std::chrono::duration_cast<milliseconds>(Clock::now() - started_).count();
        record_.result = "skipped";
        record_.reason = reason;
        // Copied, as WaitForUnit clears record_ while Finished is still using the report.
        report.record = record_;
        state_ = State::Recording;
        Finished(report);
    }

    // Closes the unit for success, failure and interruption alike: fixes the times and the result,
    // stores the final record and passes the report to Finished. Skip is the one other way out of
    // a unit.
    void EndUnit(const std::string& result, const std::string& stage, const std::string& reason)
    {
        // Whatever was still on its way for this unit is of no use now.
        ++generation_;
        timer_.stop();
        state_ = State::Recording;
        record_.ended = UtcNow();
        record_.durationMs = std::chrono::duration_cast<milliseconds>(Clock::now() - started_).count();
        record_.result = result;
        record_.stage = stage;
        record_.reason = reason;
        // Shared because the report must outlive this call until the store answers, and a callback
        // held in a std::function has to be copyable.
        auto report = std::make_shared<UnitReport>();
        report->record = record_;
        report->differences = std::move(differences_);
        // A unit that failed for its record is not written again: its failure says so already.
        if (stage == kStageRecord)
            return Finished(*report);
        // Tests no generation: while the state is Recording nothing else moves the port on, so
        // Finished has to run from here or the port would stand still.
        plan_.records->Store(record_, this, [this, report](bool ok, const std::string& error) {
            report->recordStored = ok;
            if (!ok) {
                // The unit is not done until its record is: the station says so.
                const std::string& result = report->record.result;
                // Composed before the assignments below, since result refers to the very field
                // that they overwrite. The new reason thus still tells how the unit itself came
                // out.
                const std::string what =
                    result == "done"
                        ? "the unit itself is done"
                        : "the unit " + result + (report->record.stage.empty() ? "" : " at " + report->record.stage);
                report->record.result = "failed";
                report->record.stage = kStageRecord;
                report->record.reason = "record not stored (" + error + "); " + what;
                Progress(kStageRecord, "failed: " + report->record.reason);
            } else if (report->record.result == "done") {
                // The duration was taken in EndUnit, so the time for storing the record is not in
                // it.
                Progress({}, "done in " + Seconds(milliseconds(report->record.durationMs)));
            }
            Finished(*report);
        });
    }

    void Finished(const UnitReport& report)
    {
        ++generation_;
        timer_.stop();
        lastImei_ = report.record.imei;
        // A skipped unit counts as done, so it is not polled into a new attempt while it stays in
        // place. A unit whose record could not be stored arrives here as "failed".
        lastDone_ = report.record.result == "done" || report.record.result == "skipped";
        // The unit is taken to be still in place; Poll must miss it once before a failed one is
        // tried again.
        absent_ = false;
        if (run_.callbacks_.unitDone)
            run_.callbacks_.unitDone(report);
        // The report has gone out by now, and WaitForUnit may clear the record.
        if (plan_.station && !interrupted_)
            return WaitForUnit();
        Finish();
    }

    void Finish()
    {
        ++generation_;
        timer_.stop();
        DropLink();
        state_ = State::Done;
        // Last of all, as the run may emit finished from inside this call.
        run_.PortDone();
    }

    ProvisionRun& run_;
    const ProvisionPlan& plan_;
    std::string port_;
    std::unique_ptr<DeviceLink> link_;
    QTimer timer_;
    std::function<void()> onTimer_;
    // Raised by BeginUnit, EndUnit, Finished and Finish; callbacks holding an older number do
    // nothing.
    unsigned generation_ = 0;
    State state_ = State::Idle;
    bool interrupted_ = false;

    // The unit at hand.
    std::string stage_;
    UnitRecord record_;
    std::string version_;  // UTF-8, for ${ver}
    std::string notes_;
    // Points into the plan's values table and is not owned; null until Lookup finds a row, and for
    // good when there is no values file.
    const ValuesRow* row_ = nullptr;
    // Kept after sending, as Verify compares the unit's answer with it.
    Configuration expanded_;
    QByteArray command_;
    std::vector<FieldDifference> differences_;
    Clock::time_point started_;

    // Station: the unit seen last on this port.
    std::string lastImei_;
    bool lastDone_ = false;
    // True once a poll has failed since the last unit ended; decides whether a failed unit may be
    // tried again.
    bool absent_ = false;
    // The error reported last, empty again as soon as the port opens.
    std::string openError_;
};

// --- the run ----------------------------------------------------------------------------------

ProvisionRun::ProvisionRun(const ProvisionPlan& plan, const std::vector<std::string>& ports,
                           ProvisionCallbacks callbacks)
    : plan_(plan), callbacks_(std::move(callbacks))
{
    for (const std::string& port : ports)
        runners_.push_back(std::make_unique<PortRunner>(*this, port));
}

// Defined here, where PortRunner is a complete type, as destroying the owning pointers requires.
ProvisionRun::~ProvisionRun() = default;

void ProvisionRun::Start()
{
    // Set to the full number before any runner starts. Counting up one by one could bring it back
    // to 0, and emit finished, while ports are still to be started.
    running_ = runners_.size();
    for (auto& runner : runners_)
        runner->Start();
}

void ProvisionRun::Interrupt()
{
    // A runner that is storing a record ends later, so finished may come well after this call has
    // returned.
    for (auto& runner : runners_)
        runner->Interrupt();
}

void ProvisionRun::PortDone()
{
    // The first test keeps the count from going below 0; finished is emitted by the call that
    // brings it to 0.
    if (running_ > 0 && --running_ == 0)
        emit finished();
}

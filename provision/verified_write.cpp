/*
 * Runs one write as a chain of link callbacks: the command, the wait for the restart, the
 * read-back, the comparison and, when an IMEI is known, a second question to the unit. Each step
 * starts the next from its own callback. RunAskingImei puts the first IMEI question in front and
 * then enters Run. Every ending but Cancel goes through Finish, which closes the run and hands
 * over the result. The generation counter ties the callbacks to their run, so an answer that comes
 * late is dropped.
 */
#include "provision/verified_write.h"

#include "provision/device_answers.h"

#include <cmath>
#include <memory>
#include <utility>

using std::chrono::milliseconds;

namespace {

constexpr std::size_t kFieldsNamed = 5;

// Rounds up, so 19.2 s shows as 20 and 0 is reached only when the time is up. A time already past
// can give a negative count (-1.5 s gives -1), which the countdown raises to 0.
int SecondsLeft(ReadBackSchedule::Clock::duration left)
{
    return int(std::ceil(std::chrono::duration<double>(left).count()));
}

}  // namespace

std::string DifferingFieldsText(const std::vector<FieldDifference>& differences, std::string_view from)
{
    std::string text = std::to_string(differences.size()) +
                       (differences.size() == 1 ? " field differs" : " fields differ") + " from " + std::string(from) +
                       ": ";
    // With 7 differences the first five are named and the text ends in "and 2 more".
    for (std::size_t i = 0; i < differences.size() && i < kFieldsNamed; ++i) {
        std::string where = differences[i].location.Text();
        // A trailing full-width colon would stand right before the comma. It is cut by its length
        // in bytes, three in UTF-8, not as one character.
        if (where.ends_with("："))
            where.resize(where.size() - std::string_view("：").size());
        text += (i ? ", " : "") + where;
    }
    if (differences.size() > kFieldsNamed)
        text += " and " + std::to_string(differences.size() - kFieldsNamed) + " more";
    return text;
}

VerifiedWrite::VerifiedWrite(WriteLink& link, milliseconds timeout, ReadBackPolicy policy, QObject* parent)
    : QObject(parent), link_(link), timeout_(timeout), policy_(policy)
{
    countdown_.setInterval(1000);
    connect(&countdown_, &QTimer::timeout, this, [this] {
        // Taken anew from the fixed end time at each tick, so late timer ticks do not add up to a
        // wrong count.
        const auto left = readAt_ - ReadBackSchedule::Clock::now();
        if (events_)
            events_(Event::Countdown, std::max(0, SecondsLeft(left)));
    });
}

WriteLink::Done VerifiedWrite::Guarded(std::function<void(WriteLink::Result)> f)
{
    // The generation is copied when the callback is made and compared when it is called. A
    // callback made in generation 4 does nothing once a new run, Finish or Cancel has made it 5. A
    // new run must therefore raise the counter before it calls Guarded.
    return [this, generation = generation_, f = std::move(f)](WriteLink::Result r) {
        if (generation == generation_ && running_)
            f(std::move(r));
    };
}

void VerifiedWrite::RunAskingImei(QByteArray command, Configuration written, Events events, Done done)
{
    ++generation_;
    running_ = true;
    done_ = std::move(done);
    // The caller's events travel in the callback below and are set by Run, so the question itself
    // reports no event.
    events_ = nullptr;
    // Which unit is written: the read-back is tied to it.
    link_.Ask(
        "rrpc,getimei\r\n", [](std::string_view line) { return ImeiInAnswer(line).has_value(); }, timeout_,
        Guarded([this, command = std::move(command), written = std::move(written),
                 events = std::move(events)](WriteLink::Result r) mutable {
            if (!r.ok)
                return Fail(VerifiedWriteResult::Outcome::NoImeiBefore, UnitStage::Write,
                            "the unit did not answer its IMEI before the write (" + r.error + ")", r.portTrouble);
            // The accept test above lets through only a line with an IMEI, which is what the
            // dereference relies on. done_ is handed on because Run sets it again, under a new
            // generation.
            Run(std::move(command), std::move(written), *ImeiInAnswer(r.bytes), true, std::move(events),
                std::exchange(done_, nullptr));
        }));
}

void VerifiedWrite::Run(QByteArray command, Configuration written, std::string imei, bool verify, Events events,
                        Done done)
{
    using Outcome = VerifiedWriteResult::Outcome;
    ++generation_;
    running_ = true;
    written_ = std::move(written);
    imei_ = std::move(imei);
    events_ = std::move(events);
    done_ = std::move(done);
    const auto event = [this](Event e, int value = 0) {
        if (events_)
            events_(e, value);
    };
    link_.Exchange(
        command, WriteLink::Expect::Ok, timeout_, Guarded([this, verify, event](WriteLink::Result r) {
            // Port trouble is looked at first: a failure flagged as both port trouble and refusal
            // is reported as PortLost.
            if (!r.ok)
                return Fail(r.portTrouble ? Outcome::PortLost
                            : r.refused   ? Outcome::Refused
                                          : Outcome::Unanswered,
                            UnitStage::Write, r.error, r.portTrouble);
            if (!verify) {
                VerifiedWriteResult written;
                written.outcome = Outcome::Written;
                written.ok = true;
                return Finish(std::move(written));
            }
            // The end time is set before the timer starts, since each tick reads it. With a
            // restart wait of 20 s, Ok carries 20 and the first tick, about a second later, 19.
            readAt_ = ReadBackSchedule::Clock::now() + policy_.restartWait;
            event(Event::Ok, SecondsLeft(policy_.restartWait));
            countdown_.start();
            link_.Pause(policy_.restartWait, Guarded([this, event](WriteLink::Result paused) {
                            // Stopped before Reading is reported, so that no Countdown event
                            // follows it.
                            countdown_.stop();
                            if (!paused.ok)
                                return Fail(Outcome::PortLost, UnitStage::Restart, paused.error, paused.portTrouble);
                            event(Event::Reading);
                            link_.ReadBack("config,readconfig\r\n", policy_, Guarded([this](WriteLink::Result back) {
                                               // A read-back without a document still belongs to
                                               // the restart stage; the verify stage begins once a
                                               // document is in hand.
                                               if (!back.ok)
                                                   return Fail(back.portTrouble ? Outcome::PortLost : Outcome::Silent,
                                                               UnitStage::Restart, back.error, back.portTrouble);
                                               Verify(back.bytes);
                                           }));
                        }));
        }));
    // The link answers from the event loop, so Sent still reaches the caller before Ok.
    event(Event::Sent);
}

void VerifiedWrite::Verify(const std::string& document)
{
    using Outcome = VerifiedWriteResult::Outcome;
    ReadBackComparison compared = CompareReadBack(written_, document);
    if (compared.readError) {
        // Never the value: a shifted separator may have put a password where a number was.
        VerifiedWriteResult result;
        result.outcome = Outcome::Unreadable;
        result.stage = UnitStage::Verify;
        result.reason = compared.readError->kind() == ReadError::Kind::BadInteger
                            ? "the configuration read back does not read: a number member holds no number"
                            : "the configuration read back does not read: it is incomplete";
        result.readError = std::move(compared.readError);
        return Finish(std::move(result));
    }
    auto differences = std::make_shared<std::vector<FieldDifference>>(std::move(compared.differences));
    // May run after Verify has returned, when the IMEI answer comes. document refers to bytes of
    // the read-back callback, so it is captured by value. The shared pointer lets this const
    // closure move the differences out, which empties them: it may run only once.
    const auto verdict = [this, differences, document] {
        VerifiedWriteResult result;
        result.ok = differences->empty();
        result.outcome = result.ok ? Outcome::Verified : Outcome::Mismatch;
        if (!result.ok)
            result.stage = UnitStage::Verify;
        result.differences = std::move(*differences);
        result.document = document;
        Finish(std::move(result));
    };
    if (imei_.empty())
        return verdict();
    // The read-back proves the write only when the unit written is the unit that answered.
    if (events_)
        events_(Event::Confirming, 0);
    link_.Ask(
        "rrpc,getimei\r\n", [](std::string_view line) { return ImeiInAnswer(line).has_value(); }, timeout_,
        Guarded([this, verdict](WriteLink::Result r) {
            if (!r.ok)
                return Fail(Outcome::Unconfirmed, UnitStage::Verify,
                            "the unit did not answer its IMEI after the read-back (" + r.error + ")", r.portTrouble);
            const std::string answered = *ImeiInAnswer(r.bytes);
            // The comparison already made says nothing about the unit written, so it is dropped:
            // this result carries neither differences nor document.
            if (answered != imei_) {
                VerifiedWriteResult result;
                result.outcome = Outcome::OtherUnit;
                result.stage = UnitStage::Verify;
                result.reason = "a different unit answered (IMEI " + answered + ")";
                result.otherImei = answered;
                return Finish(std::move(result));
            }
            verdict();
        }));
}

void VerifiedWrite::Fail(VerifiedWriteResult::Outcome outcome, UnitStage stage, std::string reason, bool portTrouble)
{
    VerifiedWriteResult result;
    result.outcome = outcome;
    result.stage = stage;
    result.reason = std::move(reason);
    result.portTrouble = portTrouble;
    Finish(std::move(result));
}

void VerifiedWrite::Finish(VerifiedWriteResult result)
{
    // The run's state is cleared before done is called, so done may start the next Run from inside
    // the callback without having its callbacks wiped afterwards.
    ++generation_;
    running_ = false;
    countdown_.stop();
    Done done = std::exchange(done_, nullptr);
    events_ = nullptr;
    result.imei = imei_;
    if (done)
        done(std::move(result));
}

void VerifiedWrite::Cancel()
{
    // Unlike Finish, this hands out no result: done is dropped uncalled.
    ++generation_;
    running_ = false;
    countdown_.stop();
    done_ = nullptr;
    events_ = nullptr;
}

#include "provision/verified_write.h"

#include "document/document.h"
#include "provision/device_answers.h"

#include <cmath>
#include <memory>
#include <utility>

using std::chrono::milliseconds;

namespace {

constexpr std::size_t kFieldsNamed = 5;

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
    for (std::size_t i = 0; i < differences.size() && i < kFieldsNamed; ++i) {
        std::string where = differences[i].location.Text();
        if (where.ends_with("："))
            where.resize(where.size() - std::string_view("：").size());
        text += (i ? ", " : "") + where;
    }
    if (differences.size() > kFieldsNamed)
        text += " and " + std::to_string(differences.size() - kFieldsNamed) + " more";
    return text;
}

VerifiedWrite::VerifiedWrite(DeviceLink& link, milliseconds timeout, ReadBackPolicy policy, QObject* parent)
    : QObject(parent), link_(link), timeout_(timeout), policy_(policy)
{
    countdown_.setInterval(1000);
    connect(&countdown_, &QTimer::timeout, this, [this] {
        const auto left = readAt_ - ReadBackSchedule::Clock::now();
        if (events_)
            events_(Event::Countdown, std::max(0, SecondsLeft(left)));
    });
}

DeviceLink::Done VerifiedWrite::Guarded(std::function<void(DeviceLink::Result)> f)
{
    return [this, generation = generation_, f = std::move(f)](DeviceLink::Result r) {
        if (generation == generation_ && running_)
            f(std::move(r));
    };
}

void VerifiedWrite::Run(QByteArray command, Configuration written, std::string imei, bool verify, Events events,
                        Done done)
{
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
    link_.Exchange(command, DeviceLink::Expect::Ok, timeout_, Guarded([this, verify, event](DeviceLink::Result r) {
                       if (!r.ok)
                           return Fail(UnitStage::Write, r.error, r.portTrouble);
                       if (!verify) {
                           VerifiedWriteResult written;
                           written.ok = true;
                           return Finish(std::move(written));
                       }
                       readAt_ = ReadBackSchedule::Clock::now() + policy_.restartWait;
                       event(Event::Ok, SecondsLeft(policy_.restartWait));
                       countdown_.start();
                       link_.Pause(policy_.restartWait, Guarded([this, event](DeviceLink::Result paused) {
                                       countdown_.stop();
                                       if (!paused.ok)
                                           return Fail(UnitStage::Restart, paused.error, paused.portTrouble);
                                       event(Event::Reading);
                                       link_.ReadBack(
                                           "config,readconfig\r\n", policy_, Guarded([this](DeviceLink::Result back) {
                                               if (!back.ok)
                                                   return Fail(UnitStage::Restart, back.error, back.portTrouble);
                                               Verify(back.bytes);
                                           }));
                                   }));
                   }));
    event(Event::Sent);
}

void VerifiedWrite::Verify(const std::string& document)
{
    ReadBackComparison compared = CompareReadBack(written_, document);
    if (compared.readError) {
        // Never the value: a shifted separator may have put a password where a number was.
        return Fail(UnitStage::Verify,
                    compared.readError->kind() == ReadError::Kind::BadInteger
                        ? "the configuration read back does not read: a number member holds no number"
                        : "the configuration read back does not read: it is incomplete");
    }
    auto differences = std::make_shared<std::vector<FieldDifference>>(std::move(compared.differences));
    const auto verdict = [this, differences] {
        VerifiedWriteResult result;
        result.ok = differences->empty();
        if (!result.ok)
            result.stage = UnitStage::Verify;
        result.differences = std::move(*differences);
        Finish(std::move(result));
    };
    if (imei_.empty())
        return verdict();
    // The read-back proves the write only when the unit written is the unit that answered.
    if (events_)
        events_(Event::Confirming, 0);
    link_.Ask(
        "rrpc,getimei\r\n", [](std::string_view line) { return ImeiInAnswer(line).has_value(); }, timeout_,
        Guarded([this, verdict](DeviceLink::Result r) {
            if (!r.ok)
                return Fail(UnitStage::Verify, "the unit did not answer its IMEI after the read-back (" + r.error + ")",
                            r.portTrouble);
            const std::string answered = *ImeiInAnswer(r.bytes);
            if (answered != imei_) {
                VerifiedWriteResult result;
                result.stage = UnitStage::Verify;
                result.reason = "a different unit answered (IMEI " + answered + ")";
                result.otherImei = answered;
                return Finish(std::move(result));
            }
            verdict();
        }));
}

void VerifiedWrite::Fail(UnitStage stage, std::string reason, bool portTrouble)
{
    VerifiedWriteResult result;
    result.stage = stage;
    result.reason = std::move(reason);
    result.portTrouble = portTrouble;
    Finish(std::move(result));
}

void VerifiedWrite::Finish(VerifiedWriteResult result)
{
    ++generation_;
    running_ = false;
    countdown_.stop();
    Done done = std::exchange(done_, nullptr);
    events_ = nullptr;
    if (done)
        done(std::move(result));
}

void VerifiedWrite::Cancel()
{
    ++generation_;
    running_ = false;
    countdown_.stop();
    done_ = nullptr;
    events_ = nullptr;
}

/*
 * Runs VerifiedWrite on a scripted link and checks both the commands it sends and the result it
 * reports. The link holds one request at a time and answers it from a queue once the test calls
 * Run(), so a whole write, pause included, takes no real time. RunScripted() drives one such write
 * to its end and gathers the outcome for the table tests. The last two tests need no link: they
 * feed ReadBackSchedule made-up times and HoldsErrorLine plain strings.
 */
#include "provision/verified_write.h"

#include "document/document.h"
#include "link/reply_router.h"
#include "tests/document/models.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>

namespace {

using namespace std::chrono_literals;
using Outcome = VerifiedWriteResult::Outcome;
using Result = WriteLink::Result;

// What the window wrote: the start-up pages with an MQTT broker on channel 2.
Configuration Written()
{
    Configuration c = StartupModel();
    // NetPar counts from 0 and the page texts from 1, so index 1 is the 通道2 that the mismatch
    // check expects.
    c.NetPar[1] = EnabledChannel(1);
    c.NetPar[1].Mqtt = StartupMqtt();
    c.NetPar[1].Mqtt.Addr = "broker.example";
    c.NetPar[1].Mqtt.Psw = "mqtt-secret";
    return c;
}

// A link that answers each request with the next scripted result, when the test lets it.
class ScriptedLink : public WriteLink {
public:
    // The front is the answer to the next request, whatever kind of request it is.
    std::deque<Result> script;
    std::string sent;  // the commands, in order ("pause" for a pause)

    // The time-out is not waited for; a script plays one by giving a failed Result.
    void Exchange(const QByteArray& command, Expect, std::chrono::milliseconds, Done done) override
    {
        Take(command.toStdString(), std::move(done));
    }
    // The whole read-back is one request here and takes one scripted result. Repeated reads are
    // covered by the schedule test below.
    void ReadBack(const QByteArray& command, const ReadBackPolicy&, Done done) override
    {
        Take(command.toStdString(), std::move(done));
    }
    void Ask(const QByteArray& command, Accept accept, std::chrono::milliseconds, Done done) override
    {
        // Only the line the question takes answers it.
        Take(command.toStdString(), [accept, done = std::move(done)](Result r) {
            // A failed result carries no reply to judge, so only a good one must satisfy accept.
            // The check reads r before the next line moves it away.
            EXPECT_TRUE(!r.ok || accept(r.bytes)) << r.bytes;
            done(std::move(r));
        });
    }
    void Pause(std::chrono::milliseconds, Done done) override { Take("pause\n", std::move(done)); }

    // Answers what waits until nothing does.
    void Run()
    {
        while (pending_) {
            // The assertion leaves Run() when it fails, so front() is not called on an empty
            // deque; the text shows which request had no answer.
            ASSERT_FALSE(script.empty()) << "unscripted request after: " << sent;
            // pending_ has to be empty before done runs, because done usually makes the next
            // request and Take() allows only one. That new request keeps the loop going.
            Done done = std::exchange(pending_, nullptr);
            Result r = script.front();
            script.pop_front();
            done(std::move(r));
        }
    }

private:
    void Take(std::string command, Done done)
    {
        ASSERT_FALSE(pending_) << "two requests at once";
        // Only the command's first line is logged, with a plain line feed:
        // "config,writeconfig\r\n" becomes "config,writeconfig\n". Without a line end,
        // find_first_of gives npos and the whole text is kept.
        sent += command.substr(0, command.find_first_of("\r\n")) + "\n";
        pending_ = std::move(done);
    }
    // Empty when no request waits for its answer.
    Done pending_;
};

// A write run on a scripted link to its end: what it sent and what it came to.
struct Ran {
    std::string sent;
    // Stays empty if the write never calls back, so the tests assert it before reading it.
    std::optional<VerifiedWriteResult> result;
    bool running = false;
    std::size_t unused = 0;  // scripted results nobody asked for
};

// Start is a callable that gets the write and its callback, so that each test can choose between
// Run and RunAskingImei.
template <class Start>
Ran RunScripted(const std::vector<Result>& script, Start start)
{
    ScriptedLink link;
    link.script.assign(script.begin(), script.end());
    VerifiedWrite write(link, 1s, ReadBackPolicy{});
    Ran ran;
    // The result lands in ran while start or link.Run() is still working, so the other fields are
    // read only after both.
    start(write, [&](VerifiedWriteResult r) { ran.result = std::move(r); });
    link.Run();
    ran.sent = link.sent;
    ran.running = write.Running();
    ran.unused = link.script.size();
    return ran;
}

Result Ok(std::string bytes = "OK") { return {true, std::move(bytes), {}}; }
Result Failed(std::string error = "no reply") { return {false, {}, std::move(error)}; }

TEST(VerifiedWrite, EveryOutcomeOfAWriteThatAsksTheUnitFirst)
{
    const std::string doc = ComposeWriteConfigCommand(Written());
    // What a unit reads back that kept its own time-out and password. The mismatch row must report
    // these two fields and no others.
    Configuration kept = Written();
    kept.BasicPar.ComTimeout = "50";
    kept.NetPar[1].Mqtt.Psw = "other-secret";
    const Result imei = Ok("+IMEI: 861234567890001");
    // Differs from Failed() in its text and its fifth field. At the same step this gives Refused,
    // where Failed() gives Unanswered.
    const Result refused{false, {}, "the device answered ERROR", false, true};
    const Result lost{false, {}, "the port disappeared", true};
    // The full sequence, one line for each scripted result: result 0 answers the first IMEI
    // question, 1 the write, 2 the pause, 3 the read-back and 4 the second IMEI question. A
    // failure on the way cuts it short.
    const std::string all = "rrpc,getimei\nconfig,writeconfig\npause\nconfig,readconfig\nrrpc,getimei\n";
    const struct {
        const char* name;
        std::vector<Result> script;
        Outcome outcome;
        // Compared only when the write is not ok, so its value in the two match rows has no
        // effect.
        UnitStage stage;
        std::string sent;
    } cases[] = {
        {"match", {imei, Ok(), Ok(), Ok(doc), imei}, Outcome::Verified, UnitStage::Write, all},
        {"match, the IMEI in another form",
         {imei, Ok(), Ok(), Ok(doc), Ok("rrpc,getimei,861234567890001")},
         Outcome::Verified,
         UnitStage::Write,
         all},
        {"mismatch",
         {imei, Ok(), Ok(), Ok(ComposeWriteConfigCommand(kept)), imei},
         Outcome::Mismatch,
         UnitStage::Verify,
         all},
        {"unreadable",
         {imei, Ok(), Ok(), Ok(doc.substr(0, 300))},
         Outcome::Unreadable,
         UnitStage::Verify,
         "rrpc,getimei\nconfig,writeconfig\npause\nconfig,readconfig\n"},
        {"ERROR", {imei, refused}, Outcome::Refused, UnitStage::Write, "rrpc,getimei\nconfig,writeconfig\n"},
        {"no answer to the write",
         {imei, Failed()},
         Outcome::Unanswered,
         UnitStage::Write,
         "rrpc,getimei\nconfig,writeconfig\n"},
        {"silent after the restart",
         {imei, Ok(), Ok(), Failed("no configuration read back")},
         Outcome::Silent,
         UnitStage::Restart,
         "rrpc,getimei\nconfig,writeconfig\npause\nconfig,readconfig\n"},
        {"another unit",
         {imei, Ok(), Ok(), Ok(doc), Ok("+IMEI: 861234567890002")},
         Outcome::OtherUnit,
         UnitStage::Verify,
         all},
        {"unconfirmed unit", {imei, Ok(), Ok(), Ok(doc), Failed()}, Outcome::Unconfirmed, UnitStage::Verify, all},
        {"no IMEI before", {Failed()}, Outcome::NoImeiBefore, UnitStage::Write, "rrpc,getimei\n"},
        {"the port lost in the restart",
         {imei, Ok(), lost},
         Outcome::PortLost,
         UnitStage::Restart,
         "rrpc,getimei\nconfig,writeconfig\npause\n"},
        {"the port lost reading back",
         {imei, Ok(), Ok(), lost},
         Outcome::PortLost,
         UnitStage::Restart,
         "rrpc,getimei\nconfig,writeconfig\npause\nconfig,readconfig\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran ran = RunScripted(c.script, [](VerifiedWrite& write, VerifiedWrite::Done done) {
            write.RunAskingImei("config,writeconfig\r\n", Written(), nullptr, std::move(done));
        });
        const std::optional<VerifiedWriteResult>& result = ran.result;
        ASSERT_TRUE(result.has_value());
        EXPECT_FALSE(ran.running);
        // Together with the assertion in ScriptedLink::Run() this fixes the number of requests:
        // one too many fails there, one too few here.
        EXPECT_EQ(ran.unused, 0u);
        EXPECT_EQ(ran.sent, c.sent);
        EXPECT_EQ(result->outcome, c.outcome);
        EXPECT_EQ(result->ok, c.outcome == Outcome::Verified);
        if (!result->ok) {
            EXPECT_EQ(result->stage, c.stage);
        }
        // The run ends on its last scripted result, so that result's port flag must reach the
        // caller. Only the two rows ending in lost set it.
        EXPECT_EQ(result->portTrouble, c.script.back().portTrouble);
        // The bare digits are kept from either reply form, and they survive every later failure.
        // Only a run that got no first answer has none.
        EXPECT_EQ(result->imei, c.outcome == Outcome::NoImeiBefore ? "" : "861234567890001");
        EXPECT_EQ(result->readError.has_value(), c.outcome == Outcome::Unreadable);
        EXPECT_EQ(result->otherImei, c.outcome == Outcome::OtherUnit ? "861234567890002" : "");
        // Result 3 is the read-back. It is looked up only for the two outcomes that reach it,
        // since shorter rows have no such element. A document from another or an unconfirmed unit
        // is not passed on, although it was read in full.
        EXPECT_EQ(result->document,
                  c.outcome == Outcome::Verified || c.outcome == Outcome::Mismatch ? c.script[3].bytes : "");
        if (c.outcome == Outcome::Mismatch) {
            // Field by field, in page order; a credential that differs says so, never how.
            ASSERT_EQ(result->differences.size(), 2u);
            EXPECT_EQ(result->differences[0].location.Text(), "基本参数 / 串口分帧超时：");
            // a is the value written, b the one the unit holds.
            EXPECT_EQ(result->differences[0].a, "80");
            EXPECT_EQ(result->differences[0].b, "50");
            EXPECT_FALSE(result->differences[0].credential);
            EXPECT_EQ(result->differences[1].location.Text(), "网络通道参数 / 通道2 / MQTT密码：");
            EXPECT_TRUE(result->differences[1].credential);
        } else {
            EXPECT_TRUE(result->differences.empty());
        }
    }
}

// Without an IMEI to compare, the sequence loses its first and last question. Without verification
// it ends at the "OK" and reports Written.
TEST(VerifiedWrite, AWriteNotTiedToAUnitOrNotVerifiedAsksNoImei)
{
    const std::string doc = ComposeWriteConfigCommand(Written());
    const struct {
        const char* name;
        bool verify;
        std::vector<Result> script;
        Outcome outcome;
        std::string sent;
    } cases[] = {
        {"verified, no IMEI known",
         true,
         {Ok(), Ok(), Ok(doc)},
         Outcome::Verified,
         "config,writeconfig\npause\nconfig,readconfig\n"},
        {"not verified", false, {Ok()}, Outcome::Written, "config,writeconfig\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Ran ran = RunScripted(c.script, [&](VerifiedWrite& write, VerifiedWrite::Done done) {
            write.Run("config,writeconfig\r\n", Written(), {}, c.verify, nullptr, std::move(done));
        });
        ASSERT_TRUE(ran.result.has_value());
        EXPECT_EQ(ran.result->outcome, c.outcome);
        // ok is true for Written as well, so only the outcome tells a checked write from an
        // unchecked one.
        EXPECT_TRUE(ran.result->ok);
        EXPECT_EQ(ran.unused, 0u);
        EXPECT_EQ(ran.sent, c.sent);
    }
}

TEST(VerifiedWrite, ACancelledWriteSaysNothingMore)
{
    ScriptedLink link;
    // The second result is for a write command that must not come. If the late IMEI did carry the
    // sequence on, the command would be answered and show up in sent.
    link.script = {Ok("+IMEI: 861234567890001"), Ok()};
    VerifiedWrite write(link, 1s, ReadBackPolicy{});
    bool called = false;
    // Returns with the IMEI question still open, because the link answers only in Run(). Cancel()
    // therefore falls between question and answer.
    write.RunAskingImei("config,writeconfig\r\n", Written(), nullptr, [&](VerifiedWriteResult) { called = true; });
    write.Cancel();
    link.Run();  // the IMEI still arrives
    EXPECT_FALSE(called);
    EXPECT_FALSE(write.Running());
    EXPECT_EQ(link.sent, "rrpc,getimei\n");
}

TEST(ReadBackSchedule, TheOnePolicyTakesAUnitThatAnswersLateWithinItsWindow)
{
    const ReadBackPolicy policy;
    EXPECT_EQ(policy.restartWait, 35s);
    EXPECT_EQ(policy.retryAfter, 1s);
    EXPECT_EQ(policy.readFor, 60s);

    const ReadBackSchedule::TimePoint ok{std::chrono::hours(1)};
    // A default time point means that no byte has come yet. ok lies an hour later, so the two
    // cannot be confused.
    const ReadBackSchedule::TimePoint never{};
    ReadBackSchedule schedule(policy);
    schedule.Start(ok);
    EXPECT_EQ(schedule.Tick(ok + 30s, never, false), ReadBackStep::Wait);
    EXPECT_EQ(schedule.Tick(ok + 34900ms, never, false), ReadBackStep::Wait);
    EXPECT_EQ(schedule.Tick(ok + 35s, never, false), ReadBackStep::SendRead);
    // Counts the read at 35 s. The loop then adds one for each second from 36 s to 93 s, which is
    // 58, and 59 in all.
    int reads = 1;
    for (auto now = ok + 35100ms; now < ok + 94s; now += 100ms)
        reads += schedule.Tick(now, never, false) == ReadBackStep::SendRead ? 1 : 0;
    EXPECT_EQ(reads, 59);
    // The unit starts its document 94.5 s after the "OK"; it is still waited for.
    EXPECT_EQ(schedule.Tick(ok + 94500ms, ok + 94500ms, true), ReadBackStep::Wait);
    // The window closes 35 s + 60 s = 95 s after the "OK", so half a second is left.
    EXPECT_FALSE(schedule.Over(ok + 94500ms));

    ReadBackSchedule silent(policy);
    silent.Start(ok);
    ReadBackStep step = ReadBackStep::Wait;
    auto now = ok;
    // The 200 s bound makes a schedule that never gives up fail the check below instead of looping
    // forever. now is stepped once more after the last tick, so it ends 100 ms past the moment of
    // giving up.
    for (; now < ok + 200s && step != ReadBackStep::GiveUp; now += 100ms)
        step = silent.Tick(now, never, false);
    EXPECT_EQ(step, ReadBackStep::GiveUp);
    EXPECT_GE(now, ok + 95s);
    EXPECT_LE(now, ok + 96s);
}

// ERROR must open a line, after blanks at most, and stand as a whole word in capitals; a colon may
// follow. One such line among several is enough.
TEST(ErrorLines, ALineThatIsErrorAnywhereInTheReply)
{
    const struct {
        const char* reply;
        bool error;
    } cases[] = {
        {"ERROR\r\n", true},
        {"ERROR", true},
        {"  ERROR \r\n", true},
        {"+CSQ: 23,0\r\nERROR\r\n", true},
        {"ERROR: bad document\r\n", true},
        {"ERRORS\r\n", false},
        {"error\r\n", false},
        {"NO ERROR\r\n", false},
        {"OK\r\n", false},
        {"", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(HoldsErrorLine(c.reply), c.error) << c.reply;
}

}  // namespace

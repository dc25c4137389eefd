#include "provision/write_check.h"

#include "document/document.h"
#include "link/reply_router.h"
#include "tests/document/models.h"

#include <gtest/gtest.h>

namespace {

using namespace std::chrono_literals;
using Phase = WriteCheck::Phase;
using Step = WriteCheck::Step;
using Kind = WriteCheck::Verdict::Kind;

const WriteCheck::TimePoint t0{std::chrono::hours(1)};
const WriteCheck::TimePoint never{};

// What the window wrote: the start-up pages with an MQTT broker on channel 2.
Configuration Written()
{
    Configuration c = StartupModel();
    c.NetPar[1] = EnabledChannel(1);
    c.NetPar[1].Mqtt = StartupMqtt();
    c.NetPar[1].Mqtt.Addr = "broker.example";
    c.NetPar[1].Mqtt.Psw = "mqtt-secret";
    return c;
}

// A check that has written Written() and seen "OK" at t0 - restartWait: the restart has ended
// and it has just sent its first read command at t0.
WriteCheck ReadingBack(ReadBackPolicy policy = {})
{
    WriteCheck check(policy);
    check.WriteSent(Written());
    check.OkReceived(t0 - policy.restartWait);
    EXPECT_EQ(check.RestartEnded(true, true, t0), Step::SendRead);
    EXPECT_TRUE(check.ReadingBack());
    return check;
}

WriteCheck::Verdict Verdict(WriteCheck& check, const std::string& document)
{
    EXPECT_TRUE(check.DocumentReceived(document));
    return check.TakeVerdict();
}

TEST(WriteCheck, OnlyTheAnswerToTheWriteLeadsToTheReadBack)
{
    const struct {
        const char* name;
        void (*events)(WriteCheck&);
        bool verify;
        Step atRestartEnd;
    } cases[] = {
        {"write, OK",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             c.OkReceived(t0 - 35s);
         },
         true, Step::SendRead},
        {"write, OK, verify off",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             c.OkReceived(t0 - 35s);
         },
         false, Step::Wait},
        {"factory reset, OK",
         [](WriteCheck& c) {
             c.OtherSent();
             c.OkReceived(t0 - 35s);
         },
         true, Step::Wait},
        {"write, then a query, OK",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             c.OtherSent();
             c.OkReceived(t0 - 35s);
         },
         true, Step::Wait},
        {"write, no answer within the send countdown, a late OK",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             c.SendCountdownEnded();
             c.OkReceived(t0 - 35s);
         },
         true, Step::Wait},
        {"write, OK, the user closes the port",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             c.OkReceived(t0 - 35s);
             EXPECT_TRUE(c.Cancel());
         },
         true, Step::Wait},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCheck check;
        c.events(check);
        EXPECT_EQ(check.RestartEnded(c.verify, true, t0), c.atRestartEnd);
        EXPECT_EQ(check.ReadingBack(), c.atRestartEnd == Step::SendRead);
    }
}

TEST(WriteCheck, ErrorRefusesTheWriteOnlyWhileItAwaitsItsAnswer)
{
    WriteCheck check;
    EXPECT_FALSE(check.ErrorReceived());  // no write: an "ERROR" to a query
    check.WriteSent(Written());
    EXPECT_FALSE(check.Cancel());  // closing the port does not forget the write
    EXPECT_TRUE(check.ErrorReceived());
    EXPECT_EQ(check.Current(), Phase::Idle);
    EXPECT_FALSE(check.ErrorReceived());  // said once
    check.WriteSent(Written());
    check.OkReceived(t0);
    EXPECT_FALSE(check.ErrorReceived());  // after "OK" the write was taken
    EXPECT_EQ(check.Current(), Phase::Restarting);
}

TEST(WriteCheck, AsksAgainAfterEachPollIntervalOfSilenceAndGivesUpAfterTheLimit)
{
    WriteCheck check = ReadingBack({35s, 2s, 10s});
    EXPECT_EQ(check.Tick(t0 + 1s, never, false, true), Step::Wait);
    EXPECT_EQ(check.Tick(t0 + 2s, never, false, true), Step::SendRead);
    // A byte from the device starts the interval again; so does a document arriving in pieces.
    EXPECT_EQ(check.Tick(t0 + 4s, t0 + 3s, false, true), Step::Wait);
    EXPECT_EQ(check.Tick(t0 + 5s, t0 + 3s, false, true), Step::SendRead);
    EXPECT_EQ(check.Tick(t0 + 8s, t0 + 5s, true, true), Step::Wait);
    EXPECT_EQ(check.Tick(t0 + 8s, t0 + 5s, false, true), Step::SendRead);
    // Past the limit an answer on its way is still awaited; then the check gives up.
    EXPECT_EQ(check.Tick(t0 + 10s, t0 + 9s, false, true), Step::Wait);
    EXPECT_EQ(check.Tick(t0 + 11s, t0 + 9s, false, true), Step::GiveUpSilent);
    EXPECT_EQ(check.Current(), Phase::Idle);
    EXPECT_EQ(check.Tick(t0 + 20s, never, false, true), Step::Wait);
}

// The one policy: the first read 35 s after the "OK" (the window's restart countdown of 30 s
// ends before), then after every second of silence, the last one 95 s after the "OK". A unit
// that answers just before that passes, as it does in kx9ctl.
TEST(ReadBackSchedule, TheOnePolicyTakesAUnitThatAnswersLateWithinItsWindow)
{
    const ReadBackPolicy policy;
    EXPECT_EQ(policy.restartWait, 35s);
    EXPECT_EQ(policy.retryAfter, 1s);
    EXPECT_EQ(policy.readFor, 60s);

    WriteCheck check(policy);
    const auto ok = t0;
    check.WriteSent(Written());
    check.OkReceived(ok);
    EXPECT_EQ(check.RestartEnded(true, true, ok + 30s), Step::Wait);  // the countdown ends first
    EXPECT_EQ(check.Tick(ok + 34900ms, never, false, true), Step::Wait);
    EXPECT_EQ(check.Tick(ok + 35s, never, false, true), Step::SendRead);
    int reads = 1;
    for (auto now = ok + 35100ms; now < ok + 94s; now += 100ms)
        reads += check.Tick(now, never, false, true) == Step::SendRead ? 1 : 0;
    EXPECT_EQ(reads, 59);
    // The unit starts its document 94.5 s after the "OK"; it is still taken.
    EXPECT_EQ(check.Tick(ok + 94500ms, ok + 94500ms, true, true), Step::Wait);
    EXPECT_TRUE(check.ReadingBack());
    EXPECT_TRUE(check.DocumentReceived(ComposeWriteConfigCommand(Written())));
    EXPECT_EQ(check.TakeVerdict().kind, Kind::Match);

    ReadBackSchedule silent(policy);
    silent.Start(ok);
    ReadBackStep step = ReadBackStep::Wait;
    auto now = ok;
    for (; now < ok + 200s && step != ReadBackStep::GiveUp; now += 100ms)
        step = silent.Tick(now, never, false);
    EXPECT_EQ(step, ReadBackStep::GiveUp);
    EXPECT_GE(now, ok + 95s);
    EXPECT_LE(now, ok + 96s);
}

TEST(WriteCheck, AVerifiedWriteIsTiedToTheUnitByItsImei)
{
    const std::string doc = ComposeWriteConfigCommand(Written());
    const struct {
        const char* name;
        const char* after;  // the reply after the read-back; nullptr: none within the countdown
        Kind kind;
    } cases[] = {
        {"the same unit", "+IMEI: 861234567890001\r\n", Kind::Match},
        {"another line first, then the same", "+CSQ: 23,0\r\nrrpc,getimei,861234567890001\r\n", Kind::Match},
        {"another unit", "+IMEI: 861234567890002\r\n", Kind::OtherUnit},
        {"no answer", nullptr, Kind::Unconfirmed},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteCheck check;
        check.ImeiAsked();
        EXPECT_EQ(check.ReplyReceived("+CSQ: 23,0\r\n"), WriteCheck::ReplyUse::None);
        EXPECT_EQ(check.ReplyReceived("+IMEI: 861234567890001\r\n"), WriteCheck::ReplyUse::SendWrite);
        check.WriteSent(Written());
        check.OkReceived(t0 - 35s);
        ASSERT_EQ(check.RestartEnded(true, true, t0), Step::SendRead);
        EXPECT_FALSE(check.DocumentReceived(doc));  // the IMEI is asked first
        EXPECT_EQ(check.Current(), Phase::ConfirmingUnit);
        if (c.after)
            EXPECT_EQ(check.ReplyReceived(c.after), WriteCheck::ReplyUse::Verdict);
        else
            EXPECT_TRUE(check.SendCountdownEnded());
        const WriteCheck::Verdict verdict = check.TakeVerdict();
        EXPECT_EQ(verdict.kind, c.kind);
        if (c.kind == Kind::OtherUnit) {
            EXPECT_EQ(verdict.writtenImei, "861234567890001");
            EXPECT_EQ(verdict.answeredImei, "861234567890002");
        }
        EXPECT_EQ(check.Current(), Phase::Idle);
    }
    // No IMEI before the send countdown ends: the write is dropped, nothing was sent.
    WriteCheck silent;
    silent.ImeiAsked();
    EXPECT_TRUE(silent.SendCountdownEnded());
    EXPECT_EQ(silent.Current(), Phase::Idle);
}

TEST(WriteCheck, TheDocumentReadBackIsComparedFieldByField)
{
    {
        WriteCheck check = ReadingBack();
        const WriteCheck::Verdict verdict = Verdict(check, ComposeWriteConfigCommand(Written()));
        EXPECT_EQ(verdict.kind, Kind::Match);
        EXPECT_TRUE(verdict.differences.empty());
        EXPECT_EQ(check.Current(), Phase::Idle);
    }
    {
        // The device kept another time-out and another password.
        Configuration kept = Written();
        kept.BasicPar.ComTimeout = "50";
        kept.NetPar[1].Mqtt.Psw = "other-secret";
        WriteCheck check = ReadingBack();
        const WriteCheck::Verdict verdict = Verdict(check, ComposeWriteConfigCommand(kept));
        ASSERT_EQ(verdict.kind, Kind::Mismatch);
        ASSERT_EQ(verdict.differences.size(), 2u);
        EXPECT_EQ(verdict.differences[0].location.Text(), "基本参数 / 串口分帧超时：");
        EXPECT_EQ(verdict.differences[0].a, "80");
        EXPECT_EQ(verdict.differences[0].b, "50");
        EXPECT_FALSE(verdict.differences[0].credential);
        EXPECT_EQ(verdict.differences[1].location.Text(), "网络通道参数 / 通道2 / MQTT密码：");
        EXPECT_TRUE(verdict.differences[1].credential);
    }
    {
        WriteCheck check = ReadingBack();
        const std::string truncated = ComposeWriteConfigCommand(Written()).substr(0, 300);
        const WriteCheck::Verdict verdict = Verdict(check, truncated);
        EXPECT_EQ(verdict.kind, Kind::Unreadable);
        EXPECT_TRUE(verdict.readError.has_value());
    }
}

TEST(WriteCheck, AnotherCommandOrTheUserEndsTheReadBack)
{
    WriteCheck byCommand = ReadingBack();
    EXPECT_TRUE(byCommand.OtherSent());
    EXPECT_FALSE(byCommand.ReadingBack());
    WriteCheck byUser = ReadingBack();
    EXPECT_TRUE(byUser.Cancel());
    EXPECT_FALSE(byUser.Cancel());
    EXPECT_EQ(byUser.Tick(t0 + 5s, never, false, true), Step::Wait);
}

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

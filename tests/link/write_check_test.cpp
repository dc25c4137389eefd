/*
 * Steps WriteCheck through a configuration write and its verification, playing the window's part.
 * A write goes from WriteSent over OkReceived to RestartEnded, which may ask for the first read
 * command; Tick then decides when to ask again or give up, and DocumentReceived compares the
 * answer with what was written. The check sends nothing itself: it returns a Step for the caller
 * to carry out, and it learns the time, the last received byte and the port state from arguments.
 * The last test covers the search for an error line in a reply.
 */
#include "link/write_check.h"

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
// Stands for "no byte received yet". It lies an hour before t0, so it cannot postpone a poll.
const WriteCheck::TimePoint never{};

// What the window wrote: the start-up pages with an MQTT broker on channel 2.
Configuration Written()
{
    Configuration c = StartupModel();
    // Channels count from zero here, so index 1 is the one shown as channel 2.
    c.NetPar[1] = EnabledChannel(1);
    c.NetPar[1].Mqtt = StartupMqtt();
    c.NetPar[1].Mqtt.Addr = "broker.example";
    c.NetPar[1].Mqtt.Psw = "mqtt-secret";
    return c;
}

// A check that has written Written(), seen "OK" and the end of the restart: it has just sent
// its first read command at t0.
WriteCheck ReadingBack(WriteCheck::Duration poll = 2s, WriteCheck::Duration limit = 30s)
{
    WriteCheck check(poll, limit);
    check.WriteSent(Written());
    check.OkReceived();
    EXPECT_EQ(check.RestartEnded(true, true, t0), Step::SendRead);
    EXPECT_TRUE(check.ReadingBack());
    return check;
}

TEST(WriteCheck, OnlyTheAnswerToTheWriteLeadsToTheReadBack)
{
    // Each row plays its events on a fresh check and then ends the restart with the port open. A
    // read command follows only when the OK belongs to the write, verification is on and nobody
    // cancelled.
    const struct {
        const char* name;
        // A plain function pointer is enough because the lambdas capture nothing.
        void (*events)(WriteCheck&);
        bool verify;
        Step atRestartEnd;
    } cases[] = {
        {"write, OK",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             c.OkReceived();
         },
         true, Step::SendRead},
        {"write, OK, verify off",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             c.OkReceived();
         },
         false, Step::Wait},
        {"factory reset, OK",
         [](WriteCheck& c) {
             c.OtherSent();
             c.OkReceived();
         },
         true, Step::Wait},
        {"write, then a query, OK",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             // With another command sent in between, the OK no longer counts as the answer to the
             // write.
             c.OtherSent();
             c.OkReceived();
         },
         true, Step::Wait},
        {"write, no answer within the send countdown, a late OK",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             // Once the send countdown is over the write has lost its answer, and a later OK does
             // not bring it back.
             c.SendCountdownEnded();
             c.OkReceived();
         },
         true, Step::Wait},
        {"write, OK, the user closes the port",
         [](WriteCheck& c) {
             c.WriteSent(Written());
             c.OkReceived();
             // True because the OK has been seen and there is a pending read-back to drop. Before
             // the OK, Cancel returns false and keeps the write.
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
    // The refusal ends the check, so the same error cannot be reported twice.
    EXPECT_TRUE(check.ErrorReceived());
    EXPECT_EQ(check.Current(), Phase::Idle);
    EXPECT_FALSE(check.ErrorReceived());  // said once
    check.WriteSent(Written());
    check.OkReceived();
    EXPECT_FALSE(check.ErrorReceived());  // after "OK" the write was taken
    EXPECT_EQ(check.Current(), Phase::Restarting);
}

TEST(WriteCheck, AsksAgainAfterEachPollIntervalOfSilenceAndGivesUpAfterTheLimit)
{
    WriteCheck check = ReadingBack(2s, 10s);
    EXPECT_EQ(check.Tick(t0 + 1s, never, false, true), Step::Wait);
    // The first read went out at t0, and exactly 2 s of silence is enough to ask again.
    EXPECT_EQ(check.Tick(t0 + 2s, never, false, true), Step::SendRead);
    // A byte from the device starts the interval again; so does a document arriving in pieces.
    EXPECT_EQ(check.Tick(t0 + 4s, t0 + 3s, false, true), Step::Wait);
    // The last byte came at 3 s, so the next question is due at 5 s. Counted from the read sent at
    // 2 s it would have gone out at 4 s.
    EXPECT_EQ(check.Tick(t0 + 5s, t0 + 3s, false, true), Step::SendRead);
    // A document still being held blocks the question even though 3 s have passed since the last
    // byte. The next line gives the same times without a held document, and the read is sent.
    EXPECT_EQ(check.Tick(t0 + 8s, t0 + 5s, true, true), Step::Wait);
    EXPECT_EQ(check.Tick(t0 + 8s, t0 + 5s, false, true), Step::SendRead);
    // Past the limit an answer on its way is still awaited; then the check gives up.
    EXPECT_EQ(check.Tick(t0 + 10s, t0 + 9s, false, true), Step::Wait);
    // The 10 s limit has passed and the last byte is now 2 s old, so no answer is on its way any
    // more.
    EXPECT_EQ(check.Tick(t0 + 11s, t0 + 9s, false, true), Step::GiveUpSilent);
    EXPECT_EQ(check.Current(), Phase::Idle);
    // An idle check asks for nothing, however late it is.
    EXPECT_EQ(check.Tick(t0 + 20s, never, false, true), Step::Wait);
}

TEST(WriteCheck, ALostPortIsWaitedForUntilTheLimit)
{
    // Lost during the restart: the read-back waits for it to come back.
    WriteCheck check(2s, 10s);
    check.WriteSent(Written());
    check.OkReceived();
    // The closed port prevents the first read, but the read-back has begun and its limit runs from
    // t0.
    EXPECT_EQ(check.RestartEnded(true, false, t0), Step::Wait);
    EXPECT_EQ(check.Tick(t0 + 3s, never, false, false), Step::Wait);
    // No read was sent before, so the first one goes out at the first tick that finds the port
    // open.
    EXPECT_EQ(check.Tick(t0 + 4s, never, false, true), Step::SendRead);  // back
    // The limit is reached with the port closed again, which is reported differently from a device
    // that stays silent.
    EXPECT_EQ(check.Tick(t0 + 10s, never, false, false), Step::GiveUpPortClosed);
}

TEST(WriteCheck, TheDocumentReadBackIsComparedFieldByField)
{
    {
        WriteCheck check = ReadingBack();
        // The answer is composed from the same configuration as the write, so the fields agree.
        const WriteCheck::Verdict verdict = check.DocumentReceived(ComposeWriteConfigCommand(Written()));
        EXPECT_EQ(verdict.kind, Kind::Match);
        EXPECT_TRUE(verdict.differences.empty());
        EXPECT_EQ(check.Current(), Phase::Idle);
    }
    {
        // The device kept another time-out and another password.
        Configuration kept = Written();
        // One ordinary setting and one credential differ, to show that both are found and told
        // apart.
        kept.BasicPar.ComTimeout = "50";
        kept.NetPar[1].Mqtt.Psw = "other-secret";
        WriteCheck check = ReadingBack();
        const WriteCheck::Verdict verdict = check.DocumentReceived(ComposeWriteConfigCommand(kept));
        // Assertions rather than expectations, because the lines below index the two differences.
        ASSERT_EQ(verdict.kind, Kind::Mismatch);
        ASSERT_EQ(verdict.differences.size(), 2u);
        EXPECT_EQ(verdict.differences[0].location.Text(), "基本参数 / 串口分帧超时：");
        // Side a is the written value and side b the one read back.
        EXPECT_EQ(verdict.differences[0].a, "80");
        EXPECT_EQ(verdict.differences[0].b, "50");
        EXPECT_FALSE(verdict.differences[0].credential);
        EXPECT_EQ(verdict.differences[1].location.Text(), "网络通道参数 / 通道2 / MQTT密码：");
        EXPECT_TRUE(verdict.differences[1].credential);
    }
    {
        WriteCheck check = ReadingBack();
        // A document cut after 300 bytes must be reported as unreadable, not as a list of
        // differing fields.
        const std::string truncated = ComposeWriteConfigCommand(Written()).substr(0, 300);
        const WriteCheck::Verdict verdict = check.DocumentReceived(truncated);
        EXPECT_EQ(verdict.kind, Kind::Unreadable);
        EXPECT_TRUE(verdict.readError.has_value());
    }
}

TEST(WriteCheck, AnotherCommandOrTheUserEndsTheReadBack)
{
    WriteCheck byCommand = ReadingBack();
    // True tells the caller that a running read-back was ended by this command.
    EXPECT_TRUE(byCommand.OtherSent());
    EXPECT_FALSE(byCommand.ReadingBack());
    WriteCheck byUser = ReadingBack();
    EXPECT_TRUE(byUser.Cancel());
    // The first Cancel left the check idle, so there is nothing more to end.
    EXPECT_FALSE(byUser.Cancel());
    EXPECT_EQ(byUser.Tick(t0 + 5s, never, false, true), Step::Wait);
}

TEST(ErrorLines, ALineThatIsErrorAnywhereInTheReply)
{
    // The word must open a line, apart from leading spaces, and be followed by the line's end, a
    // space or a colon. Case matters, and a longer word such as "ERRORS" does not count.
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

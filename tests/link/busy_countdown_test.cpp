/*
 * Tests the busy countdown and the guard that decides whether a send may start. Both work on two
 * globals, BusyCountdown and BusyStatusText: starting a countdown sets them, a tick lowers a
 * running count and returns the label or nothing, and GuardSend looks at the count first and
 * starts a send countdown last. The guard asks its questions through hooks, which here record
 * their calls, so the tests fix the order of the questions as well as the result.
 */
#include "link/busy_countdown.h"
#include "link/link_state.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class BusyCountdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The globals outlive a test, so without this reset a count left by one test would make
        // GuardSend answer Busy in the next.
        BusyCountdown = 0;
        BusyStatusText.clear();
    }

    // Labels of the ticks until the label hides (the hiding tick included as "").
    static std::vector<std::string> RunOut()
    {
        std::vector<std::string> labels;
        // The bound keeps a countdown that fails to hide from hanging the test; the longest run
        // here takes 61 ticks.
        for (int guard = 0; guard < 200; ++guard) {
            auto label = BusyCountdownTick();
            labels.push_back(label.value_or(""));
            if (!label)
                break;
        }
        return labels;
    }
};

TEST_F(BusyCountdownTest, SendShowsFiveSecondsThenHides)
{
    // The labels fit a count of 10 that is halved, rounding down, before the tick lowers it: 10
    // gives 5S, 9 and 8 give 4S, 1 gives 0S, and the eleventh tick hides.
    StartSendCountdown();
    const std::string s = "模块正在通讯";
    EXPECT_EQ(RunOut(), (std::vector<std::string>{s + "5S", s + "4S", s + "4S", s + "3S", s + "3S", s + "2S", s + "2S",
                                                  s + "1S", s + "1S", s + "0S", ""}));
    EXPECT_EQ(BusyCountdown, 0);
}

TEST_F(BusyCountdownTest, OkReplyShowsThirtySecondsThenHides)
{
    StartSendCountdown();
    BusyCountdownTick();
    BusyCountdownTick();
    StartRestartCountdown();  // replaces a running send countdown
    std::vector<std::string> expected{"模块正在重启30S"};
    for (int s = 29; s >= 1; --s)
        expected.insert(expected.end(), 2, "模块正在重启" + std::to_string(s) + "S");
    expected.push_back("模块正在重启0S");
    expected.push_back("");
    EXPECT_EQ(RunOut(), expected);  // 60 shown, hidden on the 61st
}

TEST_F(BusyCountdownTest, IdleTickHidesAndChangesNothing)
{
    EXPECT_FALSE(BusyCountdownTick().has_value());
    EXPECT_EQ(BusyCountdown, 0);
}

struct GuardScript {
    int busyCountdown;
    bool hasWarning;  // manual send asks no warning
    bool confirm;
    bool active;
    SendGuardResult result;
    std::vector<std::string> calls;
    int countdownAfter;
};

TEST_F(BusyCountdownTest, GuardChecksBusyThenWarningThenPort)
{
    // The calls of a row end at the first check that stops the send, and a refused send leaves the
    // count as it was; Proceed sets it to 10.
    const GuardScript scripts[] = {
        {3, true, true, true, SendGuardResult::Busy, {"busy"}, 3},
        {0, true, false, true, SendGuardResult::Cancelled, {"warning"}, 0},
        {0, true, true, false, SendGuardResult::PortClosed, {"warning", "active?", "closed"}, 0},
        {0, true, true, true, SendGuardResult::Proceed, {"warning", "active?"}, 10},
        {0, false, true, false, SendGuardResult::PortClosed, {"active?", "closed"}, 0},
        {7, false, true, true, SendGuardResult::Busy, {"busy"}, 7},
        {0, false, true, true, SendGuardResult::Proceed, {"active?"}, 10},
    };
    for (const auto& script : scripts) {
        BusyCountdown = script.busyCountdown;
        BusyStatusText = "before";
        std::vector<std::string> calls;
        SendGuardHooks hooks;
        hooks.showBusy = [&] { calls.push_back("busy"); };
        if (script.hasWarning)
            hooks.confirmWarning = [&] {
                calls.push_back("warning");
                return script.confirm;
            };
        hooks.portActive = [&] {
            calls.push_back("active?");
            return script.active;
        };
        hooks.showPortClosed = [&] { calls.push_back("closed"); };

        EXPECT_EQ(GuardSend(hooks), script.result);
        EXPECT_EQ(calls, script.calls);
        EXPECT_EQ(BusyCountdown, script.countdownAfter);
        EXPECT_EQ(BusyStatusText, script.result == SendGuardResult::Proceed ? "模块正在通讯" : "before");
    }
}

TEST_F(BusyCountdownTest, ManualSendWithBadHexStartsNoCountdown)
{
    std::vector<std::string> calls;
    SendGuardHooks hooks;
    hooks.portActive = [&] {
        calls.push_back("active?");
        return true;
    };
    hooks.prepare = [&] {
        calls.push_back("prepare");
        return false;
    };
    EXPECT_EQ(GuardSend(hooks), SendGuardResult::NotPrepared);
    EXPECT_EQ(calls, (std::vector<std::string>{"active?", "prepare"}));
    EXPECT_EQ(BusyCountdown, 0);

    // A second try with the same hooks gets through, which it could not if the failed one had left
    // a count running.
    hooks.prepare = [] { return true; };
    EXPECT_EQ(GuardSend(hooks), SendGuardResult::Proceed);
    EXPECT_EQ(BusyCountdown, 10);
}

TEST_F(BusyCountdownTest, OkReplyDuringTheWarningIsOverriddenByTheSend)
{
    SendGuardHooks hooks;
    hooks.confirmWarning = [] {
        // The count was 0 when the guard checked it, so this restart countdown does not turn the
        // send into Busy; the send then replaces it.
        StartRestartCountdown();  // a package handled while the box is open
        return true;
    };
    hooks.portActive = [] { return true; };
    EXPECT_EQ(GuardSend(hooks), SendGuardResult::Proceed);
    EXPECT_EQ(BusyCountdown, 10);
    EXPECT_EQ(BusyStatusText, "模块正在通讯");
}

}  // namespace

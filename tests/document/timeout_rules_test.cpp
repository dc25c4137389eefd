/*
 * Checks how a frame time-out is raised to the minimum its baud rate demands. The per-baud table
 * is tested alone first, by position in the baud list, then as the last of the rules applied for a
 * write, which start from the baud texts of the enabled ports. The outcome is an ordered list of
 * raises, or an error when a baud text that is looked at does not convert.
 */
#include "document/timeout_rules.h"

#include "document/text_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckFrameTimeoutMinimum, PerBaudTableRaisesOnlyBelowTheMinimum)
{
    // Items are positions in the baud list, 0 for 1200 up to 12 for 921600; -1 means a baud
    // outside it and shares the 3 of the fastest rates.
    const struct {
        int item;
        int minimum;
    } table[] = {{0, 200}, {1, 200}, {2, 150}, {3, 80}, {4, 50}, {5, 50}, {6, 20},
                 {7, 20},  {8, 10},  {9, 3},   {10, 3}, {11, 3}, {12, 3}, {-1, 3}};
    for (const auto& row : table) {
        SCOPED_TRACE(row.item);
        // The comparison is strict: for item 3, 79 is raised to 80 while 80 itself gives no step.
        auto step = CheckFrameTimeoutMinimum(row.item, row.minimum - 1);
        ASSERT_TRUE(step.has_value());
        EXPECT_EQ(step->newValue, row.minimum);
        EXPECT_EQ(step->message, "当前波特率串口分帧超时最小为" + std::to_string(row.minimum) + "mS");
        EXPECT_FALSE(CheckFrameTimeoutMinimum(row.item, row.minimum).has_value());
    }
    // Choosing 1200 with a time-out of 80 raises it to 200 at once.
    EXPECT_EQ(CheckFrameTimeoutMinimum(0, 80)->newValue, 200);
    EXPECT_EQ(CheckFrameTimeoutMinimum(3, -5)->newValue, 80);
}

TEST(BaudItemIndex, MapsOnlyExactListTexts)
{
    EXPECT_EQ(BaudItemIndex("1200"), 0);
    EXPECT_EQ(BaudItemIndex("4800"), 2);
    EXPECT_EQ(BaudItemIndex("115200"), 9);
    EXPECT_EQ(BaudItemIndex("921600"), 12);
    EXPECT_EQ(BaudItemIndex("250000"), -1);
    // The text is not trimmed, so one leading blank is enough to miss the list.
    EXPECT_EQ(BaudItemIndex(" 9600"), -1);
    EXPECT_EQ(BaudItemIndex(""), -1);
    // A typed baud outside the list gets the smallest minimum.
    EXPECT_EQ(CheckFrameTimeoutMinimum(BaudItemIndex("250000"), 2)->newValue, 3);
}

struct PortSetup {
    bool enabled;
    const char* baud;
};

Configuration Ports(PortSetup port1, PortSetup port2)
{
    Configuration config;
    config.ComPar[0].Enable = port1.enabled ? 1 : 0;
    config.ComPar[0].Port = port1.baud;
    config.ComPar[1].Enable = port2.enabled ? 1 : 0;
    config.ComPar[1].Port = port2.baud;
    return config;
}

// Keeps order and repeats, since two raises to the same value are two steps.
std::vector<int> Values(const WriteTimeoutResult& result)
{
    std::vector<int> values;
    for (const auto& step : result.steps)
        values.push_back(step.newValue);
    return values;
}

TEST(WriteTimeoutRules, SequenceOfRaisesComparesTheTimeoutReadOnce)
{
    const struct {
        const char* name;
        PortSetup port1, port2;
        // Chosen apart from port 1: with item 0 a time-out of 100 goes to 200 although port 1 runs
        // at 115200.
        int item;  // baud list of the tab being shown
        const char* timeout;
        // Each rule compares the time-out as read, not as already raised: 9600 with an empty
        // time-out gives 80 twice, 0 being below both minimums. A per-baud minimum under the
        // earlier raise is dropped, so 30 with port 2 at 9600 ends at 80 and does not fall to 50.
        std::vector<int> raises;
        bool port1Disabled;
    } cases[] = {
        {"4800: slow rule then per-baud", {true, "4800"}, {false, ""}, 2, "60", {80, 150}, false},
        {"115200: per-baud only", {true, "115200"}, {false, ""}, 9, "2", {3}, false},
        {"port 1 off, port 2 at 9600", {false, "115200"}, {true, "9600"}, 9, "50", {80}, true},
        {"19200: 30 passes 25, not 50", {true, "19200"}, {false, ""}, 5, "30", {50}, false},
        {"19200: below both", {true, "19200"}, {false, ""}, 5, "20", {25, 50}, false},
        {"9600 at its minimum", {true, "9600"}, {false, ""}, 3, "80", {}, false},
        {"port-2 tab decides per-baud", {true, "115200"}, {true, "1200"}, 0, "100", {200}, false},
        {"no number counts as 0", {true, "115200"}, {false, ""}, 9, "abc", {3}, false},
        {"empty counts as 0", {true, "9600"}, {false, ""}, 3, "", {80, 80}, false},
        {"negative baud is slow", {true, "-1"}, {false, ""}, -1, "10", {80}, false},
        {"per-baud never lowers the slow raise", {true, "19200"}, {true, "9600"}, 5, "30", {80}, false},
        {"both ports off", {false, "1200"}, {false, "1200"}, 0, "1", {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto result = ApplyWriteTimeoutRules(Ports(c.port1, c.port2), c.item, ScanDecimal(c.timeout));
        EXPECT_FALSE(result.error.has_value());
        EXPECT_EQ(Values(result), c.raises);
        EXPECT_EQ(result.port1Disabled, c.port1Disabled);
    }
}

TEST(WriteTimeoutRules, StepsCarryTheirMessagesInOrder)
{
    auto result = ApplyWriteTimeoutRules(Ports({true, "4800"}, {false, ""}), 2, 60);
    ASSERT_EQ(result.steps.size(), 2u);
    EXPECT_EQ(result.steps[0].message, "当前波特率串口分帧超时最小为80mS");
    EXPECT_EQ(result.steps[1].message, "当前波特率串口分帧超时最小为150mS");

    // 14400 is too fast for the slow rule and gets 25; item -1 asks for 3, which is below that
    // raise and adds no step.
    auto medium = ApplyWriteTimeoutRules(Ports({false, ""}, {true, "14400"}), -1, 0);
    ASSERT_EQ(medium.steps.size(), 1u);
    EXPECT_EQ(medium.steps[0], (TimeoutStep{25, "当前波特率串口分帧超时最小为25mS"}));
}

TEST(WriteTimeoutRules, BaudThatDoesNotConvertStopsTheWriteOnlyWhereItIsLookedAt)
{
    // Port 1 is looked at first; port 2 only when port 1 does not meet the condition.
    auto bad1 = ApplyWriteTimeoutRules(Ports({true, "96OO"}, {true, "9600"}), 3, 10);
    ASSERT_TRUE(bad1.error.has_value());
    EXPECT_EQ(bad1.error->message, "'96OO' is not a valid integer value");
    EXPECT_EQ(bad1.error->value, "96OO");
    // The error comes before any raise, though 10 is below the minimum for 9600.
    EXPECT_TRUE(bad1.steps.empty());

    // 115200 is not slow, so port 2 is read too, and an empty baud is an error where an empty
    // time-out counts as 0.
    auto bad2 = ApplyWriteTimeoutRules(Ports({true, "115200"}, {true, ""}), 9, 10);
    ASSERT_TRUE(bad2.error.has_value());
    EXPECT_EQ(bad2.error->message, "'' is not a valid integer value");
    EXPECT_TRUE(bad2.steps.empty());

    // Not looked at: port 1 already slow, or the bad port disabled.
    auto shortCut = ApplyWriteTimeoutRules(Ports({true, "4800"}, {true, "junk"}), 2, 60);
    EXPECT_FALSE(shortCut.error.has_value());
    EXPECT_EQ(Values(shortCut), (std::vector<int>{80, 150}));
    auto disabled = ApplyWriteTimeoutRules(Ports({false, "junk"}, {true, "115200"}), 9, 1);
    EXPECT_FALSE(disabled.error.has_value());
    EXPECT_TRUE(disabled.port1Disabled);
}

TEST(WriteTimeoutRules, HexadecimalBaudTextConvertsLikeTheReader)
{
    // "$2580" is 9600 for the reader's conversion, so the slow rule applies.
    auto result = ApplyWriteTimeoutRules(Ports({true, "$2580"}, {false, ""}), -1, 50);
    EXPECT_FALSE(result.error.has_value());
    // Item -1 asks only for 3, which 50 meets, so the single raise comes from the converted baud.
    EXPECT_EQ(Values(result), (std::vector<int>{80}));
}

}  // namespace

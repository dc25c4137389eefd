// The signal monitor's samples: the ten minutes the plot shows, their statistics, the CSV.
#include "link/signal_history.h"

#include <gtest/gtest.h>

#include <string>

namespace {

constexpr std::int64_t kMinute = 60'000;

TEST(SignalHistory, TheWindowIsTheLastTenMinutesAndTheHistoryIsBounded)
{
    SignalHistory history(5);
    const std::int64_t t0 = 1'700'000'000'000;
    for (int i = 0; i < 4; ++i)
        history.Add({t0 + i * 4 * kMinute, 20 + i});  // 0, 4, 8, 12 minutes
    const std::vector<SignalSample> window = history.Window(t0 + 14 * kMinute);
    ASSERT_EQ(window.size(), 2u);  // the sample of minute 4 is exactly ten minutes old: out
    EXPECT_EQ(window.front(), (SignalSample{t0 + 8 * kMinute, 22}));
    EXPECT_EQ(history.Window(t0 + 30 * kMinute).size(), 0u);
    EXPECT_EQ(history.All().size(), 4u);  // the export keeps them all

    history.Add({t0 + 13 * kMinute, 30});
    history.Add({t0 + 14 * kMinute, 31});
    ASSERT_EQ(history.All().size(), 5u);  // the oldest went
    EXPECT_EQ(history.All().front().msecs, t0 + 4 * kMinute);

    // A clock set back starts again rather than drawing backwards.
    history.Add({t0, 10});
    ASSERT_EQ(history.All().size(), 1u);
    EXPECT_EQ(history.All().front().csq, 10);
}

TEST(SignalHistory, StatisticsLeaveOutUnknownSignal)
{
    EXPECT_FALSE(StatsOf({}).has_value());
    const std::vector<SignalSample> unknown = {{1, 99}, {2, 99}};
    EXPECT_FALSE(StatsOf(unknown).has_value());

    const std::vector<SignalSample> samples = {{1, 10}, {2, 99}, {3, 20}, {4, 15}, {5, 0}};
    const std::optional<SignalStats> stats = StatsOf(samples);
    ASSERT_TRUE(stats.has_value());
    EXPECT_EQ(stats->count, 4u);
    EXPECT_EQ(stats->minDbm, -113);
    EXPECT_EQ(stats->maxDbm, -73);
    EXPECT_DOUBLE_EQ(stats->meanDbm, (-93 - 73 - 83 - 113) / 4.0);
}

TEST(SignalHistory, CsvHasTimeCsqAndDbmWithCrLf)
{
    SignalHistory history;
    history.Add({1000, 23});
    history.Add({2000, 99});
    history.Add({3000, 31});
    const std::string csv = SignalCsv(history.All(), [](std::int64_t ms) { return "t" + std::to_string(ms / 1000); });
    EXPECT_EQ(csv, "time,CSQ,dBm\r\nt1,23,-67\r\nt2,99,\r\nt3,31,-51\r\n");
    EXPECT_EQ(SignalCsv({}, [](std::int64_t) { return std::string(); }), "time,CSQ,dBm\r\n");
}

}  // namespace

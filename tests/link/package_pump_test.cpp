// The hand-over of packages between the thread that frames them and the component's thread: a
// package that a pause closed comes on its own right away, packages that their size closed come
// together, in order, so that a flood wakes the component's thread a few times a second.
#include "link/package_pump.h"

#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>

namespace {

using namespace std::chrono_literals;

constexpr qsizetype kSize = 16;

QByteArray Bytes(char c, qsizetype n) { return QByteArray(n, c); }

TEST(PackagePump, APauseHandsThePackageOverAtOnce)
{
    PackagePump pump(kSize, 20ms);
    QSignalSpy ready(&pump, &PackagePump::Ready);
    pump.Receive("reply");
    ASSERT_TRUE(ready.wait(5000));
    EXPECT_EQ(pump.Take(), std::deque<QByteArray>{"reply"});
    EXPECT_EQ(pump.BytesReceived(), 5u);
}

TEST(PackagePump, AFloodIsHandedOverInBatchesInOrder)
{
    PackagePump pump(kSize, 20ms);
    QSignalSpy ready(&pump, &PackagePump::Ready);
    const auto flood = [&](char first) {
        for (int i = 0; i < 40; ++i)
            pump.Receive(Bytes(char(first + i), kSize));
    };
    // Forty full packages as fast as they come: one hand-over, not forty.
    flood('A');
    EXPECT_EQ(ready.count(), 1);
    std::deque<QByteArray> got = pump.Take();
    // Forty more right after it: they wait for the next hand-over, a batch interval later.
    flood('0');
    EXPECT_EQ(ready.count(), 1);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 2; }, 5000));
    for (QByteArray& p : pump.Take())
        got.push_back(std::move(p));
    ASSERT_EQ(got.size(), 80u);
    for (int i = 0; i < 40; ++i) {
        EXPECT_EQ(got[std::size_t(i)], Bytes(char('A' + i), kSize));
        EXPECT_EQ(got[std::size_t(40 + i)], Bytes(char('0' + i), kSize));
    }

    // The next pause hands over what waits together with the package it closed.
    pump.Receive(Bytes('x', kSize));
    pump.Receive("tail");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 3; }, 5000));
    EXPECT_EQ(pump.Take(), (std::deque<QByteArray>{Bytes('x', kSize), "tail"}));
    QTest::qWait(int(PackagePump::kBatchInterval.count()) + 50);
    EXPECT_EQ(ready.count(), 3);
}

TEST(PackagePump, ResetDropsTheOpenPackageAndWhatWaits)
{
    PackagePump pump(kSize, 20ms);
    QSignalSpy ready(&pump, &PackagePump::Ready);
    pump.Receive(Bytes('a', kSize));  // handed over, not taken
    pump.Receive("open");
    pump.Reset();
    EXPECT_TRUE(pump.Take().empty());
    EXPECT_EQ(pump.LastData(), PackagePump::Clock::time_point{});
    QTest::qWait(100);
    EXPECT_TRUE(pump.Take().empty());
    pump.Receive("next");
    ASSERT_TRUE(QTest::qWaitFor([&] { return ready.count() == 2; }, 5000));
    EXPECT_EQ(pump.Take(), std::deque<QByteArray>{"next"});
}

}  // namespace

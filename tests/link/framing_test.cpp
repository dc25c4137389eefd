/*
 * Tests how PackageFramer cuts a byte stream into packages, by a quiet interval and by a size
 * limit. Time is passed in with each call, so the cases run without waiting and can probe either
 * side of a deadline. Most checks are scripts in a table that one parameterised test plays back,
 * collecting what append and poll return; a separate test follows the deadline that nextPoll
 * reports.
 */
#include "link/framing.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <string>
#include <vector>

namespace {

// A script of steps at given times (ms, fractions allowed): "+T:bytes" appends, ".T" polls, "!" clears.
struct FramingCase {
    const char* name;
    qsizetype maxSize;
    std::vector<std::string> steps;
    std::vector<std::string> packages;  // in the order they were closed
};

constexpr std::chrono::milliseconds kQuiet{50};

// Milliseconds become whole nanoseconds, so "10.9" is 10900000. Rounding matters because 10.9 has
// no exact binary form, and a truncated product could fall one tick short of a deadline.
PackageFramer::Time Ms(const std::string& text) { return PackageFramer::Time(std::llround(std::stod(text) * 1e6)); }

const FramingCase kCases[] = {
    {"closes after a whole quiet interval", 64, {"+0:abc", ".49", ".50"}, {"abc"}},
    {"late bytes move the deadline", 64, {"+0:ab", "+30:cd", ".50", ".79", ".80"}, {"abcd"}},
    {"a pause shorter than the interval joins", 64, {"+0:ab", "+49:cd", ".98", ".99"}, {"abcd"}},
    {"a pause of the interval splits", 64, {"+0:ab", "+50:cd", ".99", ".100"}, {"abcd"}},
    // A whole-millisecond clock would see 50 ms between 10.9 and 60.0.
    {"49.1 ms of quiet do not close", 64, {"+10.9:ab", ".60", ".60.899", "+60.9:cd", ".110.899", ".110.9"}, {"abcd"}},
    {"closes at exactly the interval", 64, {"+10.9:ab", ".60.9"}, {"ab"}},
    {"a polled pause splits", 64, {"+0:ab", ".50", "+100:cd", ".150"}, {"ab", "cd"}},
    {"a late poll closes once", 64, {"+0:ab", ".500", ".550", ".600"}, {"ab"}},
    {"polls without bytes do nothing", 64, {".0", ".50", ".100"}, {}},
    {"size limit closes at once and keeps the rest",
     8,
     {"+0:0123456789ABCDEFGHIJ", ".50"},
     {"01234567", "89ABCDEF", "GHIJ"}},
    {"limit reached across appends", 8, {"+0:01234", "+10:56789", ".60"}, {"01234567", "89"}},
    {"exactly full leaves no empty package", 8, {"+0:01234567", ".50", ".100"}, {"01234567"}},
    {"clear drops the open package", 64, {"+0:abc", "!", ".50", "+60:d", ".110"}, {"d"}},
};

class Framing : public ::testing::TestWithParam<FramingCase> {};

TEST_P(Framing, ClosesPackagesAsScripted)
{
    const FramingCase& c = GetParam();
    PackageFramer framer(c.maxSize, kQuiet);
    std::vector<std::string> got;
    for (const std::string& step : c.steps) {
        if (step == "!") {
            framer.clear();
        } else if (step[0] == '.') {
            // An empty array means that no package closed at this poll, so it is not recorded.
            const QByteArray p = framer.poll(Ms(step.substr(1)));
            if (!p.isEmpty())
                got.push_back(p.toStdString());
        } else {
            // The time stands between the plus sign and the first colon; the bytes after that
            // colon are the data.
            const auto colon = step.find(':');
            const PackageFramer::Time at = Ms(step.substr(1, colon - 1));
            // One append can close several packages: with a limit of 8, 20 bytes give two full
            // ones at once, and the last 4 wait for a poll.
            for (const QByteArray& p : framer.append(QByteArrayView(step).sliced(colon + 1), at))
                got.push_back(p.toStdString());
        }
    }
    EXPECT_EQ(got, c.packages);
    // Every script ends quiet: no poll is due any more.
    EXPECT_FALSE(framer.busy());
    EXPECT_FALSE(framer.nextPoll().has_value());
}

// GoogleTest accepts only letters, digits and underscores in these names and needs them unique, so
// two cases must still differ after the replacement.
INSTANTIATE_TEST_SUITE_P(Scripts, Framing, ::testing::ValuesIn(kCases), [](const auto& info) {
    std::string n = info.param.name;
    for (char& ch : n)
        if (!isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return n;
});

TEST(Framing, NextPollFollowsTheLatestBytes)
{
    PackageFramer framer(64, kQuiet);
    EXPECT_FALSE(framer.nextPoll().has_value());
    framer.append("a", Ms("10"));
    EXPECT_EQ(framer.nextPoll(), Ms("60"));
    // The deadline counts from the newest bytes, not the first: 35.5 plus 50 gives 85.5, and the
    // earlier 60 no longer holds.
    framer.append("b", Ms("35.5"));
    EXPECT_EQ(framer.nextPoll(), Ms("85.5"));
    EXPECT_TRUE(framer.poll(Ms("85")).isEmpty());  // early poll: still open, same deadline
    EXPECT_EQ(framer.nextPoll(), Ms("85.5"));
    EXPECT_EQ(framer.poll(Ms("85.5")), "ab");
    EXPECT_FALSE(framer.nextPoll().has_value());
}

}  // namespace

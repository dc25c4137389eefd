/*
 * Runs tables of texts through the two decimal readers to pin how they treat blanks, signs,
 * trailing letters, missing digits and overflow.
 */
#include "document/text_rules.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <limits>

namespace {

TEST(ScanDecimal, ReadsLikeAPercentDScanAndGivesZeroForNoNumber)
{
    // A blank between sign and digits leaves no number, so "- 5" gives 0, while "60mS" stops at
    // the m and gives 60.
    const struct {
        const char* text;
        int expected;
    } cases[] = {
        {"80", 80},
        {"  \t\r\n150", 150},
        {"-12x", -12},
        {"+7", 7},
        {"60mS", 60},
        {"007", 7},
        {"", 0},
        {"abc", 0},
        {"- 5", 0},
        {"x80", 0},
        {"99999999999", INT_MAX},
        {"-99999999999", INT_MIN},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ScanDecimal(c.text), c.expected) << '"' << c.text << '"';
}

TEST(LeadingDecimal, SkipsBlanksTakesOneSignAndReadsDigitsUpToTheFirstOtherSaturating)
{
    // Overflow stops at the 64-bit limit here, not at INT_MAX.
    const struct {
        const char* text;
        std::int64_t value;
    } cases[] = {
        {"  42", 42}, {"+7", 7}, {"-5", -5}, {"12ab", 12},
        {"", 0},      {"x1", 0}, {"- 3", 0}, {"99999999999999999999999", std::numeric_limits<std::int64_t>::max()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(LeadingDecimal(c.text), c.value) << c.text;
}

}  // namespace

#include "link/hex_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(HexPairsToBytes, ReadsEachPairLikeAPercentXScan)
{
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"414243", "ABC"},  {"41420043", "AB"},  // a 0 byte ends the data
        {"4142434", "ABC"},                      // odd last character ignored
        {"4a", "\x4A"},     {"A ", "\x0A"},     {" A", "\x0A"}, {"\tf", "\x0F"},
        {"4G", "\x04"},  // digits up to the first non-digit
        {"fF", "\xFF"},     {"", ""},           {"4", ""},      {"0041", ""},
    };
    for (const auto& c : cases) {
        auto result = HexPairsToBytes(c.text);
        EXPECT_TRUE(result.ok()) << '"' << c.text << '"';
        EXPECT_EQ(result.bytes, c.bytes) << '"' << c.text << '"';
    }
}

TEST(HexPairsToBytes, BlanksBetweenPairsAreSkipped)
{
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"41 42 43", "ABC"},       {"41\t42\r\n43\n", "ABC"},  // tabs, one pair a line
        {"  41   42  ", "AB"},     {"41 4243 44", "ABCD"},     // spaced and unspaced mixed
        {"1 2 3", "\x01\x02\x03"},  // a blank ends a one-digit pair; a digit left after a blank is a byte
        {"41 4", "A\x04"},         {"4 1", "\x04\x01"},       {"41 00 42", "A"},  // a 0 byte still ends the data
        {" \r\n\t", ""},  // only blanks: no pair, nothing to send
    };
    for (const auto& c : cases) {
        auto result = HexPairsToBytes(c.text);
        EXPECT_TRUE(result.ok()) << '"' << c.text << '"';
        EXPECT_EQ(result.bytes, c.bytes) << '"' << c.text << '"';
    }
}

TEST(HexPairsToBytes, APairWithoutANumberIsAnErrorWithItsPosition)
{
    const struct {
        std::string text;
        std::size_t position;
        std::string pair;
    } cases[] = {
        {"41G1", 2, "G1"},
        {"41 G", 3, "G"},  // the one character left after a blank
        {"41 42 zz 43", 6, "zz"},
        {"41\r\n+1", 4, "+1"},
        {"+1", 0, "+1"},
        {"4100zz", 4, "zz"},            // checked even after the ending 0 byte
        {"41\xD6\xD0", 2, "\xD6\xD0"},  // a Chinese character
    };
    for (const auto& c : cases) {
        auto result = HexPairsToBytes(c.text);
        ASSERT_FALSE(result.ok()) << '"' << c.text << '"';
        EXPECT_EQ(result.error->position, c.position) << '"' << c.text << '"';
        EXPECT_EQ(result.error->pair, c.pair);
        EXPECT_TRUE(result.bytes.empty());
    }
    // "0x" is 0 then a non-digit: a number, so the data simply ends there.
    auto zeroX = HexPairsToBytes("410x");
    EXPECT_TRUE(zeroX.ok());
    EXPECT_EQ(zeroX.bytes, "A");
}

TEST(HexPairsToBytes, ErrorMessageNamesTheOneBasedPosition)
{
    auto result = HexPairsToBytes("41G1");
    ASSERT_FALSE(result.ok());
    const std::string message = HexPairErrorMessage(*result.error);
    EXPECT_NE(message.find("第3个字符"), std::string::npos) << message;
    EXPECT_NE(message.find("G1"), std::string::npos) << message;
}

TEST(BytesToHexDigits, TwoUpperCaseDigitsForEveryByte)
{
    EXPECT_EQ(BytesToHexDigits("ab"), "6162");
    EXPECT_EQ(BytesToHexDigits("\xD6\xD0"), "D6D0");  // each half of a Chinese character
    EXPECT_EQ(BytesToHexDigits(std::string("\0\x0A\xFF", 3)), "000AFF");
    EXPECT_EQ(BytesToHexDigits(""), "");
}

TEST(HexRules, TextWithoutZeroBytesSurvivesTheRoundTripAtAnyLength)
{
    std::string every;
    for (int b = 1; b < 256; ++b)
        every += static_cast<char>(b);
    std::string longText;
    while (longText.size() < 50000)
        longText += every;  // no fixed buffers
    for (const std::string& text : {every, longText}) {
        const std::string hex = BytesToHexDigits(text);
        ASSERT_EQ(hex.size(), text.size() * 2);
        auto back = HexPairsToBytes(hex);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.bytes, text);
    }
}

}  // namespace

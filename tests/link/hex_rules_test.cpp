#include "link/hex_rules.h"

#include <gtest/gtest.h>

namespace {

TEST(HexPairsToBytes, ReadsEachPairLikeAPercentXScan) {
    const struct {
        std::string text;
        std::string bytes;
    } cases[] = {
        {"414243", "ABC"},
        {"41420043", "AB"},       // a 0 byte ends the data
        {"4142434", "ABC"},       // odd last character ignored
        {"4a", "\x4A"},
        {"A ", "\x0A"},
        {" A", "\x0A"},
        {"\tf", "\x0F"},
        {"4G", "\x04"},           // digits up to the first non-digit
        {"fF", "\xFF"},
        {"41 42", std::string("A\x04", 2)},  // pairs are positional, blanks included
        {"", ""},
        {"4", ""},
        {"0041", ""},
    };
    for (const auto& c : cases) {
        auto result = HexPairsToBytes(c.text);
        EXPECT_TRUE(result.ok()) << '"' << c.text << '"';
        EXPECT_EQ(result.bytes, c.bytes) << '"' << c.text << '"';
    }
}

TEST(HexPairsToBytes, APairWithoutANumberIsAnErrorWithItsPosition) {
    const struct {
        std::string text;
        std::size_t position;
        std::string pair;
    } cases[] = {
        {"  ", 0, "  "},
        {"41\r\n42", 2, "\r\n"},
        {"4142 \t", 4, " \t"},
        {"41G1", 2, "G1"},
        {"41 G", 2, " G"},
        {"+1", 0, "+1"},
        {"4100zz", 4, "zz"},               // checked even after the ending 0 byte
        {"41\xD6\xD0", 2, "\xD6\xD0"},     // a Chinese character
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

TEST(HexPairsToBytes, ErrorMessageNamesTheOneBasedPosition) {
    auto result = HexPairsToBytes("41G1");
    ASSERT_FALSE(result.ok());
    const std::string message = HexPairErrorMessage(*result.error);
    EXPECT_NE(message.find("第3个字符"), std::string::npos) << message;
    EXPECT_NE(message.find("G1"), std::string::npos) << message;
}

TEST(BytesToHexDigits, TwoUpperCaseDigitsForEveryByte) {
    EXPECT_EQ(BytesToHexDigits("ab"), "6162");
    EXPECT_EQ(BytesToHexDigits("\xD6\xD0"), "D6D0");  // each half of a Chinese character
    EXPECT_EQ(BytesToHexDigits(std::string("\0\x0A\xFF", 3)), "000AFF");
    EXPECT_EQ(BytesToHexDigits(""), "");
}

TEST(HexRules, TextWithoutZeroBytesSurvivesTheRoundTripAtAnyLength) {
    std::string every;
    for (int b = 1; b < 256; ++b) every += static_cast<char>(b);
    std::string longText;
    while (longText.size() < 50000) longText += every;  // no fixed buffers
    for (const std::string& text : {every, longText}) {
        const std::string hex = BytesToHexDigits(text);
        ASSERT_EQ(hex.size(), text.size() * 2);
        auto back = HexPairsToBytes(hex);
        ASSERT_TRUE(back.ok());
        EXPECT_EQ(back.bytes, text);
    }
}

}  // namespace

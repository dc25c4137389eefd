/*
 * Stateless helpers on raw bytes, so calls need no particular order. The three public escapers
 * differ only in the mode they hand to Escape, which makes one pass over the text and asks
 * HiddenControl about multi-byte characters. Caseless comparison folds both sides through
 * AsciiUpper, independent of the locale, and ScanDecimal narrows what LeadingDecimal reads.
 */
#include "document/text_rules.h"

#include <algorithm>
#include <climits>
#include <cstdio>
#include <limits>

namespace {

bool IsScanSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r'; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The code point of the UTF-8 sequence at text[i] when it is one that must not reach a terminal
// raw (C1 control, U+200E/F, U+2028-202E, U+2066-2069), with its length; 0 otherwise.
char32_t HiddenControl(std::string_view text, std::size_t i, std::size_t& length)
{
    // Unsigned bytes are needed here: with a signed char, 0xC2 would be negative and match no lead
    // byte.
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (at(0) == 0xC2 && i + 1 < text.size() && at(1) >= 0x80 && at(1) <= 0x9F) {
        length = 2;
        return at(1);
    }
    if (at(0) == 0xE2 && i + 2 < text.size() && (at(1) == 0x80 || at(1) == 0x81)) {
        // E2 80 AE gives 0x2000 + 0 + 0x2E = U+202E; E2 81 A6 gives 0x2000 + 0x40 + 0x26 = U+2066.
        const char32_t c = 0x2000 + ((at(1) & 0x3F) << 6) + (at(2) & 0x3F);
        if (c == 0x200E || c == 0x200F || (c >= 0x2028 && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069)) {
            length = 3;
            return c;
        }
    }
    return 0;
}

void AppendEscape(std::string& out, const char* format, unsigned value)
{
    char text[12];
    std::snprintf(text, sizeof text, format, value);
    out += text;
}

// Where the result will stand decides how a line feed comes out: \x0a in Line, \n in Quotes, raw
// in Json.
enum class EscapeFor { Line, Quotes, Json };

std::string Escape(std::string_view utf8, EscapeFor where)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto byte = static_cast<unsigned char>(c);
        // Runs before the general test so that the short escapes win over \xNN; each continue
        // moves on to the next byte.
        if (where == EscapeFor::Quotes) {
            switch (c) {
                case '"':
                    out += "\\\"";
                    continue;
                case '\\':
                    out += "\\\\";
                    continue;
                case '\r':
                    out += "\\r";
                    continue;
                case '\n':
                    out += "\\n";
                    continue;
                case '\t':
                    out += "\\t";
                    continue;
                default:
                    break;
            }
        }
        if (where == EscapeFor::Json ? byte == 0x7F : byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, where == EscapeFor::Json ? "\\u%04x" : "\\x%02x", byte);
            continue;
        }
        std::size_t length = 0;
        if (const char32_t hidden = HiddenControl(utf8, i, length)) {
            AppendEscape(out, "\\u%04x", unsigned(hidden));
            // The loop's own increment accounts for the sequence's first byte.
            i += length - 1;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::string_view Trim(std::string_view s, std::string_view blanks)
{
    const std::size_t first = s.find_first_not_of(blanks);
    // Blank or empty input gives an empty view at the end of s, still pointing into the caller's
    // bytes.
    if (first == std::string_view::npos)
        return s.substr(s.size());
    return s.substr(first, s.find_last_not_of(blanks) - first + 1);
}

char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? char(c - 'a' + 'A') : c; }

std::string AsciiUpper(std::string_view s)
{
    std::string out(s);
    for (char& c : out)
        c = AsciiUpper(c);
    return out;
}

bool EqualsNoCase(std::string_view a, std::string_view b)
{
    // Sizes are compared first because std::equal reads as many bytes of b as a holds.
    return a.size() == b.size() &&
           std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return AsciiUpper(x) == AsciiUpper(y); });
}

bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && EqualsNoCase(text.substr(0, prefix.size()), prefix);
}

int HexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

bool IsHexDigit(char c) { return HexDigitValue(c) >= 0; }

void AppendHexByte(std::string& out, unsigned char byte)
{
    static constexpr char kDigits[] = "0123456789ABCDEF";
    out += kDigits[byte >> 4];
    out += kDigits[byte & 0x0F];
}

std::int64_t LeadingDecimal(std::string_view text)
{
    std::size_t i = 0;
    while (i < text.size() && IsScanSpace(text[i]))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    constexpr std::int64_t max = std::numeric_limits<std::int64_t>::max();
    std::int64_t value = 0;
    for (; i < text.size() && IsDigit(text[i]); ++i) {
        const int digit = text[i] - '0';
        // Tested before multiplying, so nothing overflows: from 922337203685477580 a 7 reaches max
        // exactly, an 8 saturates, and further digits stay at max.
        value = value > (max - digit) / 10 ? max : value * 10 + digit;
    }
    // Negation cannot overflow, since value is at most max; the lowest result is therefore -max.
    return negative ? -value : value;
}

int ScanDecimal(std::string_view text)
{
    // Clamped while still 64 bits wide: "3000000000" gives INT_MAX instead of wrapping.
    return static_cast<int>(std::clamp<std::int64_t>(LeadingDecimal(text), INT_MIN, INT_MAX));
}

std::string EscapeControls(std::string_view utf8) { return Escape(utf8, EscapeFor::Line); }

std::string EscapeControlsQuoted(std::string_view utf8) { return Escape(utf8, EscapeFor::Quotes); }

std::string EscapeControlsInJson(std::string_view json) { return Escape(json, EscapeFor::Json); }

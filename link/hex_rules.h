// The send box's hexadecimal conversions. Texts are 8-bit (GBK) bytes; no length limits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A pair of characters that holds no hexadecimal number: its first character is not a
// hexadecimal digit.
struct HexPairError {
    std::size_t position = 0;  // byte offset of the pair's first character, 0-based
    std::string pair;          // the pair's bytes (one at the end of the text)
};

struct HexPairResult {
    std::string bytes;  // the data; empty when error is set
    std::optional<HexPairError> error;
    bool ok() const { return !error.has_value(); }
};

// Pairs of characters read like a "%x" scan: hexadecimal digits of either case up to the first
// non-digit, so "4a" is 0x4A, "A " is 0x0A and "4G" is 4; the low 8 bits are the byte. Blanks
// (space, tab, CR, LF) before a pair are skipped, so "41 42 43" and one pair a line give the
// bytes 41 42 43; digits without blanks pair up from the start ("414243"). One character left
// at the end is ignored, unless a blank stands before it: then it is a byte of its own
// ("1 2 3"). A 0 byte ends the data. A pair that does not start with a hexadecimal digit makes
// the whole text an input error: nothing is sent, whatever the other pairs hold.
HexPairResult HexPairsToBytes(std::string_view text);

// Two upper-case hexadecimal digits per byte, no separators, every byte.
std::string BytesToHexDigits(std::string_view bytes);

// The error box text (UTF-8, caption "错误") for a bad pair, naming its 1-based position.
std::string HexPairErrorMessage(const HexPairError& error);

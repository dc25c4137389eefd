// The send box's hexadecimal conversions. Texts are 8-bit (GBK) bytes; no length limits.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// A pair of characters that holds no hexadecimal number (two blanks, or a first non-blank
// character that is not a hexadecimal digit).
struct HexPairError {
    std::size_t position = 0;  // byte offset of the pair's first character, 0-based
    std::string pair;          // the pair's two bytes
};

struct HexPairResult {
    std::string bytes;                 // the data; empty when error is set
    std::optional<HexPairError> error;
    bool ok() const { return !error.has_value(); }
};

// Pairs at offsets 0-1, 2-3, ... (an odd last character is ignored), each read like a "%x" scan:
// blanks (space, tab, CR, LF) skipped, then hexadecimal digits of either case up to the first
// non-digit; the low 8 bits are the byte. A 0 byte ends the data. Any pair without a number makes
// the whole text an input error: nothing is sent, whatever the other pairs hold.
HexPairResult HexPairsToBytes(std::string_view text);

// Two upper-case hexadecimal digits per byte, no separators, every byte.
std::string BytesToHexDigits(std::string_view bytes);

// The error box text (UTF-8, caption "错误") for a bad pair, naming its 1-based position.
std::string HexPairErrorMessage(const HexPairError& error);

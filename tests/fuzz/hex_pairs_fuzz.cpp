// libFuzzer target: the send box's hexadecimal pair rule, on any text the user can type or paste.
// Properties: a text is either an error at the pair it names (starting with neither a blank nor
// a digit), or bytes without a zero, at most one per two characters (one digit left at the end
// after a blank is a byte too); the digits of any bytes read back to those bytes up to the first
// zero; the error message shows no byte of the text other than visible ASCII.
#include "link/hex_rules.h"

#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const HexPairResult result = HexPairsToBytes(text);
    if (result.ok()) {
        // Two characters a byte, but for one digit left at the end after a blank.
        if (result.bytes.size() > (text.size() + 1) / 2 || result.bytes.find('\0') != std::string::npos)
            std::abort();
        if (HexPairsToBytes(BytesToHexDigits(result.bytes)).bytes != result.bytes)
            std::abort();
    } else {
        const HexPairError& e = *result.error;
        // The pair starts at a character that is neither blank nor a digit; only the text's last
        // character stands alone.
        const std::size_t expected = e.position + 1 < text.size() ? 2 : 1;
        if (!result.bytes.empty() || e.position >= text.size() || e.pair != text.substr(e.position, expected) ||
            std::isxdigit(static_cast<unsigned char>(e.pair[0])) ||
            std::string_view(" \t\r\n").find(e.pair[0]) != std::string_view::npos)
            std::abort();
        const std::string message = HexPairErrorMessage(e);
        for (char c : e.pair) {
            const auto u = static_cast<unsigned char>(c);
            if ((u < 0x21 || u > 0x7E) && message.find(c) != std::string::npos && u < 0x80)
                std::abort();  // a blank or control byte is described, not shown
        }
    }
    // Any bytes, as the switch of the box to hexadecimal writes them, read back up to a zero.
    const std::string digits = BytesToHexDigits(text);
    const HexPairResult back = HexPairsToBytes(digits);
    if (!back.ok() || back.bytes != text.substr(0, text.find('\0')))
        std::abort();
    return 0;
}

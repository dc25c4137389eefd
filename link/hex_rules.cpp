#include "link/hex_rules.h"

#include "document/text_rules.h"
#include "document/translatable.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

bool IsPrintableAscii(char c) { return c >= 0x21 && c <= 0x7E; }

}  // namespace

HexPairResult HexPairsToBytes(std::string_view text)
{
    HexPairResult result;
    result.bytes.reserve(text.size() / 2);
    bool ended = false;  // a 0 byte was read; later pairs are still checked
    std::size_t pos = 0;
    for (;;) {
        // Blanks before a pair separate it from the one before ("41 42 43", one pair a line).
        while (pos < text.size() && IsBlank(text[pos]))
            ++pos;
        if (pos >= text.size())
            break;
        std::size_t end = pos + 2;
        if (end > text.size()) {
            // One character left: dropped as the odd end of unspaced digits, but after a blank
            // it is a byte of its own ("1 2 3").
            if (pos == 0 || !IsBlank(text[pos - 1]))
                break;
            end = text.size();
        }
        std::size_t i = pos;
        if (HexDigitValue(text[i]) < 0) {
            result.bytes.clear();
            result.error = HexPairError{pos, std::string(text.substr(pos, end - pos))};
            return result;
        }
        unsigned value = 0;
        for (; i < end && HexDigitValue(text[i]) >= 0; ++i)
            value = value * 16 + static_cast<unsigned>(HexDigitValue(text[i]));
        const char byte = static_cast<char>(value & 0xFF);
        if (byte == '\0')
            ended = true;
        if (!ended)
            result.bytes += byte;
        pos = end;
    }
    return result;
}

std::string BytesToHexDigits(std::string_view bytes)
{
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes)
        AppendHexByte(out, b);
    return out;
}

std::string HexPairErrorMessage(const HexPairError& error)
{
    // Show the pair only when it is plain visible ASCII; blanks and other bytes are described.
    std::string shown;
    for (char c : error.pair)
        shown += IsPrintableAscii(c) ? std::string(1, c) : std::string("□");
    return Filled(
        Translated(kMessageContext, QT_TRANSLATE_NOOP("Messages", "发送区第%1个字符起的“%2”不是十六进制数！")),
        {std::to_string(error.position + 1), shown});
}

#include "cli/text.h"

#include "cli/options.h"

#include <cstdio>

#ifdef _WIN32
#include <io.h>
#define KX9_ISATTY(fd) _isatty(fd)
#define KX9_FILENO(f) _fileno(f)
#else
#include <unistd.h>
#define KX9_ISATTY(fd) ::isatty(fd)
#define KX9_FILENO(f) ::fileno(f)
#endif

namespace {

// The code point of the UTF-8 sequence at text[i] when it is one that must not reach a terminal
// raw (C1 control, U+200E/F, U+2028-202E, U+2066-2069), with its length; 0 otherwise.
char32_t HiddenControl(std::string_view text, std::size_t i, std::size_t& length)
{
    const auto at = [&](std::size_t k) { return static_cast<unsigned char>(text[i + k]); };
    if (at(0) == 0xC2 && i + 1 < text.size() && at(1) >= 0x80 && at(1) <= 0x9F) {
        length = 2;
        return at(1);
    }
    if (at(0) == 0xE2 && i + 2 < text.size() && (at(1) == 0x80 || at(1) == 0x81)) {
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

// withQuotes: also \" \\ and the short escapes \r \n \t.
std::string Escape(std::string_view utf8, bool withQuotes)
{
    std::string out;
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto byte = static_cast<unsigned char>(c);
        if (withQuotes) {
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
        if (byte < 0x20 || byte == 0x7F) {
            AppendEscape(out, "\\x%02x", byte);
            continue;
        }
        std::size_t length = 0;
        if (const char32_t hidden = HiddenControl(utf8, i, length)) {
            AppendEscape(out, "\\u%04x", unsigned(hidden));
            i += length - 1;
            continue;
        }
        out += c;
    }
    return out;
}

}  // namespace

std::string EscapeControls(std::string_view utf8) { return Escape(utf8, false); }

std::string DeviceText(std::string_view gbk) { return EscapeControls(GbkToUtf8(gbk)); }

std::string Quoted(std::string_view gbk) { return "\"" + Escape(GbkToUtf8(gbk), true) + "\""; }

int PrintJson(const Json& value)
{
    // Everything put in is UTF-8 already; replace rather than throw should a byte slip through.
    const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    // Within a JSON text these can only stand inside strings, where \u escapes mean the same.
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        std::size_t length = 0;
        if (text[i] == 0x7F) {
            out += "\\u007f";
        } else if (const char32_t hidden = HiddenControl(text, i, length)) {
            AppendEscape(out, "\\u%04x", unsigned(hidden));
            i += length - 1;
        } else {
            out += text[i];
        }
    }
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return FinishOutput();
}

int PrintData(std::string_view gbk)
{
    if (KX9_ISATTY(KX9_FILENO(stdout))) {
        std::printf("%s\n", DeviceText(gbk).c_str());
        return FinishOutput();
    }
    std::fwrite(gbk.data(), 1, gbk.size(), stdout);
    return FinishOutput();
}

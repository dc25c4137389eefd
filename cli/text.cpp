#include "cli/text.h"

#include "cli/options.h"

#include <cstdio>

std::string Quoted(std::string_view gbk)
{
    std::string out = "\"";
    for (const char c : GbkToUtf8(gbk)) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        default:
            if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02X", unsigned(static_cast<unsigned char>(c)));
                out += hex;
            } else {
                out += c;
            }
        }
    }
    return out + "\"";
}

int PrintJson(const Json& value)
{
    // Everything put in is UTF-8 already; replace rather than throw should a byte slip through.
    const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    std::fwrite(text.data(), 1, text.size(), stdout);
    std::fputc('\n', stdout);
    return FinishOutput();
}

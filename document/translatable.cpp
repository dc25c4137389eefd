/*
 * Routes texts through one process-wide translator, when installed, and fills numbered
 * placeholders.
 */
#include "document/translatable.h"

#include <vector>

namespace {

TextTranslator installed = nullptr;

}  // namespace

void SetTextTranslator(TextTranslator translator) { installed = translator; }

std::string Translated(const char* context, std::string_view text)
{
    // The copy supplies the terminating null that a string_view does not promise.
    std::string source(text);
    return installed ? installed(context, source.c_str()) : source;
}

std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> args)
{
    const std::vector<std::string_view> values(args);
    std::string out;
    out.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char next = i + 1 < pattern.size() ? pattern[i + 1] : '\0';
        // Zero means no placeholder. With two arguments "%5" stays as written, and "%12" is
        // argument 1 followed by "2".
        const std::size_t n = next >= '1' && next <= '9' ? std::size_t(next - '0') : 0;
        if (pattern[i] == '%' && n >= 1 && n <= values.size()) {
            out += values[n - 1];
            ++i;
        } else {
            out += pattern[i];
        }
    }
    return out;
}

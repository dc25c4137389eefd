/*
 * Turns GBK bytes into output: the text helpers mask credentials on the raw bytes before
 * converting and escaping them, and the print helpers write to standard output and return what
 * FinishOutput reports.
 */
#include "cli/text.h"

#include "cli/options.h"
#include "document/redact.h"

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

std::string DeviceText(std::string_view gbk) { return EscapeControls(GbkToUtf8(RedactCredentials(gbk))); }

std::string Quoted(std::string_view gbk)
{
    return "\"" + EscapeControlsQuoted(GbkToUtf8(RedactCredentials(gbk))) + "\"";
}

int PrintJson(const Json& value)
{
    // Everything put in is UTF-8 already; replace rather than throw should a byte slip through.
    const std::string text = value.dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string out = EscapeControlsInJson(text);
    std::fwrite(out.data(), 1, out.size(), stdout);
    std::fputc('\n', stdout);
    return FinishOutput();
}

int PrintData(std::string_view gbk)
{
    // Only a terminal gets converted text and an added line end; a redirected copy stays identical
    // to the input, byte for byte.
    if (KX9_ISATTY(KX9_FILENO(stdout))) {
        std::printf("%s\n", EscapeControls(GbkToUtf8(gbk)).c_str());  // the file as it is
        return FinishOutput();
    }
    std::fwrite(gbk.data(), 1, gbk.size(), stdout);
    return FinishOutput();
}

/*
 * Reads a whole input into memory under a byte limit and returns its bytes or a one-line error. A
 * file is checked for existence, type and size before it is opened, and the bytes are counted
 * again while reading. After a read error, bytes may hold a partial input, so callers test ok()
 * first.
 */
#include "cli/input.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <system_error>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

std::string TooLarge(std::string_view name, std::uintmax_t limit)
{
    return std::string(name) + ": larger than " + std::to_string(limit / 1024) + " KiB, not a configuration file";
}

}  // namespace

InputText ReadInput(std::string_view path, std::uintmax_t limit)
{
    InputText in;
    std::string chunk(64 * 1024, '\0');
    if (path == "-") {
#ifdef _WIN32
        // Text mode would turn CRLF into LF and end the input at a 0x1A byte.
        _setmode(_fileno(stdin), _O_BINARY);
#endif
        std::size_t n;
        while ((n = std::fread(chunk.data(), 1, chunk.size(), stdin)) > 0) {
            in.bytes.append(chunk, 0, n);
            // Tested after each append, so the excess is at most one chunk. Exactly 1048576 bytes
            // pass under the default limit.
            if (in.bytes.size() > limit) {
                in.bytes.clear();
                in.error = TooLarge("standard input", limit);
                return in;
            }
        }
        if (std::ferror(stdin))
            in.error = "standard input: read error";
        return in;
    }

    const std::filesystem::path file = FilePath(path);
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (ec || !std::filesystem::exists(status)) {
        in.error = std::string(path) + ": no such file";
        return in;
    }
    // Directories, devices and pipes are refused: only a file has a size to check first.
    if (!std::filesystem::is_regular_file(status)) {
        in.error = std::string(path) + ": not a regular file";
        return in;
    }
    const auto size = std::filesystem::file_size(file, ec);
    // A failed size query is not an error here, since the loop below enforces the limit anyway.
    if (!ec && size > limit) {
        in.error = TooLarge(path, limit);
        return in;
    }
    std::ifstream stream(file, std::ios::binary);
    if (!stream) {
        in.error = std::string(path) + ": cannot be opened";
        return in;
    }
    // Read at most one byte past the limit, in case the file grew since its size was taken.
    while (stream) {
        stream.read(chunk.data(), std::streamsize(chunk.size()));
        // The last read is usually short: 100000 bytes arrive as 65536 and then 34464, and gcount
        // keeps stale chunk bytes out.
        in.bytes.append(chunk, 0, std::size_t(stream.gcount()));
        if (in.bytes.size() > limit) {
            in.bytes.clear();
            in.error = TooLarge(path, limit);
            return in;
        }
    }
    if (stream.bad())
        in.error = std::string(path) + ": read error";
    return in;
}

std::filesystem::path FilePath(std::string_view argument)
{
#ifdef _WIN32
    // Built from char8_t, the path is decoded as UTF-8; plain char would be taken in the ANSI code
    // page.
    return std::filesystem::path(std::u8string(argument.begin(), argument.end()));
#else
    return std::filesystem::path(std::string(argument));
#endif
}

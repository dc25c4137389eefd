// Reading a command's input file safely: regular files only, a bounded size, "-" for standard
// input. Standard library only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

inline constexpr std::uintmax_t kMaxInputBytes = 1024 * 1024;  // a document is a few KiB

struct InputText {
    std::string bytes;
    std::string error;  // empty on success; a one-line message naming the file
    bool ok() const { return error.empty(); }
};

InputText ReadInput(std::string_view path, std::uintmax_t limit = kMaxInputBytes);

// The file named by a command-line argument. On Windows the arguments are UTF-8 (main takes the
// command line as Unicode) and the file is opened by its wide name; elsewhere a name is bytes.
std::filesystem::path FilePath(std::string_view argument);

// Configuration files: import (bounded, line breaks made uniform) and export (written in one
// piece, readable by the owner only where the system has such permissions). Standard library
// only; file contents are GBK bytes and pass unchanged. Messages are UTF-8.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

inline constexpr std::uintmax_t kMaxImportBytes = 1024 * 1024;  // a document is far smaller

struct ImportedFile {
    std::string text;   // the file's bytes with CR LF line breaks; empty on error
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// Refuses a file that cannot be read, is over kMaxImportBytes, or holds no byte at all.
ImportedFile ImportConfigFile(const std::filesystem::path& path);
// The same for the bytes read from a file of that name (all of them, or one past the limit).
ImportedFile ImportConfigBytes(std::string_view bytes, const std::filesystem::path& name);

// The file's bytes as they are, at most limit of them (a longer file gives limit bytes); nullopt
// when it is no regular file (a directory, device or pipe is never read) or cannot be read.
std::optional<std::string> ReadRegularFile(const std::filesystem::path& path, std::size_t limit);

// A lone CR or a lone LF becomes CR LF; CR LF stays.
std::string NormaliseLineBreaks(std::string_view text);

struct ExportResult {
    std::string error;      // empty on success
    bool readOnly = false;  // refused: the file is there and its owner made it read-only
    bool ok() const { return error.empty(); }
};

struct ExportOptions {
    // What is saved, as the messages name it: "…，日志未保存！".
    std::string_view what = "文件";
    // Replace a file its owner made read-only (asked, or --force); otherwise it is refused.
    bool replaceReadOnly = false;
};

// Writes bytes as the whole new content of path: a temporary file beside it is written, flushed
// to disk and renamed over the target, so a reader never sees a half-written file and a failure
// leaves any earlier file as it was. A new file gets mode 0600 on POSIX (readable by the owner
// only); a replaced one keeps its mode.
//
// Only a regular file is replaced, or a missing one created. A directory, device, pipe or socket
// is refused with a message and left alone. A symbolic link is followed, so the link stays and
// the regular file it names gets the content; a link that another user made in a shared sticky
// directory (/tmp) is refused, as the kernel refuses to follow it. A failed write says why, as
// the system reports it ("无法写入文件“x”：磁盘已满，日志未保存！").
ExportResult ExportConfigFile(const std::filesystem::path& path, std::string_view bytes,
                              const ExportOptions& options = {});

// Why ExportConfigFile would refuse path before writing anything (empty when it would not), or
// fail because the folder it names is missing or may not be written: for checking a target
// before a long device exchange.
std::string ExportTargetProblem(const std::filesystem::path& path, const ExportOptions& options = {});

#include "document/file_io.h"

#include <fstream>
#include <random>
#include <system_error>

#ifndef _WIN32
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string DisplayName(const fs::path& path) {
    auto u8 = path.filename().u8string();
    return std::string(u8.begin(), u8.end());
}

std::string CannotRead(const fs::path& path) {
    return "无法读取文件“" + DisplayName(path) + "”！";
}

std::string CannotWrite(const fs::path& path) {
    return "无法写入文件“" + DisplayName(path) + "”！";
}

fs::path TemporaryBeside(const fs::path& target) {
    static std::mt19937_64 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix = ".~";
    for (int i = 0; i < 10; ++i) suffix += digits[engine() % 36];
    fs::path temp = target;
    temp += suffix;
    return temp;
}

enum class TempWrite { Written, NameTaken, NotCreated, Failed };

#ifdef _WIN32

TempWrite WriteWhole(const fs::path& temp, std::string_view bytes) {
    std::error_code ec;
    if (fs::exists(temp, ec)) return TempWrite::NameTaken;
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return TempWrite::NotCreated;
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.flush();
    return out ? TempWrite::Written : TempWrite::Failed;
}

#else

TempWrite WriteWhole(const fs::path& temp, std::string_view bytes) {
    // O_EXCL: never reuse or follow something that is already there; 0600 from the start so the
    // content is never readable by others, whatever the umask.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return errno == EEXIST ? TempWrite::NameTaken : TempWrite::NotCreated;
    bool ok = ::fchmod(fd, 0600) == 0;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) ok = false;
        else done += static_cast<std::size_t>(n);
    }
    if (ok && ::fsync(fd) != 0) ok = false;
    if (::close(fd) != 0) ok = false;
    return ok ? TempWrite::Written : TempWrite::Failed;
}

#endif

}  // namespace

std::string NormaliseLineBreaks(std::string_view text) {
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

ImportedFile ImportConfigFile(const fs::path& path) {
    ImportedFile result;
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) {
        result.error = CannotRead(path);
        return result;
    }
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        result.error = CannotRead(path);
        return result;
    }
    // Read one byte past the limit instead of trusting the size reported beforehand.
    std::string bytes(kMaxImportBytes + 1, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (in.bad()) {
        result.error = CannotRead(path);
        return result;
    }
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    if (bytes.size() > kMaxImportBytes) {
        result.error = "文件“" + DisplayName(path) + "”超过1MB，不是配置文件！";
        return result;
    }
    if (bytes.empty()) {
        result.error = "文件“" + DisplayName(path) + "”是空文件，未读取任何参数！";
        return result;
    }
    result.text = NormaliseLineBreaks(bytes);
    return result;
}

ExportResult ExportConfigFile(const fs::path& path, std::string_view bytes) {
    ExportResult result;
    std::error_code ec;
    if (path.empty() || fs::is_directory(path, ec)) {
        result.error = CannotWrite(path);
        return result;
    }
    fs::path temp;
    TempWrite outcome = TempWrite::NameTaken;
    for (int attempt = 0; attempt < 5 && outcome == TempWrite::NameTaken; ++attempt) {
        temp = TemporaryBeside(path);
        outcome = WriteWhole(temp, bytes);
    }
    if (outcome != TempWrite::Written) {
        if (outcome == TempWrite::Failed) fs::remove(temp, ec);
        result.error = CannotWrite(path);
        return result;
    }
    fs::rename(temp, path, ec);
    if (ec) {
        fs::remove(temp, ec);
        result.error = CannotWrite(path);
    }
    return result;
}

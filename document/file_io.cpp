#include "document/file_io.h"

#include <algorithm>
#include <cerrno>
#include <fstream>
#include <optional>
#include <random>
#include <system_error>

#ifdef _WIN32
#define WIN32_LEAN_AND_MEAN
#include <windows.h>
#include <sddl.h>
#else
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

std::string DisplayName(const fs::path& path)
{
    auto u8 = path.filename().u8string();
    return std::string(u8.begin(), u8.end());
}

std::string CannotRead(const fs::path& path) { return "无法读取文件“" + DisplayName(path) + "”！"; }

// The system's reason for a failed write, short: the reasons a user can act on in words, the rest
// by the system's own text.
std::string ReasonText(int error)
{
    switch (error) {
        case 0:
            return {};
        case ENOSPC:
            return "磁盘已满";
#ifdef EDQUOT
        case EDQUOT:
            return "超出磁盘配额";
#endif
        case EACCES:
        case EPERM:
            return "没有写入权限";
        case EROFS:
            return "文件系统只读";
        case ENOENT:
        case ENOTDIR:
            return "文件夹不存在";
        case ENAMETOOLONG:
            return "文件名过长";
        case EIO:
            return "输入输出错误";
        default:
            return std::generic_category().message(error);
    }
}

std::string CannotWrite(const fs::path& path, std::string_view what, int error = 0)
{
    const std::string reason = ReasonText(error);
    return "无法写入文件“" + DisplayName(path) + "”" + (reason.empty() ? "" : "：" + reason) + "，" +
           std::string(what) + "未保存！";
}

std::string Quoted(const fs::path& path)
{
    auto u8 = path.u8string();
    return "“" + std::string(u8.begin(), u8.end()) + "”";
}

// The refusal for a target that exists but is no regular file: a directory, device, pipe, ...
std::string NotARegularFile(const fs::path& given, bool throughLink, std::string_view kind, std::string_view what)
{
    return Quoted(given) + (throughLink ? "指向" : "是") + std::string(kind) + "，不是普通文件，" + std::string(what) +
           "未保存！";
}

// Where an export writes: the regular file (existing or not) that the given name leads to.
struct ExportTarget {
    fs::path file;
    std::string error;  // empty when file may be written
};

#ifdef _WIN32

ExportTarget ResolveExportTarget(const fs::path& path, std::string_view what)
{
    std::error_code ec;
    const fs::file_status st = fs::status(path, ec);
    if (st.type() == fs::file_type::not_found || fs::is_regular_file(st))
        return {path, {}};
    if (ec)
        return {{}, CannotWrite(path, what, ec.value())};
    return {{},
            NotARegularFile(path, fs::is_symlink(fs::symlink_status(path, ec)),
                            fs::is_directory(st) ? "目录" : "设备或其他特殊文件", what)};
}

#else

std::string_view KindOf(mode_t mode)
{
    if (S_ISDIR(mode))
        return "目录";
    if (S_ISCHR(mode) || S_ISBLK(mode))
        return "设备";
    if (S_ISFIFO(mode))
        return "管道";
    if (S_ISSOCK(mode))
        return "套接字";
    return "特殊文件";
}

// The rule the kernel applies to links in shared directories (protected_symlinks): a link in a
// world-writable sticky directory such as /tmp is followed only when it belongs to the caller or
// to the directory's owner. Another user could otherwise aim a link there at any file of ours.
bool MayFollow(const fs::path& link, const struct stat& linkStat)
{
    struct stat dir {};
    const fs::path parent = link.has_parent_path() ? link.parent_path() : fs::path(".");
    if (::stat(parent.c_str(), &dir) != 0)
        return false;
    const bool shared = (dir.st_mode & S_ISVTX) && (dir.st_mode & S_IWOTH);
    return !shared || linkStat.st_uid == ::geteuid() || linkStat.st_uid == dir.st_uid;
}

// Follows links one by one: a link to a regular file (or to a name where no file is yet) is
// written through, so the link stays and the file it names gets the content; anything else at
// the end of the chain is refused.
ExportTarget ResolveExportTarget(const fs::path& path, std::string_view what)
{
    fs::path current = path;
    bool mustExist = false;  // a link was seen to lead to an existing file
    for (int hops = 0; hops <= 40; ++hops) {
        struct stat st {};
        if (::lstat(current.c_str(), &st) != 0) {
            if (errno == ENOENT && !mustExist)
                return {current, {}};
            return {{}, CannotWrite(path, what, errno)};
        }
        if (S_ISREG(st.st_mode))
            return {current, {}};
        if (!S_ISLNK(st.st_mode))
            return {{}, NotARegularFile(path, hops > 0, KindOf(st.st_mode), what)};
        if (!MayFollow(current, st))
            return {{}, Quoted(path) + "是他人在公共目录中建立的链接，" + std::string(what) + "未保存！"};
        // What the whole chain leads to first: a link of /proc/self/fd (/dev/stdout) names a
        // pipe or terminal by a text that is no path.
        struct stat end {};
        if (::stat(current.c_str(), &end) == 0) {
            if (!S_ISREG(end.st_mode))
                return {{}, NotARegularFile(path, true, KindOf(end.st_mode), what)};
            mustExist = true;
        } else if (errno == ELOOP) {
            break;
        }
        std::error_code ec;
        const fs::path next = fs::read_symlink(current, ec);
        if (ec)
            return {{}, CannotWrite(path, what, ec.value())};
        current = next.is_absolute() ? next : current.parent_path() / next;
    }
    return {{}, Quoted(path) + "的链接层数过多，" + std::string(what) + "未保存！"};
}

#endif

fs::path TemporaryBeside(const fs::path& target)
{
    static std::mt19937_64 engine{std::random_device{}()};
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    std::string suffix = ".~";
    for (int i = 0; i < 10; ++i)
        suffix += digits[engine() % 36];
    fs::path temp = target;
    temp += suffix;
    return temp;
}

enum class TempWrite { Written, NameTaken, NotCreated, Failed };
struct WriteOutcome {
    TempWrite kind;
    int error = 0;  // errno's value for NotCreated and Failed, where known
};

#ifdef _WIN32

// A security descriptor whose DACL lets only the current user in, not inherited from the folder:
// what mode 0600 is on POSIX. Empty when the user's SID cannot be had.
class OwnerOnlyAccess {
public:
    OwnerOnlyAccess()
    {
        HANDLE token = nullptr;
        if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token))
            return;
        DWORD size = 0;
        GetTokenInformation(token, TokenUser, nullptr, 0, &size);
        std::string buffer(size, '\0');
        LPWSTR sid = nullptr;
        if (size > 0 && GetTokenInformation(token, TokenUser, buffer.data(), size, &size) &&
            ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(buffer.data())->User.Sid, &sid)) {
            // P: protected, no ACE of the folder is inherited; FA: full access for that SID alone.
            const std::wstring sddl = L"D:P(A;;FA;;;" + std::wstring(sid) + L")";
            ConvertStringSecurityDescriptorToSecurityDescriptorW(sddl.c_str(), SDDL_REVISION_1, &descriptor_, nullptr);
            LocalFree(sid);
        }
        CloseHandle(token);
    }
    ~OwnerOnlyAccess() { LocalFree(descriptor_); }
    OwnerOnlyAccess(const OwnerOnlyAccess&) = delete;
    OwnerOnlyAccess& operator=(const OwnerOnlyAccess&) = delete;

    PSECURITY_DESCRIPTOR Descriptor() const { return descriptor_; }

private:
    PSECURITY_DESCRIPTOR descriptor_ = nullptr;
};

int ErrnoOf(DWORD error)
{
    switch (error) {
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL:
            return ENOSPC;
        case ERROR_ACCESS_DENIED:
            return EACCES;
        case ERROR_WRITE_PROTECT:
            return EROFS;
        case ERROR_PATH_NOT_FOUND:
            return ENOENT;
        default:
            return 0;
    }
}

WriteOutcome WriteWhole(const fs::path& temp, std::string_view bytes)
{
    const OwnerOnlyAccess access;
    if (!access.Descriptor())
        return {TempWrite::NotCreated};
    SECURITY_ATTRIBUTES attributes{sizeof(SECURITY_ATTRIBUTES), access.Descriptor(), FALSE};
    // CREATE_NEW: never reuse or open something that is already there; no sharing while it is
    // written; owner-only from the start.
    HANDLE file = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, &attributes, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD error = GetLastError();
        return error == ERROR_FILE_EXISTS ? WriteOutcome{TempWrite::NameTaken}
                                          : WriteOutcome{TempWrite::NotCreated, ErrnoOf(error)};
    }
    bool ok = true;
    std::size_t done = 0;
    while (ok && done < bytes.size()) {
        const DWORD chunk = static_cast<DWORD>(std::min<std::size_t>(bytes.size() - done, 1u << 30));
        DWORD written = 0;
        ok = WriteFile(file, bytes.data() + done, chunk, &written, nullptr) && written > 0;
        done += written;
    }
    if (ok && !FlushFileBuffers(file))
        ok = false;
    const int error = ok ? 0 : ErrnoOf(GetLastError());
    if (!CloseHandle(file))
        ok = false;
    return ok ? WriteOutcome{TempWrite::Written} : WriteOutcome{TempWrite::Failed, error};
}

// Renames the written temporary file over the target in one step and returns once the rename is
// on disk. ReplaceFileW is not used: it would give the new file the old file's access rights.
int MoveOver(const fs::path& temp, const fs::path& target)
{
    if (MoveFileExW(temp.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return 0;
    const int error = ErrnoOf(GetLastError());
    return error ? error : EIO;
}

#else

WriteOutcome WriteWhole(const fs::path& temp, std::string_view bytes)
{
    // O_EXCL: never reuse or follow something that is already there; 0600 from the start so the
    // content is never readable by others, whatever the umask.
    int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return errno == EEXIST ? WriteOutcome{TempWrite::NameTaken} : WriteOutcome{TempWrite::NotCreated, errno};
    int error = ::fchmod(fd, 0600) == 0 ? 0 : errno;
    std::size_t done = 0;
    while (!error && done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            error = n < 0 ? errno : ENOSPC;
        else
            done += static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0 && errno != EINVAL)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    return error ? WriteOutcome{TempWrite::Failed, error} : WriteOutcome{TempWrite::Written};
}

int MoveOver(const fs::path& temp, const fs::path& target)
{
    std::error_code ec;
    fs::rename(temp, target, ec);
    return ec.value();
}

#endif

}  // namespace

#ifdef _WIN32

std::optional<std::string> ReadRegularFile(const fs::path& path, std::size_t limit)
{
    std::error_code ec;
    if (!fs::is_regular_file(path, ec))
        return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::nullopt;
    std::string bytes;
    char chunk[64 * 1024];
    while (bytes.size() < limit) {
        in.read(chunk, std::streamsize(std::min(sizeof chunk, limit - bytes.size())));
        const std::streamsize got = in.gcount();
        if (got <= 0)
            break;
        bytes.append(chunk, std::size_t(got));
    }
    if (in.bad())
        return std::nullopt;
    return bytes;
}

#else

std::optional<std::string> ReadRegularFile(const fs::path& path, std::size_t limit)
{
    // The type is checked on what was opened, not on the name beforehand: a pipe or device put
    // there in between is refused, never read (O_NONBLOCK: opening a pipe does not wait).
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return std::nullopt;
    struct stat st {};
    std::optional<std::string> result;
    if (::fstat(fd, &st) == 0 && S_ISREG(st.st_mode)) {
        std::string bytes;
        char chunk[64 * 1024];
        bool failed = false;
        while (bytes.size() < limit) {
            const ssize_t got = ::read(fd, chunk, std::min(sizeof chunk, limit - bytes.size()));
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                failed = true;
            if (got <= 0)
                break;
            bytes.append(chunk, static_cast<std::size_t>(got));
        }
        if (!failed)
            result = std::move(bytes);
    }
    ::close(fd);
    return result;
}

#endif

std::string NormaliseLineBreaks(std::string_view text)
{
    std::string out;
    out.reserve(text.size() + text.size() / 16);
    for (std::size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\r') {
            out += "\r\n";
            if (i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
        } else if (c == '\n') {
            out += "\r\n";
        } else {
            out += c;
        }
    }
    return out;
}

ImportedFile ImportConfigFile(const fs::path& path)
{
    // Read one byte past the limit instead of trusting the size reported beforehand.
    const std::optional<std::string> read = ReadRegularFile(path, kMaxImportBytes + 1);
    if (!read) {
        ImportedFile result;
        result.error = CannotRead(path);
        return result;
    }
    return ImportConfigBytes(*read, path);
}

ImportedFile ImportConfigBytes(std::string_view bytes, const fs::path& name)
{
    ImportedFile result;
    if (bytes.size() > kMaxImportBytes) {
        result.error = "文件“" + DisplayName(name) + "”超过1MB，不是配置文件！";
        return result;
    }
    if (bytes.empty()) {
        result.error = "文件“" + DisplayName(name) + "”是空文件，未读取任何参数！";
        return result;
    }
    result.text = NormaliseLineBreaks(bytes);
    return result;
}

namespace {

// A file there whose owner made it read-only.
bool ReadOnlyFile(const fs::file_status& st)
{
    return fs::is_regular_file(st) && (st.permissions() & fs::perms::owner_write) == fs::perms::none;
}

std::string ReadOnlyRefusal(const fs::path& path, std::string_view what)
{
    return "文件“" + DisplayName(path) + "”只读，" + std::string(what) + "未保存！";
}

}  // namespace

std::string ExportTargetProblem(const fs::path& path, const ExportOptions& options)
{
    if (path.empty())
        return CannotWrite(path, options.what);
    const ExportTarget target = ResolveExportTarget(path, options.what);
    if (!target.error.empty())
        return target.error;
    std::error_code ec;
    if (!options.replaceReadOnly && ReadOnlyFile(fs::status(target.file, ec)))
        return ReadOnlyRefusal(path, options.what);
    // The new file is made beside the target: its folder must be there and take it.
    const fs::path folder = target.file.has_parent_path() ? target.file.parent_path() : fs::path(".");
    if (!fs::is_directory(folder, ec))
        return CannotWrite(path, options.what, ENOENT);
#ifndef _WIN32
    if (::access(folder.c_str(), W_OK | X_OK) != 0)
        return CannotWrite(path, options.what, errno);
#endif
    return {};
}

ExportResult ExportConfigFile(const fs::path& path, std::string_view bytes, const ExportOptions& options)
{
    ExportResult result;
    if (path.empty()) {
        result.error = CannotWrite(path, options.what);
        return result;
    }
    const ExportTarget target = ResolveExportTarget(path, options.what);
    if (!target.error.empty()) {
        result.error = target.error;
        return result;
    }
    // A file that is there keeps its mode; one its owner made read-only is replaced only when
    // asked to.
    std::error_code ec;
    const fs::file_status before = fs::status(target.file, ec);
    const bool replaces = !ec && fs::is_regular_file(before);
    if (ReadOnlyFile(before) && !options.replaceReadOnly) {
        result.readOnly = true;
        result.error = ReadOnlyRefusal(path, options.what);
        return result;
    }
    fs::path temp;
    WriteOutcome outcome{TempWrite::NameTaken};
    for (int attempt = 0; attempt < 5 && outcome.kind == TempWrite::NameTaken; ++attempt) {
        temp = TemporaryBeside(target.file);
        outcome = WriteWhole(temp, bytes);
    }
    if (outcome.kind == TempWrite::Written && replaces) {
        fs::permissions(temp, before.permissions() & fs::perms::all, ec);
        if (ec)
            outcome = {TempWrite::Failed, ec.value()};
    }
    if (outcome.kind != TempWrite::Written) {
        if (outcome.kind != TempWrite::NotCreated && outcome.kind != TempWrite::NameTaken)
            fs::remove(temp, ec);
        result.error = CannotWrite(path, options.what, outcome.error);
        return result;
    }
#ifdef _WIN32
    if (ReadOnlyFile(before))  // the system replaces no read-only file
        fs::permissions(target.file, fs::perms::owner_write, fs::perm_options::add, ec);
#endif
    // Replaces the name only: whatever might have been put there since it was looked at is
    // never written into.
    if (const int error = MoveOver(temp, target.file)) {
        fs::remove(temp, ec);
        result.error = CannotWrite(path, options.what, error);
    }
    return result;
}

#include "document/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

#ifdef _WIN32
#include <windows.h>
#include <aclapi.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::random_device rd;
        // The random number keeps test processes that run at the same time out of each other's
        // directories.
        dir_ = fs::temp_directory_path() / ("kx9_file_io_" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    // remove_all deletes links themselves and does not follow them, so a link to /dev/null or to
    // another directory does no harm here.
    void TearDown() override { fs::remove_all(dir_); }

    // Binary mode matters: in text mode Windows would write \n as \r\n and the line break cases
    // would start from other bytes. The temporary stream closes at the end of its statement, so
    // the file is complete on return. A directory within the name must exist already.
    fs::path Write(const std::string& name, const std::string& bytes)
    {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    static std::string Read(const fs::path& p)
    {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Sorted because a directory is listed in no fixed order. Subdirectories are named but not
    // entered.
    std::vector<std::string> Entries() const
    {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_))
            names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

// A CR directly followed by LF is one break, while any other CR or LF is a break of its own. So
// \n\r gives two breaks, and \r\r\n also gives two: the lone CR and then the pair.
TEST(NormaliseLineBreaks, LoneCrAndLoneLfBecomeCrLf)
{
    const struct {
        std::string in, out;
    } cases[] = {
        {"a\rb\nc\r\nd", "a\r\nb\r\nc\r\nd"},
        {"\n\r", "\r\n\r\n"},
        {"\r\r\n", "\r\n\r\n"},
        {"x\r", "x\r\n"},
        {"", ""},
        {"\xD6\xD0\n\xCE\xC4", "\xD6\xD0\r\n\xCE\xC4"},  // GBK bytes pass unchanged
        {std::string("a\0b", 3), std::string("a\0b", 3)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormaliseLineBreaks(c.in), c.out);
}

TEST_F(FileIoTest, ImportReadsTheBytesWithUniformLineBreaks)
{
    // The single \n inside the quotes becomes \r\n, and all other bytes stay the same.
    auto result = ImportConfigFile(Write("conf.txt", "config,writeconfig,{\"upprot\":[\"a\nb\"]}"));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.text, "config,writeconfig,{\"upprot\":[\"a\r\nb\"]}");
}

TEST_F(FileIoTest, ImportRefusesUnreadableEmptyAndOversizedFiles)
{
    // The limit is inclusive: a file of exactly kMaxImportBytes is read, and the same text with
    // one more byte is refused below.
    const std::string atLimit(kMaxImportBytes, 'x');
    auto ok = ImportConfigFile(Write("limit.txt", atLimit));
    ASSERT_TRUE(ok.ok()) << ok.error;
    EXPECT_EQ(ok.text.size(), kMaxImportBytes);

    const struct {
        const char* name;
        fs::path path;
        const char* mentions;
    } refused[] = {
        {"one byte over 1 MiB", Write("big.txt", atLimit + "x"), "超过1MB"},
        {"zero bytes", Write("empty.txt", ""), "空文件"},
        {"missing", dir_ / "missing.txt", "无法读取"},
        {"a directory", dir_, "无法读取"},
#ifndef _WIN32
        // Refused, not waited on: nothing writes into it.
        {"a pipe", (::mkfifo((dir_ / "fifo").c_str(), 0600), dir_ / "fifo"), "无法读取"},
#endif
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        auto result = ImportConfigFile(r.path);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(r.mentions), std::string::npos) << result.error;
        // A refused import hands out no partial text.
        EXPECT_TRUE(result.text.empty());
    }
}

TEST_F(FileIoTest, ExportWritesExactlyTheBytesOverAnyEarlierContent)
{
    const fs::path target = dir_ / "out.txt";
    Write("out.txt", std::string(5000, 'o'));  // longer than the new content
    const std::string bytes = std::string("config,writeconfig,{\"a\":\"\xD6\xD0\"}") + std::string(1, '\0') + "}";
    auto result = ExportConfigFile(target, bytes);
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(Read(target), bytes);
    EXPECT_EQ(Entries(), std::vector<std::string>{"out.txt"});  // no temporary file left behind

    ASSERT_TRUE(ExportConfigFile(target, "").ok());
    EXPECT_EQ(Read(target), "");
}

// A new file is readable by its owner only; a file that was there keeps the mode its owner gave
// it. One the owner made read-only is replaced only when asked, and stays read-only.
TEST_F(FileIoTest, ANewFileIsTheOwnersAndAReplacedOneKeepsItsMode)
{
    using P = fs::perms;
    const P mine = P::owner_read | P::owner_write;
    ASSERT_TRUE(ExportConfigFile(dir_ / "new.txt", "new").ok());
#ifndef _WIN32
    EXPECT_EQ(fs::status(dir_ / "new.txt").permissions() & P::mask, mine);
    const fs::path shared = Write("shared.txt", "old");
    fs::permissions(shared, mine | P::group_read);
    ASSERT_TRUE(ExportConfigFile(shared, "new").ok());
    EXPECT_EQ(Read(shared), "new");
    EXPECT_EQ(fs::status(shared).permissions() & P::mask, mine | P::group_read);
#endif

    const fs::path kept = Write("kept.txt", "old");
    fs::permissions(kept, P::owner_write | P::group_write | P::others_write, fs::perm_options::remove);
    const P readOnly = fs::status(kept).permissions();
    const ExportResult refused = ExportConfigFile(kept, "new", {"日志"});
    EXPECT_TRUE(refused.readOnly);
    EXPECT_EQ(refused.error, "文件“kept.txt”只读，日志未保存！");
    EXPECT_EQ(ExportTargetProblem(kept, {"日志"}), refused.error);
    EXPECT_EQ(Read(kept), "old");
    ASSERT_TRUE(ExportConfigFile(kept, "new", {"日志", true}).ok());
    EXPECT_EQ(Read(kept), "new");
    EXPECT_EQ(fs::status(kept).permissions(), readOnly);
#ifndef _WIN32
    EXPECT_EQ(Entries().size(), 3u);  // no temporary file left behind
#else
    EXPECT_EQ(Entries().size(), 2u);  // no temporary file left behind (no shared.txt here)
#endif
    fs::permissions(kept, P::owner_write, fs::perm_options::add);
}

#ifndef _WIN32

// A link to a regular file is written through: the link stays and the file it names gets the
// content, as an editor saves it. A link to a name where nothing is yet creates that file.
TEST_F(FileIoTest, ExportWritesThroughALinkToARegularFile)
{
    fs::create_directory(dir_ / "units");
    const fs::path unit = Write("units/unit-17.txt", "old");
    fs::create_symlink("units/unit-17.txt", dir_ / "current.txt");  // relative
    fs::create_symlink(dir_ / "current.txt", dir_ / "latest.txt");  // a chain of two
    fs::create_symlink("units/unit-18.txt", dir_ / "next.txt");     // nothing there yet
    for (const char* link : {"current.txt", "latest.txt", "next.txt"}) {
        SCOPED_TRACE(link);
        const fs::path target =
            fs::canonical(dir_ / "units") / (std::string(link) == "next.txt" ? "unit-18.txt" : "unit-17.txt");
        const std::string bytes = std::string("new via ") + link;
        const fs::perms mode = fs::exists(target) ? fs::status(target).permissions() & fs::perms::mask
                                                  : fs::perms::owner_read | fs::perms::owner_write;
        EXPECT_EQ(ExportTargetProblem(dir_ / link), "");
        ASSERT_TRUE(ExportConfigFile(dir_ / link, bytes).ok());
        EXPECT_TRUE(fs::is_symlink(dir_ / link));
        EXPECT_EQ(Read(target), bytes);
        EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask, mode);
    }
    EXPECT_EQ(Entries(), (std::vector<std::string>{"current.txt", "latest.txt", "next.txt", "units"}));
}

// Nothing but a regular file is replaced: a pipe, device or directory, directly or at the end of
// links, stays as it was, and the message says what is there. As root, /dev/stdout and /dev/full
// used to be replaced by a file holding the configuration's passwords.
TEST_F(FileIoTest, ExportRefusesWhatIsNoRegularFile)
{
    ASSERT_EQ(::mkfifo((dir_ / "fifo").c_str(), 0600), 0);
    fs::create_directory(dir_ / "dir");
    fs::create_symlink("/dev/null", dir_ / "to-device");
    fs::create_symlink("fifo", dir_ / "to-fifo");
    fs::create_symlink(dir_ / "dir", dir_ / "to-dir");
    // Both ends stay open until the loop is over, since the entry under /proc/self/fd exists only
    // as long as its descriptor.
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    // What /dev/stdout is while the output goes into a pipe.
    fs::create_symlink("/proc/self/fd/" + std::to_string(pipeFds[1]), dir_ / "to-stdout");
    // Two links that name each other never reach a file, so following them has to stop at some
    // depth.
    fs::create_symlink("loop-b", dir_ / "loop-a");
    fs::create_symlink("loop-a", dir_ / "loop-b");
    // The message tells the object itself (是) from a link that leads to one (指向).
    const struct {
        const char* name;
        const char* says;
    } refused[] = {
        {"fifo", "是管道"},     {"dir", "是目录"},         {"to-device", "指向设备"},  {"to-fifo", "指向管道"},
        {"to-dir", "指向目录"}, {"to-stdout", "指向管道"}, {"loop-a", "链接层数过多"},
    };
    // Taken after all objects are in place, so that any difference afterwards comes from the
    // exports.
    const std::vector<std::string> before = Entries();
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        const fs::path path = dir_ / r.name;
        // symlink_status does not follow links, so for a link this records that it is one, not the
        // type of what it leads to.
        const fs::file_type type = fs::symlink_status(path).type();
        const ExportResult result = ExportConfigFile(path, "secret");
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(r.says), std::string::npos) << result.error;
        EXPECT_NE(result.error.find(path.string()), std::string::npos) << result.error;
        // ExportTargetProblem gives the same message without writing, so a caller can ask before
        // it has anything to export.
        EXPECT_EQ(ExportTargetProblem(path), result.error);
        EXPECT_EQ(fs::symlink_status(path).type(), type);
    }
    EXPECT_EQ(Entries(), before);
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    ::close(pipeFds[0]);
    ::close(pipeFds[1]);
}

// A name in a folder that is not there (or is a file, or may not be written) fails the export;
// the check before a long exchange says so with the export's own message.
TEST_F(FileIoTest, TargetWhoseFolderCannotTakeItIsRefusedBeforehand)
{
    Write("file.txt", "x");
    fs::create_directory(dir_ / "locked");
    fs::permissions(dir_ / "locked", fs::perms::owner_read | fs::perms::owner_exec);
    std::vector<fs::path> targets = {dir_ / "missing" / "x.txt", dir_ / "file.txt" / "x.txt"};
    if (::geteuid() != 0)  // root writes anywhere
        targets.push_back(dir_ / "locked" / "x.txt");
    for (const fs::path& target : targets) {
        SCOPED_TRACE(target.string());
        const std::string problem = ExportTargetProblem(target);
        EXPECT_NE(problem, "");
        EXPECT_EQ(ExportConfigFile(target, "bytes").error, problem);
    }
    EXPECT_EQ(ExportTargetProblem(dir_ / "new.txt"), "");
    fs::permissions(dir_ / "locked", fs::perms::owner_all);
}

// The kernel's rule for links in shared directories: in a world-writable sticky directory a
// link is followed only when it belongs to the caller or to the directory's owner, so another
// user cannot aim a link in /tmp at a file of ours.
TEST_F(FileIoTest, ExportFollowsNoLinkOfAnotherUserInASharedDirectory)
{
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root to give a link to another user";
    const fs::path shared = dir_ / "shared";
    fs::create_directory(shared);
    // World-writable with the sticky bit, which is how /tmp is usually set up. Both bits are
    // needed for the rule to apply.
    fs::permissions(shared, fs::perms::all | fs::perms::sticky_bit);
    const fs::path victim = Write("victim.txt", "keep");
    fs::create_symlink(victim, shared / "theirs.txt");
    // lchown changes the owner of the link itself; chown would follow it and give victim.txt away.
    // The link now belongs neither to the caller nor to the directory's owner, who are both root
    // here.
    ASSERT_EQ(::lchown((shared / "theirs.txt").c_str(), 65534, 65534), 0);
    fs::create_symlink(victim, shared / "mine.txt");

    const ExportResult refused = ExportConfigFile(shared / "theirs.txt", "secret");
    EXPECT_FALSE(refused.ok());
    EXPECT_NE(refused.error.find("他人"), std::string::npos) << refused.error;
    EXPECT_EQ(Read(victim), "keep");
    EXPECT_TRUE(fs::is_symlink(shared / "theirs.txt"));

    // The same target in the same directory, but through a link of the caller's own. This shows
    // that the refusal above depends on who owns the link and not on where it leads.
    ASSERT_TRUE(ExportConfigFile(shared / "mine.txt", "new").ok());
    EXPECT_EQ(Read(victim), "new");
}
#endif

#ifdef _WIN32
TEST_F(FileIoTest, ExportIsOpenToItsOwnerOnly)
{
    // Wine keeps no access lists: it maps them to Unix modes and makes up its own when asked.
    if (GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "wine_get_version"))
        GTEST_SKIP() << "Wine keeps no access lists";
    const fs::path target = Write("shared.txt", "old");  // an earlier file with the folder's rights
    ASSERT_TRUE(ExportConfigFile(target, "new").ok());

    PACL dacl = nullptr;
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    // The list returned in dacl lies inside the descriptor's memory. Only the descriptor is freed,
    // and not before the last use of the entry at the end of the test.
    ASSERT_EQ(GetNamedSecurityInfoW(target.c_str(), SE_FILE_OBJECT, DACL_SECURITY_INFORMATION, nullptr, nullptr, &dacl,
                                    nullptr, &descriptor),
              static_cast<DWORD>(ERROR_SUCCESS));
    SECURITY_DESCRIPTOR_CONTROL control = 0;
    DWORD revision = 0;
    GetSecurityDescriptorControl(descriptor, &control, &revision);
    EXPECT_TRUE(control & SE_DACL_PROTECTED) << "rights inherited from the folder";
    // A missing list is not an empty one: without a DACL, Windows grants everyone full access.
    ASSERT_NE(dacl, nullptr);
    // One entry, which allows access and, as compared below, names the current user. Nobody else
    // is granted anything.
    ASSERT_EQ(dacl->AceCount, 1);
    ACCESS_ALLOWED_ACE* ace = nullptr;
    ASSERT_TRUE(GetAce(dacl, 0, reinterpret_cast<void**>(&ace)));
    EXPECT_EQ(ace->Header.AceType, ACCESS_ALLOWED_ACE_TYPE);

    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    DWORD size = 0;
    // The first call is meant to fail: without a buffer it only reports the size needed. The
    // second call then fills the buffer.
    GetTokenInformation(token, TokenUser, nullptr, 0, &size);
    std::string user(size, '\0');
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user.data(), size, &size));
    CloseHandle(token);
    // SidStart is the first part of a SID stored in place at the end of the entry, so its address
    // serves as the SID pointer.
    EXPECT_TRUE(EqualSid(&ace->SidStart, reinterpret_cast<TOKEN_USER*>(user.data())->User.Sid));
    LocalFree(descriptor);
}
#endif

TEST_F(FileIoTest, NamesOutsideTheAnsiCodePageWork)
{
    // The u8 literal makes the path from UTF-8. A plain narrow string would go through the ANSI
    // code page on Windows, which may lack these characters.
    const fs::path target = dir_ / fs::path(u8"配置一.txt");
    ASSERT_TRUE(ExportConfigFile(target, "config").ok());
    EXPECT_EQ(Read(target), "config");
    ASSERT_TRUE(ExportConfigFile(target, "again").ok());  // over an existing file of that name
    auto back = ImportConfigFile(target);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.text, "again");
    // The import message quotes the file name alone, without its directory.
    EXPECT_EQ(ImportConfigFile(dir_ / fs::path(u8"配置二.txt")).error, "无法读取文件“配置二.txt”！");
}

TEST_F(FileIoTest, ExportFailureSaysSoAndLeavesNothingBehind)
{
    // The message says what was saved, and why it failed as the system says it.
    auto noDir = ExportConfigFile(dir_ / "no" / "such" / "dir.txt", "x", {"日志"});
    EXPECT_EQ(noDir.error, "无法写入文件“dir.txt”：文件夹不存在，日志未保存！");
    EXPECT_EQ(ExportTargetProblem(dir_ / "no" / "such" / "dir.txt", {"配置"}),
              "无法写入文件“dir.txt”：文件夹不存在，配置未保存！");
#ifndef _WIN32
    if (::geteuid() != 0) {  // the superuser writes anywhere
        fs::create_directory(dir_ / "closed");
        fs::permissions(dir_ / "closed", fs::perms::owner_read | fs::perms::owner_exec);
        EXPECT_EQ(ExportConfigFile(dir_ / "closed" / "x.txt", "x", {"日志"}).error,
                  "无法写入文件“x.txt”：没有写入权限，日志未保存！");
        fs::remove(dir_ / "closed");
    }
#endif

    fs::create_directory(dir_ / "taken");
    auto onDir = ExportConfigFile(dir_ / "taken", "x");
    EXPECT_FALSE(onDir.ok());
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

TEST_F(FileIoTest, ExportThenImportGivesTheSameText)
{
    // The line break is already \r\n. A lone \n would be exported as it is but come back from the
    // import as \r\n, and the texts would differ.
    const std::string command = "config,writeconfig,{\"fota\":0,\"upprot\":[\"line1\r\nline2\"]}";
    const fs::path target = dir_ / "round.txt";
    ASSERT_TRUE(ExportConfigFile(target, command).ok());
    auto back = ImportConfigFile(target);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.text, command);
}

}  // namespace

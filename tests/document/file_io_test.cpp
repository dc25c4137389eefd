#include "document/file_io.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <random>

namespace fs = std::filesystem;

namespace {

class FileIoTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::random_device rd;
        dir_ = fs::temp_directory_path() / ("kx9_file_io_" + std::to_string(rd()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }

    fs::path Write(const std::string& name, const std::string& bytes) {
        fs::path p = dir_ / name;
        std::ofstream(p, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        return p;
    }
    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path dir_;
};

TEST(NormaliseLineBreaks, LoneCrAndLoneLfBecomeCrLf) {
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
    for (const auto& c : cases) EXPECT_EQ(NormaliseLineBreaks(c.in), c.out);
}

TEST_F(FileIoTest, ImportReadsTheBytesWithUniformLineBreaks) {
    auto result = ImportConfigFile(Write("conf.txt", "config,writeconfig,{\"upprot\":[\"a\nb\"]}"));
    ASSERT_TRUE(result.ok()) << result.error;
    EXPECT_EQ(result.text, "config,writeconfig,{\"upprot\":[\"a\r\nb\"]}");
}

TEST_F(FileIoTest, ImportRefusesUnreadableEmptyAndOversizedFiles) {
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
    };
    for (const auto& r : refused) {
        SCOPED_TRACE(r.name);
        auto result = ImportConfigFile(r.path);
        EXPECT_FALSE(result.ok());
        EXPECT_NE(result.error.find(r.mentions), std::string::npos) << result.error;
        EXPECT_TRUE(result.text.empty());
    }
}

TEST_F(FileIoTest, ExportWritesExactlyTheBytesOverAnyEarlierContent) {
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

#ifndef _WIN32
TEST_F(FileIoTest, ExportIsReadableByItsOwnerOnly) {
    const fs::path target = Write("shared.txt", "old");
    fs::permissions(target, fs::perms::all);  // an earlier file open to everyone
    ASSERT_TRUE(ExportConfigFile(target, "new").ok());
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::mask,
              fs::perms::owner_read | fs::perms::owner_write);
}

TEST_F(FileIoTest, ExportReplacesALinkInsteadOfWritingThroughIt) {
    const fs::path elsewhere = Write("elsewhere.txt", "keep");
    const fs::path link = dir_ / "link.txt";
    fs::create_symlink(elsewhere, link);
    ASSERT_TRUE(ExportConfigFile(link, "new").ok());
    EXPECT_EQ(Read(elsewhere), "keep");
    EXPECT_FALSE(fs::is_symlink(link));
    EXPECT_EQ(Read(link), "new");
}
#endif

TEST_F(FileIoTest, ExportFailureSaysSoAndLeavesNothingBehind) {
    auto noDir = ExportConfigFile(dir_ / "no" / "such" / "dir.txt", "x");
    EXPECT_FALSE(noDir.ok());
    EXPECT_NE(noDir.error.find("无法写入"), std::string::npos);

    fs::create_directory(dir_ / "taken");
    auto onDir = ExportConfigFile(dir_ / "taken", "x");
    EXPECT_FALSE(onDir.ok());
    EXPECT_TRUE(fs::is_directory(dir_ / "taken"));
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

TEST_F(FileIoTest, ExportThenImportGivesTheSameText) {
    const std::string command = "config,writeconfig,{\"fota\":0,\"upprot\":[\"line1\r\nline2\"]}";
    const fs::path target = dir_ / "round.txt";
    ASSERT_TRUE(ExportConfigFile(target, command).ok());
    auto back = ImportConfigFile(target);
    ASSERT_TRUE(back.ok()) << back.error;
    EXPECT_EQ(back.text, command);
}

}  // namespace

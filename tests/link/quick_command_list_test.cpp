// Quick commands: the bytes each one sends, and the list's text form in the settings and files.
#include "link/quick_command_list.h"

#include "tests/common/printers.h"

#include <gtest/gtest.h>

namespace {

TEST(QuickCommands, BytesAreTheSendBoxRuleAndTheLineEnd)
{
    // Line breaks inside the text go out as CR LF even with LineEnd::None, so "a\nb" becomes
    // "a\r\nb". Text is sent as GBK, here two bytes for each Chinese character. Hex pairs become
    // raw bytes, followed by the line end: 41 42 43 gives ABC and then CR LF.
    const struct {
        QuickCommand command;
        std::string bytes;  // empty with error
        bool error = false;
    } cases[] = {
        {{"imei", "rrpc,getimei", false, LineEnd::CrLf}, "rrpc,getimei\r\n"},
        {{"raw", "AT", false, LineEnd::None}, "AT"},
        {{"cr", "AT", false, LineEnd::Cr}, "AT\r"},
        {{"lf", "AT", false, LineEnd::Lf}, "AT\n"},
        {{"two lines", "a\nb", false, LineEnd::None}, "a\r\nb"},
        {{"gbk", QStringLiteral("上报"), false, LineEnd::None}, "\xC9\xCF\xB1\xA8"},
        {{"hex", "41 42 43", true, LineEnd::CrLf}, "ABC\r\n"},
        {{"hex zero", "41 00 43", true, LineEnd::None}, "A"},  // as the send box: a 0 byte ends the data
        {{"bad hex", "4G ZZ", true, LineEnd::CrLf}, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command.name.toStdString());
        const HexPairResult result = QuickCommandBytes(c.command);
        EXPECT_EQ(result.ok(), !c.error);
        // Compared on failure too: "4G ZZ" must leave no bytes at all, not even the CR LF its
        // command asks for.
        EXPECT_EQ(result.bytes, c.bytes);
    }
}

TEST(QuickCommands, TheListComesBackFromItsTextWhole)
{
    // Together the entries use all four line ends and both text and hex. Their quotes, line break
    // and backslash need escaping in JSON to come back unchanged.
    const QList<QuickCommand> commands = {
        {"IMEI", "rrpc,getimei", false, LineEnd::CrLf},
        {QStringLiteral("读 \"寄存器\""), "01 03 00 00", true, LineEnd::None},
        {"two", "a\nb\\c", false, LineEnd::Lf},
        {"cr", "x", false, LineEnd::Cr},
    };
    const QuickCommandsRead read = QuickCommandsFromJson(QuickCommandsToJson(commands));
    ASSERT_TRUE(read.ok()) << read.error.toStdString();
    EXPECT_EQ(read.commands, commands);
    EXPECT_TRUE(QuickCommandsFromJson(QuickCommandsToJson({})).ok());

    // A name left out is the first line of the text; the line end left out is CR LF.
    const QuickCommandsRead lean = QuickCommandsFromJson(
        R"({"format": "kx9config quick commands", "version": 1, "commands": [{"text": "AT\nATI"}]})");
    ASSERT_TRUE(lean.ok());
    // The raw string hands \n to the JSON reader as an escape, so the text holds a real line break
    // and the name stops before it. The hex flag, also left out, reads as false.
    EXPECT_EQ(lean.commands, (QList<QuickCommand>{{"AT", "AT\nATI", false, LineEnd::CrLf}}));
}

TEST(QuickCommands, ATextThatIsNoSuchListGivesAnErrorAndNoCommand)
{
    // The object is still open here; a case that uses it adds the commands member and the closing
    // brace.
    const QByteArray head = R"({"format": "kx9config quick commands", "version": 1, )";
    const struct {
        const char* what;
        QByteArray json;
        // A fragment the error must contain. Lines, columns and entries count from 1. In {"名称":
        // 1,,} the second comma is character 10, though counting UTF-8 bytes would put it at 14.
        const char* says;
    } cases[] = {
        {"not json", "not json", "不是有效的 JSON：第 1 行第 1 列"},
        {"a comma missing, by line and column", "{\n  \"format\": \"x\"\n  \"version\": 1}",
         "第 3 行第 3 列，对象没有正确结束（缺少逗号或 }）"},
        {"the column counts characters", "{\"名称\": 1,,}", "第 1 行第 10 列"},
        {"no list", R"({"format": "kx9config quick commands", "version": 1})", "没有指令列表"},
        {"an entry that is no command", head + R"("commands": [{"text": "a"}, "rrpc,getver"]})", "第 2 条不是快捷指令"},
        {"another format", R"({"format": "x", "version": 1, "commands": []})", "不是快捷指令列表"},
        {"a later version", R"({"format": "kx9config quick commands", "version": 2, "commands": []})", "版本"},
        {"no text", head + R"("commands": [{"text": "a"}, {"name": "b"}]})", "第 2 条指令“b”没有发送内容"},
        {"unknown line end", head + R"("commands": [{"text": "a", "lineEnd": "crcr"}]})", "crcr"},
        {"too big", QByteArray(kMaxQuickCommandFileBytes + 1, ' '), "1 MiB"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QuickCommandsRead read = QuickCommandsFromJson(c.json);
        EXPECT_FALSE(read.ok());
        EXPECT_TRUE(read.error.contains(QString::fromUtf8(c.says))) << read.error.toStdString();
        // Good entries ahead of a bad one are dropped as well, so a failed read never yields part
        // of a list.
        EXPECT_TRUE(read.commands.isEmpty());
    }
}

}  // namespace

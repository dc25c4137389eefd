/*
 * Checks how message patterns take their arguments and how a refusal is worded with and without a
 * translator. The first test runs Filled over a table. The second installs a translator with
 * SetTextTranslator, provokes a refusal through ImportConfigBytes and reads its error, then
 * removes the translator and repeats the call.
 */
#include "document/file_io.h"
#include "document/translatable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

TEST(Filled, PlacesEachArgumentOnceAndLeavesOtherPercentSignsAlone)
{
    // Marks count from 1. One without an argument, such as %3 when a single argument is given,
    // stays as written.
    const struct {
        const char* pattern;
        std::initializer_list<std::string_view> args;
        const char* filled;
    } cases[] = {
        {"无法写入文件“%1”：%2，%3未保存！",
         {"a.txt", "磁盘已满", "配置"},
         "无法写入文件“a.txt”：磁盘已满，配置未保存！"},
        {"%2 before %1", {"one", "two"}, "two before one"},
        {"%1", {"100%2 %1"}, "100%2 %1"},  // an argument's own marks stay
        {"%3 and 50%", {"x"}, "%3 and 50%"},
        {"%1%", {"a"}, "a%"},
        {"", {"a"}, ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Filled(c.pattern, c.args), c.filled) << c.pattern;
}

// The refusals these layers make are in the installed translation, with the names filled in, and
// as they were once it is gone.
TEST(Translated, TheRefusalsOfAFileFollowTheInstalledTranslator)
{
    const std::string name = std::string(::testing::TempDir()) + "kx9-translatable-empty.txt";
    const auto english = [](const char* context, const char* text) -> std::string {
        if (std::strcmp(context, kMessageContext) != 0)
            return text;
        if (std::string_view(text) == "文件“%1”是空文件，未读取任何参数！")
            return "The file \"%1\" is empty; no parameter was read!";
        return text;
    };
    SetTextTranslator(english);
    // The English text still carries %1, so the name, cut to its last path part, is filled in
    // after translating.
    EXPECT_EQ(ImportConfigBytes("", name).error,
              "The file \"kx9-translatable-empty.txt\" is empty; no parameter was read!");
    SetTextTranslator(nullptr);
    EXPECT_EQ(ImportConfigBytes("", name).error, "文件“kx9-translatable-empty.txt”是空文件，未读取任何参数！");
}

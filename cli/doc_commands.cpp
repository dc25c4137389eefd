// normalize, check and diff: configuration files read into fresh configurations.
#include "cli/commands.h"
#include "cli/config_file.h"
#include "cli/field_diff.h"
#include "cli/options.h"
#include "document/document.h"
#include "document/fields.h"

#include <cstdio>
#include <string>

namespace {

std::optional<Configuration> ReadOrSay(std::string_view file)
{
    std::string error;
    auto config = ReadConfigFile(file, error);
    if (!config)
        std::fprintf(stderr, "%s\n", error.c_str());
    return config;
}

}  // namespace

int RunNormalize(Args args)
{
    std::string_view file;
    if (const auto status = TakeFileArgument(*FindSubcommand("normalize"), args, file))
        return *status;
    const auto config = ReadOrSay(file);
    if (!config)
        return 1;
    const std::string text = ComposeWriteConfigCommand(*config);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return FinishOutput();
}

int RunCheck(Args args)
{
    std::string_view file;
    if (const auto status = TakeFileArgument(*FindSubcommand("check"), args, file))
        return *status;
    const auto config = ReadOrSay(file);
    if (!config)
        return 1;
    const std::vector<Problem> problems = CheckConfiguration(*config);
    for (const Problem& p : problems)
        std::printf("%s\n", p.Text().c_str());
    return FinishOutput() != 0 || !problems.empty() ? 1 : 0;
}

int RunDiff(Args args)
{
    const Subcommand& command = *FindSubcommand("diff");
    static constexpr KnownOption kOptions[] = {{"--json"}};
    ParsedArgs parsed;
    if (const auto status = ParseArguments(command, args, kOptions, parsed))
        return *status;
    if (parsed.positional.size() != 2)
        return UsageLine(command);
    const std::string_view a = parsed.positional[0], b = parsed.positional[1];
    if (a == "-" && b == "-")
        return UsageError(command, "only one of A and B can be standard input");
    const bool json = parsed.Has("--json");

    std::string error;
    std::optional<Configuration> left = ReadConfigFile(a, error);
    std::optional<Configuration> right = left ? ReadConfigFile(b, error) : std::nullopt;
    if (!left || !right) {
        std::fprintf(stderr, "%s\n", error.c_str());
        if (json)
            PrintJson({{"a", a}, {"b", b}, {"ok", false}, {"error", error}});
        return 1;
    }

    const std::vector<FieldDifference> differences = DiffConfigurations(*left, *right);
    int status = 0;
    if (json) {
        Json list = Json::array();
        for (const FieldDifference& d : differences)
            list.push_back(DifferenceJson(d));
        status = PrintJson({{"a", a}, {"b", b}, {"ok", true}, {"equal", differences.empty()}, {"differences", list}});
    } else {
        for (const FieldDifference& d : differences)
            std::printf("%s\n", DifferenceText(d).c_str());
        status = FinishOutput();
    }
    return status != 0 || !differences.empty() ? 1 : 0;
}

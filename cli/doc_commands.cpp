// normalize, check and diff: configuration files read into fresh configurations.
#include "cli/commands.h"
#include "cli/config_file.h"
#include "cli/field_diff.h"
#include "cli/options.h"
#include "cli/text.h"
#include "document/document.h"
#include "document/fields.h"

#include <cstdio>
#include <string>

namespace {

// Prints a failed read's message once, for normalize and check alike. On an empty result the
// caller just returns status, which ReadConfigFile set through the pointer.
std::optional<Configuration> ReadOrSay(std::string_view file, int& status)
{
    std::string error;
    auto config = ReadConfigFile(file, error, &status);
    if (!config)
        std::fprintf(stderr, "%s\n", error.c_str());
    return config;
}

}  // namespace

int RunNormalize(Args args)
{
    std::string_view file;
    // The lookup is dereferenced unchecked, so the name must stay in the table in main.cpp. A set
    // status also covers --help, which ends the command with success.
    if (const auto status = TakeFileArgument(*FindSubcommand("normalize"), args, file))
        return *status;
    int status = kExitOk;
    const auto config = ReadOrSay(file, status);
    if (!config)
        return status;
    const std::string text = ComposeWriteConfigCommand(*config);
    return PrintData(text);
}

int RunCheck(Args args)
{
    std::string_view file;
    if (const auto status = TakeFileArgument(*FindSubcommand("check"), args, file))
        return *status;
    int status = kExitOk;
    const auto config = ReadOrSay(file, status);
    if (!config)
        return status;
    const std::vector<Problem> problems = CheckConfiguration(*config);
    for (const Problem& p : problems)
        std::printf("%s\n", p.Text().c_str());
    status = FinishOutput();
    // A failed write outranks the findings: with three problems and a full disk the result is
    // kExitFile, not kExitFailed, because the list may be incomplete.
    return status != kExitOk ? status : problems.empty() ? kExitOk : kExitFailed;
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
    // Standard input can be consumed once only; after A had read it to its end, nothing would be
    // left for B.
    if (a == "-" && b == "-")
        return UsageError(command, "only one of A and B can be standard input");
    const bool json = parsed.Has("--json");

    std::string error;
    int status = kExitOk;
    std::optional<Configuration> left = ReadConfigFile(a, error, &status);
    // B is opened only when A was read, so error and status describe the first failure.
    std::optional<Configuration> right = left ? ReadConfigFile(b, error, &status) : std::nullopt;
    if (!left || !right) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // The JSON object comes in addition to the message on standard error. Its own result is
        // dropped so that the read's status is what the command returns.
        if (json)
            PrintJson({{"a", a}, {"b", b}, {"ok", false}, {"error", error}});
        return status;
    }

    const std::vector<FieldDifference> differences = DiffConfigurations(*left, *right);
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
    // As in check, an output error comes before the verdict; otherwise one difference is enough
    // for kExitFailed.
    return status != kExitOk ? status : differences.empty() ? kExitOk : kExitFailed;
}

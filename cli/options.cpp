/*
 * Turns a subcommand's raw arguments into options and positionals, and words the usage errors and
 * the output check that go with them. ParseArguments scans the arguments against the caller's
 * table of known options; TakeFileArgument and TakeRecordsArgs run it first and then add the
 * checks for their kind of command. An empty result means the command may go on, and a filled one
 * is the status to return at once. Parsed values are views into the caller's argument strings and
 * must not outlive them.
 */
#include "cli/options.h"

#include <cstdio>

// A repeated option gives its last value. A flag that was set gives an empty view, not nullopt.
std::optional<std::string_view> ParsedArgs::Value(std::string_view name) const
{
    const auto it = options.find(name);
    if (it == options.end() || it->second.empty())
        return std::nullopt;
    return it->second.back();
}

std::vector<std::string_view> ParsedArgs::Values(std::string_view name) const
{
    const auto it = options.find(name);
    return it == options.end() ? std::vector<std::string_view>{} : it->second;
}

int UsageLine(const Subcommand& c)
{
    std::fprintf(stderr, "usage: kx9ctl %.*s\n", int(c.synopsis.size()), c.synopsis.data());
    return kExitUsage;
}

int UsageError(const Subcommand& c, std::string_view message)
{
    std::fprintf(stderr, "kx9ctl %.*s: %.*s\n", int(c.name.size()), c.name.data(), int(message.size()), message.data());
    return UsageLine(c);
}

// The flush forces buffered text out now, when a failure can still change the status; ferror also
// catches an earlier failed write.
int FinishOutput()
{
    if (std::fflush(stdout) == 0 && !std::ferror(stdout))
        return kExitOk;
    std::fprintf(stderr, "kx9ctl: standard output could not be written\n");
    return kExitFile;
}

std::optional<int> ParseArguments(const Subcommand& command, Args args, std::span<const KnownOption> known,
                                  ParsedArgs& out)
{
    // Drops results of an earlier parse, which would otherwise count as options given twice.
    out = {};
    bool options = true;
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string_view a = args[i];
        if (options && (a == "--help" || a == "-h")) {
            std::printf("usage: kx9ctl %.*s\n\n%.*s", int(command.synopsis.size()), command.synopsis.data(),
                        int(command.help.size()), command.help.data());
            return FinishOutput();
        }
        if (options && a == "--") {
            options = false;
            continue;
        }
        // A lone "-" is too short to be an option, so it arrives as a positional and can stand for
        // standard input.
        if (!options || a.size() < 2 || !a.starts_with('-')) {
            out.positional.push_back(a);
            continue;
        }
        std::string_view name = a;
        std::optional<std::string_view> inlineValue;
        // Only long options are split at "=": "--port=COM3" gives the name "--port" and the value
        // "COM3", while "-o=x" is looked up whole and found unknown.
        if (const auto eq = a.find('='); a.starts_with("--") && eq != std::string_view::npos) {
            name = a.substr(0, eq);
            inlineValue = a.substr(eq + 1);
        }
        const KnownOption* option = nullptr;
        for (const KnownOption& s : known)
            if (s.name == name || (!s.alias.empty() && s.alias == name))
                option = &s;
        if (!option)
            return UsageError(command, "unknown option " + std::string(name));
        // Filed under the main name, so "-o a" followed by "--output b" counts as the same option
        // given twice.
        std::vector<std::string_view>& values = out.options[option->name];
        if (!values.empty() && !option->repeatable)
            return UsageError(command, std::string(option->name) + " given twice");
        if (!option->takesValue) {
            if (inlineValue)
                return UsageError(command, std::string(option->name) + " takes no value");
            // The empty entry marks the flag as given, which lets a second use be noticed.
            values.push_back({});
        } else if (inlineValue) {
            values.push_back(*inlineValue);
        } else if (i + 1 < args.size()) {
            // The next argument is taken whatever it looks like, so "-o -" works and "--port
            // --json" makes "--json" the port.
            values.push_back(args[++i]);
        } else {
            return UsageError(command, std::string(option->name) + " needs a value");
        }
    }
    return std::nullopt;
}

std::optional<int> TakeFileArgument(const Subcommand& command, Args args, std::string_view& file)
{
    ParsedArgs parsed;
    if (const auto status = ParseArguments(command, args, {}, parsed))
        return status;
    if (parsed.positional.size() != 1)
        return UsageLine(command);
    file = parsed.positional.front();
    return std::nullopt;
}

std::optional<int> TakeRecordsArgs(const Subcommand& command, Args args, std::span<const KnownOption> known,
                                   ParsedArgs& parsed, RecordsLocation& where)
{
    if (const auto status = ParseArguments(command, args, known, parsed))
        return status;
    // Checked after parsing, so a request for help is answered first.
    if (!parsed.positional.empty())
        return UsageError(command, "unexpected argument '" + std::string(parsed.positional[0]) + "'");
    std::string error;
    const auto location = ParseRecordsLocation(parsed.Value("--records").value_or(kDefaultRecordsFile), error);
    if (!location)
        return UsageError(command, error);
    where = *location;
    return std::nullopt;
}

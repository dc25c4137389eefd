// Argument handling shared by the subcommands: long options with or without a value, "--" ends
// the options, "--help"/"-h" prints the subcommand's help. Usage errors print one line and the
// usage line on standard error.
#pragma once

#include "cli/commands.h"
#include "provision/records_location.h"

#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

struct KnownOption {
    std::string_view name;        // "--port"
    bool takesValue = false;      // "--port P" or "--port=P"
    bool repeatable = false;      // otherwise a second use is a usage error
    std::string_view alias = {};  // "-o"
};

struct ParsedArgs {
    std::vector<std::string_view> positional;
    std::map<std::string_view, std::vector<std::string_view>, std::less<>> options;  // by option name

    bool Has(std::string_view name) const { return options.contains(name); }
    std::optional<std::string_view> Value(std::string_view name) const;
    std::vector<std::string_view> Values(std::string_view name) const;
};

// Empty with out filled, or the exit status to return at once (help printed: 0; usage: 2).
std::optional<int> ParseArguments(const Subcommand& command, Args args, std::span<const KnownOption> known,
                                  ParsedArgs& out);

// "kx9ctl NAME: message" and the usage line on standard error; returns 2.
int UsageError(const Subcommand& command, std::string_view message);
// The usage line alone on standard error; returns 2.
int UsageLine(const Subcommand& command);

// The options of a command on the records (no other argument) and where its records are (--records,
// the default file without it): empty with where filled, or the exit status to return at once.
std::optional<int> TakeRecordsArgs(const Subcommand& command, Args args, std::span<const KnownOption> known,
                                   ParsedArgs& parsed, RecordsLocation& where);

// Exactly one FILE and no option (normalize, check).
std::optional<int> TakeFileArgument(const Subcommand& command, Args args, std::string_view& file);

// Standard output flushed without error: kExitOk, else kExitFile.
int FinishOutput();

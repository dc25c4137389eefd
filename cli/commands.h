// kx9ctl subcommands. Each takes the arguments after its name and returns the exit status:
// 0 done, 1 failed (or found problems), 2 usage error.
#pragma once

#include <optional>
#include <span>
#include <string_view>

using Args = std::span<const std::string_view>;

struct Subcommand {
    std::string_view name;
    std::string_view synopsis;  // "normalize FILE"
    std::string_view summary;   // one line for the program's help
    std::string_view help;      // the subcommand's --help text, after its usage line
    int (*run)(Args args);
};

// Configuration documents (doc_commands.cpp).
int RunNormalize(Args args);
int RunCheck(Args args);

// Shared argument handling: exactly one FILE ("-" for standard input), "--help"/"-h", "--" ends
// the options. Empty with file set, or the exit status to return at once (help printed: 0).
std::optional<int> TakeFileArgument(const Subcommand& command, Args args, std::string_view& file);

// The table in main.cpp.
const Subcommand* FindSubcommand(std::string_view name);

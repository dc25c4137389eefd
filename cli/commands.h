// kx9ctl subcommands. Each takes the arguments after its name and returns one of the exit
// statuses below.
#pragma once

#include <span>
#include <string_view>

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a device or the check failed, or the files differ
inline constexpr int kExitUsage = 2;
inline constexpr int kExitFile = 3;  // a file or port could not be read, written or opened

using Args = std::span<const std::string_view>;

struct Subcommand {
    std::string_view name;
    std::string_view synopsis;  // "normalize FILE"
    std::string_view summary;   // one line for the program's help
    std::string_view help;      // the subcommand's --help text, after its usage line
    int (*run)(Args args);
};

// Configuration files (doc_commands.cpp).
int RunNormalize(Args args);
int RunCheck(Args args);
int RunDiff(Args args);

// Devices on serial ports (device_commands.cpp, write_command.cpp).
int RunPorts(Args args);
int RunQuery(Args args);
int RunRead(Args args);
int RunReset(Args args);
int RunWrite(Args args);

// Provisioning with per-unit values, and its records (provision_command.cpp).
int RunProvision(Args args);
int RunRecords(Args args);
// The line's figures (records_summary.cpp); RunRecords hands --summary over.
int RunRecordsSummary(Args args);

// The table in main.cpp.
const Subcommand* FindSubcommand(std::string_view name);

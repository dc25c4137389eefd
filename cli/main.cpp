// kx9ctl: the command-line companion of the configuration tool. main only finds the subcommand
// in the table below; each subcommand parses its own arguments.
#include "cli/commands.h"

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#endif

namespace {

constexpr std::string_view kFileNote =
    "FILE is a configuration file: the write command or the bare document. \"-\" reads\n"
    "standard input. Files over 1 MiB are refused.\n";

const std::array kSubcommands = {
    Subcommand{"normalize", "normalize FILE", "read a document and print it exactly as the tool writes it",
               "Reads FILE into a fresh configuration and prints the write command the tool would\n"
               "send for it, with no line end. A document the tool wrote comes back byte for byte.\n"
               "Exit status: 0 printed, 1 the file does not read (why on stderr), 2 usage error.\n",
               RunNormalize},
    Subcommand{"check", "check FILE", "list the fields that would make the written document corrupt",
               "Reads FILE and prints one line per problem: page, tab and field label, then what is\n"
               "wrong. Values are never printed.\n"
               "Exit status: 0 no problem, 1 problems found or the file does not read, 2 usage error.\n",
               RunCheck},
};

void PrintProgramHelp(std::FILE* out)
{
    std::fprintf(out, "usage: kx9ctl COMMAND [ARGS...]\n       kx9ctl COMMAND --help\n\ncommands:\n");
    for (const Subcommand& c : kSubcommands)
        std::fprintf(out, "  %-20.*s %.*s\n", int(c.synopsis.size()), c.synopsis.data(), int(c.summary.size()),
                     c.summary.data());
    std::fprintf(out, "\n%.*s", int(kFileNote.size()), kFileNote.data());
}

void PrintUsageLine(const Subcommand& c)
{
    std::fprintf(stderr, "usage: kx9ctl %.*s\n", int(c.synopsis.size()), c.synopsis.data());
}

}  // namespace

const Subcommand* FindSubcommand(std::string_view name)
{
    for (const Subcommand& c : kSubcommands)
        if (c.name == name)
            return &c;
    return nullptr;
}

std::optional<int> TakeFileArgument(const Subcommand& command, Args args, std::string_view& file)
{
    std::vector<std::string_view> positional;
    bool options = true;
    for (std::string_view a : args) {
        if (options && (a == "--help" || a == "-h")) {
            std::printf("usage: kx9ctl %.*s\n\n%.*s\n%.*s", int(command.synopsis.size()), command.synopsis.data(),
                        int(command.help.size()), command.help.data(), int(kFileNote.size()), kFileNote.data());
            return std::fflush(stdout) == 0 ? 0 : 1;
        }
        if (options && a == "--") {
            options = false;
        } else if (options && a.size() > 1 && a.starts_with('-')) {
            std::fprintf(stderr, "kx9ctl %.*s: unknown option %.*s\n", int(command.name.size()), command.name.data(),
                         int(a.size()), a.data());
            PrintUsageLine(command);
            return 2;
        } else {
            positional.push_back(a);
        }
    }
    if (positional.size() != 1) {
        PrintUsageLine(command);
        return 2;
    }
    file = positional.front();
    return std::nullopt;
}

int main(int argc, char** argv)
{
#ifdef _WIN32
    _setmode(_fileno(stdout), _O_BINARY);
#endif
    const std::vector<std::string_view> args(argv + 1, argv + argc);
    if (args.empty()) {
        PrintProgramHelp(stderr);
        return 2;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        if (args[0] == "help" && args.size() > 1) {
            if (const Subcommand* c = FindSubcommand(args[1])) {
                const std::string_view help[] = {"--help"};
                return c->run(Args(help));
            }
        }
        PrintProgramHelp(stdout);
        return 0;
    }
    const Subcommand* command = FindSubcommand(args[0]);
    if (!command) {
        std::fprintf(stderr, "kx9ctl: unknown command '%.*s'\n", int(args[0].size()), args[0].data());
        std::fprintf(stderr, "usage: kx9ctl COMMAND [ARGS...]  (kx9ctl --help lists the commands)\n");
        return 2;
    }
    return command->run(Args(args).subspan(1));
}

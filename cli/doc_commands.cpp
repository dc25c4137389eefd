// normalize and check: a document read from a file into a fresh configuration.
#include "cli/commands.h"
#include "cli/input.h"
#include "document/document.h"
#include "document/fields.h"

#include <cstdio>
#include <string>

namespace {

// Reads the file into a fresh configuration (all empty, channels reset); prints why not on stderr.
bool ReadFile(std::string_view file, Configuration& config)
{
    const InputText in = ReadInput(file);
    if (!in.ok()) {
        std::fprintf(stderr, "kx9ctl: %s\n", in.error.c_str());
        return false;
    }
    config = Configuration{};
    ResetChannels(config);
    try {
        ReadConfigDocument(in.bytes, config);
    } catch (const ReadError& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return false;
    }
    return true;
}

int Finish()
{
    return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
}

}  // namespace

int RunNormalize(Args args)
{
    std::string_view file;
    if (const auto status = TakeFileArgument(*FindSubcommand("normalize"), args, file))
        return *status;
    Configuration config;
    if (!ReadFile(file, config))
        return 1;
    const std::string text = ComposeWriteConfigCommand(config);
    std::fwrite(text.data(), 1, text.size(), stdout);
    return Finish();
}

int RunCheck(Args args)
{
    std::string_view file;
    if (const auto status = TakeFileArgument(*FindSubcommand("check"), args, file))
        return *status;
    Configuration config;
    if (!ReadFile(file, config))
        return 1;
    const std::vector<Problem> problems = CheckConfiguration(config);
    for (const Problem& p : problems)
        std::printf("%s\n", p.Text().c_str());
    return Finish() != 0 || !problems.empty() ? 1 : 0;
}

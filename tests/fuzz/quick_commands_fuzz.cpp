// libFuzzer target: the quick-command list, on any text an imported file or the settings may hold.
// Properties: a text is read whole or not at all (an error and no command); what is read is at
// most the list's bound, and writing it out and reading it again gives the same list; every
// command's bytes are made without a fault.
#include "link/quick_command_list.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray json(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const QuickCommandsRead read = QuickCommandsFromJson(json);
    if (!read.ok()) {
        if (!read.commands.isEmpty())
            std::abort();
        return 0;
    }
    if (read.commands.size() > kMaxQuickCommands)
        std::abort();
    const QuickCommandsRead again = QuickCommandsFromJson(QuickCommandsToJson(read.commands));
    if (!again.ok() || again.commands != read.commands)
        std::abort();
    for (const QuickCommand& c : read.commands)
        (void)QuickCommandBytes(c);
    return 0;
}

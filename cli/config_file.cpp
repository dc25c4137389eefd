#include "cli/config_file.h"

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/text.h"
#include "document/file_io.h"

std::optional<Configuration> ReadConfigFile(std::string_view path, std::string& error, int* status)
{
    const InputText in = ReadInput(path);
    if (!in.ok()) {
        error = "kx9ctl: " + EscapeControls(in.error);
        if (status)
            *status = kExitFile;
        return std::nullopt;
    }
    // What the window holds before its first read: every record empty, the channels reset.
    Configuration config;
    ResetChannels(config);
    try {
        ReadConfigDocument(NormaliseLineBreaks(in.bytes), config);
    } catch (const ReadError& e) {
        error = ReadErrorText(e);
        if (status)
            *status = kExitFailed;
        return std::nullopt;
    }
    return config;
}

std::string ReadErrorText(const ReadError& e)
{
    // The reader's message; bytes of the document in it are shown with controls escaped.
    return EscapeControls(ReadFailureText(e).toStdString());
}

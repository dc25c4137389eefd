#include "cli/config_file.h"

#include "cli/input.h"
#include "cli/text.h"

std::optional<Configuration> ReadConfigFile(std::string_view path, std::string& error)
{
    const InputText in = ReadInput(path);
    if (!in.ok()) {
        error = "kx9ctl: " + in.error;
        return std::nullopt;
    }
    // What the window holds before its first read: every record empty, the channels reset.
    Configuration config;
    ResetChannels(config);
    try {
        ReadConfigDocument(in.bytes, config);
    } catch (const ReadError& e) {
        error = ReadErrorText(e);
        return std::nullopt;
    }
    return config;
}

std::string ReadErrorText(const ReadError& e)
{
    return ReadFailureText(e).toStdString();
}

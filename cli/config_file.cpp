#include "cli/config_file.h"

#include "cli/commands.h"
#include "cli/input.h"
#include "cli/text.h"
#include "document/field_table.h"
#include "document/file_io.h"

#include <cstdio>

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
    const std::string text = NormaliseLineBreaks(in.bytes);
    try {
        ReadConfigDocument(text, config);
    } catch (const ReadError& e) {
        error = ReadErrorText(e);
        if (status)
            *status = kExitFailed;
        return std::nullopt;
    }
    WarnUnreadEntries(text);
    return config;
}

void WarnUnreadEntries(std::string_view document)
{
    if (const auto places = ReadDocumentPlaces(document))
        for (const UnreadEntry& entry : places->unread)
            std::fprintf(stderr, "kx9ctl: %s\n", UnreadEntryNote(entry.channel, entry.kind).c_str());
}

std::string ReadErrorText(const ReadError& e)
{
    // The reader's message; bytes of the document in it are shown with controls escaped.
    return EscapeControls(ReadFailureText(e).toStdString());
}

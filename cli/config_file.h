// A configuration file read into a fresh configuration, the way every subcommand reads one.
#pragma once

#include "document/document.h"
#include "model/model.h"

#include <optional>
#include <string>
#include <string_view>

// path "-" reads standard input. Line breaks are made uniform as the window's import makes them
// (a lone LF or CR becomes CR LF). On failure returns nullopt and sets error to one line: the
// file's trouble ("kx9ctl: x.txt: no such file") or the reader's message; status, when given,
// gets the exit status for it (kExitFile: the file could not be read; kExitFailed: it holds no
// readable document).
std::optional<Configuration> ReadConfigFile(std::string_view path, std::string& error, int* status = nullptr);

// For each channel entry of document whose kind the reader does not know, a line on standard
// error: the configuration read, but that channel's page holds nothing of the entry.
void WarnUnreadEntries(std::string_view document);

// A reader failure as one UTF-8 line: the raw bytes of a bad number shown as text.
std::string ReadErrorText(const ReadError& e);

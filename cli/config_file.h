// A configuration file read into a fresh configuration, the way every subcommand reads one.
#pragma once

#include "document/document.h"
#include "model/model.h"

#include <optional>
#include <string>
#include <string_view>

// path "-" reads standard input. On failure returns nullopt and sets error to one line: the
// file's trouble ("kx9ctl: x.txt: no such file") or the reader's message.
std::optional<Configuration> ReadConfigFile(std::string_view path, std::string& error);

// A reader failure as one UTF-8 line: the raw bytes of a bad number shown as text.
std::string ReadErrorText(const ReadError& e);

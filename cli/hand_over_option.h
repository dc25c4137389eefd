// provision --hand-over TARGET: every finished attempt also goes to a folder or a URL (through
// the spool beside the records), and the run waits a little at its end for what is on its way.
#pragma once

#include "cli/options.h"
#include "provision/hand_over.h"

#include <memory>
#include <optional>

// Empty when --hand-over is not given; the exit status when it cannot be used.
std::optional<int> OpenHandOver(const Subcommand& command, const ParsedArgs& parsed, const RecordsLocation& where,
                                std::unique_ptr<HandOver>& handOver);
// At the end of the run: waits up to a few seconds, then says what still waits.
void FinishHandOver(HandOver* handOver);

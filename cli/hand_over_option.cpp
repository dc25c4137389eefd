/*
 * Connects a provisioning run to its optional hand-over, opening it at the start and draining it
 * at the end. Without --hand-over OpenHandOver leaves handOver untouched, and FinishHandOver
 * accepts a null pointer.
 */
#include "cli/hand_over_option.h"

#include "document/text_rules.h"

#include <cstdio>

std::optional<int> OpenHandOver(const Subcommand& command, const ParsedArgs& parsed, const RecordsLocation& where,
                                std::unique_ptr<HandOver>& handOver)
{
    const auto text = parsed.Value("--hand-over");
    if (!text)
        return std::nullopt;
    std::string error;
    const auto target = ParseHandOverTarget(*text, error);
    if (!target)
        return UsageError(command, "--hand-over: " + error);
    // Opened only once the target has parsed: a bad target is a usage error, a failure here gives
    // kExitFile.
    handOver = HandOver::Open(*target, SpoolPathFor(where), error);
    if (!handOver) {
        std::fprintf(stderr, "kx9ctl provision: hand-over: %s\n", EscapeControls(error).c_str());
        return kExitFile;
    }
    std::fprintf(stderr, "kx9ctl provision: finished attempts are handed over to %s\n", target->Display().c_str());
    return std::nullopt;
}

void FinishHandOver(HandOver* handOver)
{
    // Drain gets 10 s at most. What still waits is only reported and does not change the exit
    // status.
    if (!handOver || handOver->Drain(std::chrono::seconds(10)))
        return;
    const std::size_t waiting = handOver->Waiting();
    std::fprintf(stderr,
                 "kx9ctl provision: %zu attempt%s wait%s in the spool %s for the hand-over to %s (%s); they go at the "
                 "next start\n",
                 waiting, waiting == 1 ? "" : "s", waiting == 1 ? "s" : "", handOver->SpoolPath().c_str(),
                 handOver->Target().Display().c_str(), EscapeControls(handOver->LastProblem()).c_str());
}

// The stages of a unit, in order, and how a unit ended. The engine works with the enums; the
// texts are what records store and what a port's state and the progress lines show.
#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

enum class UnitStage { Query, Lookup, Check, Write, Restart, Verify, Record };

// The stored texts; a failure names the stage it happened in ("record": the record could not be
// stored).
inline constexpr const char* kStageQuery = "query";
inline constexpr const char* kStageLookup = "lookup";
inline constexpr const char* kStageCheck = "check";
inline constexpr const char* kStageWrite = "write";
inline constexpr const char* kStageRestart = "restart";
inline constexpr const char* kStageVerify = "verify";
inline constexpr const char* kStageRecord = "record";

constexpr std::string_view StageText(UnitStage stage)
{
    constexpr std::array<const char*, 7> kTexts = {kStageQuery,   kStageLookup, kStageCheck, kStageWrite,
                                                   kStageRestart, kStageVerify, kStageRecord};
    return kTexts[std::size_t(stage)];
}
// No stage: the empty text.
inline std::string StageText(std::optional<UnitStage> stage) { return stage ? std::string(StageText(*stage)) : ""; }

enum class UnitResult { Done, Failed, Interrupted, Skipped };

// "done", "failed", "interrupted", "skipped".
std::string_view ResultText(UnitResult result);
// The result a stored text names; nullopt for any other text.
std::optional<UnitResult> ResultOf(std::string_view text);

#include "provision/unit_stage.h"

namespace {

constexpr std::array<std::string_view, 4> kResultTexts = {"done", "failed", "interrupted", "skipped"};

}  // namespace

std::string_view ResultText(UnitResult result) { return kResultTexts[std::size_t(result)]; }

std::optional<UnitResult> ResultOf(std::string_view text)
{
    for (std::size_t i = 0; i < kResultTexts.size(); ++i)
        if (kResultTexts[i] == text)
            return UnitResult(i);
    return std::nullopt;
}

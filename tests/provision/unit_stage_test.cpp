// The texts records keep of a unit's stage and result: what earlier records hold reads back as
// the same stage and result.
#include "provision/unit_stage.h"

#include <gtest/gtest.h>

namespace {

TEST(UnitStage, StagesAndResultsKeepTheirStoredTexts)
{
    const std::pair<UnitStage, const char*> stages[] = {
        {UnitStage::Query, "query"},   {UnitStage::Lookup, "lookup"},   {UnitStage::Check, "check"},
        {UnitStage::Write, "write"},   {UnitStage::Restart, "restart"}, {UnitStage::Verify, "verify"},
        {UnitStage::Record, "record"},
    };
    for (const auto& [stage, text] : stages)
        EXPECT_EQ(StageText(stage), text);
    EXPECT_EQ(StageText(std::optional<UnitStage>()), "");

    const std::pair<UnitResult, const char*> results[] = {
        {UnitResult::Done, "done"},
        {UnitResult::Failed, "failed"},
        {UnitResult::Interrupted, "interrupted"},
        {UnitResult::Skipped, "skipped"},
    };
    for (const auto& [result, text] : results) {
        EXPECT_EQ(ResultText(result), text);
        EXPECT_EQ(ResultOf(text), result);
    }
    for (const char* other : {"", "Done", "verified", "done "})
        EXPECT_EQ(ResultOf(other), std::nullopt) << other;
}

}  // namespace

// What the device's answers mean at the bench: signal, position and voltage, and the run that asks
// every fact in turn.
#include "link/device_facts.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeviceFacts, SignalAsCsqDbmBarsAndColour)
{
    const Rgb grey{150, 150, 150}, red{200, 30, 30}, orange{230, 120, 0}, amber{190, 160, 0}, green{0, 150, 60};
    const struct {
        const char* answer;
        std::optional<int> csq, dbm;
        int bars;
        Rgb colour;
    } cases[] = {
        {"23,0", 23, -67, 4, green},  {" 23 , 99 ", 23, -67, 4, green},
        {"0,0", 0, -113, 0, red},  // the weakest measurable signal: no bar
        {"1", 1, -111, 1, red},       {"9,0", 9, -95, 1, red},
        {"10,0", 10, -93, 2, orange}, {"14,0", 14, -85, 2, orange},
        {"15,0", 15, -83, 3, amber},  {"19,0", 19, -75, 3, amber},
        {"20,0", 20, -73, 4, green},  {"25,0", 25, -63, 5, green},
        {"31,0", 31, -51, 5, green},  {"99,99", 99, std::nullopt, 0, grey},  // not known
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::optional<int> csq = CsqOf(c.answer);
        ASSERT_EQ(csq, c.csq);
        EXPECT_EQ(CsqToDbm(*csq), c.dbm);
        EXPECT_EQ(SignalBars(*csq), c.bars);
        EXPECT_EQ(SignalColour(*csq), c.colour);
    }
    // No CSQ at all: not a number, out of range, trailing junk.
    for (const char* answer : {"", "x", "32,0", "-1,0", "98", "100", "23x", "23;0"}) {
        SCOPED_TRACE(answer);
        EXPECT_EQ(CsqOf(answer), std::nullopt);
    }
}

TEST(DeviceFacts, PositionIsLongitudeThenLatitudeUnlessOnlyTheOtherOrderFits)
{
    const struct {
        const char* answer;
        std::optional<CellPosition> position;
    } cases[] = {
        {"121.473701,31.230416", CellPosition{31.230416, 121.473701}},
        {" 121.47 , 31.23 ", CellPosition{31.23, 121.47}},
        {"-0.1278,51.5074", CellPosition{51.5074, -0.1278}},  // west of Greenwich
        {"31.23,121.47", CellPosition{31.23, 121.47}},        // only latitude first makes sense
        {"+2.35,+48.85", CellPosition{48.85, 2.35}},
        {"0,0", std::nullopt},  // no fix
        {"121.47", std::nullopt},
        {"121.47,31.23,5", std::nullopt},
        {"200,31", std::nullopt},
        {"121.47,95", std::nullopt},
        {"lat,lng", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        EXPECT_EQ(ParseCellPosition(c.answer), c.position);
    }
}

TEST(DeviceFacts, VoltageInVolts)
{
    const struct {
        const char* answer;
        std::optional<double> volts;
    } cases[] = {
        {"4012mV", 4.012}, {"4012 MV", 4.012}, {"4.01V", 4.01},    {"4.01 v", 4.01},         {"4012", 4.012},
        {"3.9", 3.9},      {"12", 12.0},       {"", std::nullopt}, {"4012mA", std::nullopt}, {"-1V", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        const std::optional<double> volts = ParseVolts(c.answer);
        ASSERT_EQ(volts.has_value(), c.volts.has_value());
        if (volts) {
            EXPECT_DOUBLE_EQ(*volts, *c.volts);
        }
    }
}

TEST(FactRun, AsksEachFactInTurnAndSettlesItByItsOwnAnswer)
{
    using S = FactRun::State;
    FactRun run;
    EXPECT_FALSE(run.Running());
    run.Start();
    ASSERT_EQ(run.Current(), DeviceQuery::Imei);
    EXPECT_EQ(run.FactOf(DeviceQuery::Imei).state, S::Asking);

    // The echo of the command and a signal line sent unasked answer nothing.
    EXPECT_FALSE(run.OnReply("rrpc,getimei\r\n"));
    EXPECT_FALSE(run.OnReply("+CSQ: 23,0\r\n"));
    EXPECT_EQ(run.Current(), DeviceQuery::Imei);
    // The answer may come after other lines of the same package.
    EXPECT_TRUE(run.OnReply("+CSQ: 23,0\r\n+IMEI: 861234567890123\r\nOK\r\n"));
    EXPECT_EQ(run.FactOf(DeviceQuery::Imei).state, S::Answered);
    EXPECT_EQ(run.FactOf(DeviceQuery::Imei).value, "861234567890123");
    ASSERT_EQ(run.Current(), DeviceQuery::Csq);

    EXPECT_TRUE(run.OnReply("+CSQ: 17,0\r\n"));
    EXPECT_EQ(run.FactOf(DeviceQuery::Csq).value, "17,0");
    ASSERT_EQ(run.Current(), DeviceQuery::Ver);
    // The device's document, pretty-printed, holds "param_ver" and "project" members: no answer.
    EXPECT_FALSE(run.OnReply("{\r\n  \"fota\": 0,\r\n  \"param_ver\": \"1\",\r\n  \"project\": \"x\"\r\n}\r\n"));
    run.OnSilence();
    EXPECT_EQ(run.FactOf(DeviceQuery::Ver).state, S::NoAnswer);
    ASSERT_EQ(run.Current(), DeviceQuery::Iccid);
    // A late answer to the fact before does not settle this one; a refusal does.
    EXPECT_FALSE(run.OnReply("+VER: KX9-LA V1.2.7\r\n"));
    EXPECT_TRUE(run.OnReply("ERROR\r\n"));
    EXPECT_EQ(run.FactOf(DeviceQuery::Iccid).state, S::Refused);
    EXPECT_EQ(run.Current(), DeviceQuery::Project);
    // An answer with a control character in it is no answer (a line of printable text only).
    EXPECT_FALSE(run.OnReply(std::string("+PROJECT: A\x1b[2J\r\n")));

    run.Abort();
    EXPECT_FALSE(run.Running());
    EXPECT_EQ(run.Current(), std::nullopt);
    for (DeviceQuery q : {DeviceQuery::Project, DeviceQuery::Location, DeviceQuery::Vbatt})
        EXPECT_EQ(run.FactOf(q).state, S::NotAsked);
    EXPECT_EQ(run.FactOf(DeviceQuery::Imei).state, S::Answered);  // what was settled stays

    // A new run starts clean, and ends after the seventh fact.
    run.Start();
    EXPECT_EQ(run.FactOf(DeviceQuery::Imei).value, "");
    for (std::size_t i = 0; i < FactRun::kCount; ++i)
        run.OnSilence();
    EXPECT_FALSE(run.Running());
    EXPECT_FALSE(run.OnReply("+VBATT: 4012mV\r\n"));
    EXPECT_EQ(run.FactOf(DeviceQuery::Vbatt).state, S::NoAnswer);
}

}  // namespace

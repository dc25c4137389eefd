// The simulated device's factory document is what the tool itself would write.
#include "document/document.h"
#include "document/fields.h"
#include "sim/device_core.h"

#include <gtest/gtest.h>

// Reads the simulator's built-in document into a Configuration and composes it again; the result
// must equal the write prefix plus the same bytes, so one changed byte fails. Spot checks then pin
// single fields, non-ASCII bytes included.
TEST(FactoryDocument, ReadsBackAndComposesToTheSameBytes)
{
    const std::string& factory = kx9sim::BuiltInFactoryDocument();
    Configuration config;
    ASSERT_NO_THROW(ReadConfigDocument(factory, config));
    EXPECT_EQ(ComposeWriteConfigCommand(config), std::string(kWriteCommandPrefix) + factory);
    EXPECT_TRUE(CheckConfiguration(config).empty());

    EXPECT_EQ(config.ComPar[0].Enable, 1);
    EXPECT_EQ(config.ComPar[0].Port, "115200");
    EXPECT_EQ(config.NetPar[1].Mqtt.Psw, "Kx9#2024");
    EXPECT_EQ(config.AutoTask[0].CmdCount, 3);
    EXPECT_EQ(config.DataFlow[0].Up, "KX9\xC9\xCF\xB1\xA8:$DATA");
}

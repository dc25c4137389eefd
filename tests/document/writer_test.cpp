/*
 * Checks the text of the write command against literal JSON-like fragments. Most tests start from
 * the start-up model, change a few members, compose the command and search it for the part they
 * concern, so that unrelated members do not matter; the start-up model itself must match a
 * complete example. Channel cases go into the third place of the "conf" array, which also shows
 * that the places around it are kept.
 */
#include "document/document.h"
#include "models.h"

#include <gtest/gtest.h>

namespace {

// The "conf" array of a command whose only enabled channel is channel 3.
std::string ConfWithChannel3(const std::string& entry)
{
    // Two empty places before the entry and four after it make seven channels. The "preset" key
    // closes the fragment, so a missing or extra place makes the search fail.
    return R"("conf":[[],[],)" + entry + R"(,[],[],[],[]],"preset")";
}

std::string ComposeWithChannel3(const NETPAR& ch)
{
    Configuration c = StartupModel();
    c.NetPar[2] = ch;
    return ComposeWriteConfigCommand(c);
}

TEST(Writer, StartupModelGivesTheFirstExample) { EXPECT_EQ(ComposeWriteConfigCommand(StartupModel()), kFirstExample); }

// The form without an argument reads the global Model. It is reset at the end so that later tests
// in the same process do not see the start-up values; EXPECT, unlike ASSERT, lets the reset run
// after a mismatch.
TEST(Writer, GlobalModelFormWritesTheProcessModel)
{
    Model = StartupModel();
    EXPECT_EQ(ComposeWriteConfigCommand(), kFirstExample);
    Model = Configuration{};
}

// Holds the channel by value, so the builder can go on changing its own copy after adding a case.
struct KindCase {
    const char* name;
    NETPAR channel;
    const char* entry;
};

// Only the switch and the kind are set; the caller fills the record that belongs to the kind.
NETPAR Channel(Byte type)
{
    NETPAR ch;
    ch.Enable = 1;
    ch.Type = type;
    return ch;
}

// Changes to ch carry over to the next case until ch or its record is assigned again. The "udp"
// and "TCP" cases therefore still have SSL set to 1, which is what makes their missing member
// worth checking.
std::vector<KindCase> KindCases()
{
    std::vector<KindCase> cases;
    NETPAR ch = Channel(0);
    ch.Socket = StartupSocket();
    cases.push_back({"socket", ch, R"(["tcp","0","0","","",1,"","","",""])"});
    ch.Socket.SSL = 1;
    cases.push_back({"socket ssl", ch, R"(["tcp","0","0","","",1,"","","","ssl"])"});
    ch.Socket.Prot = "udp";  // no ssl member whatever SSL holds: 9 members
    cases.push_back({"socket udp", ch, R"(["udp","0","0","","",1,"","",""])"});
    ch.Socket.Prot = "TCP";  // only exactly "tcp" has the member
    cases.push_back({"socket TCP", ch, R"(["TCP","0","0","","",1,"","",""])"});

    ch = Channel(1);
    ch.Mqtt = StartupMqtt();
    cases.push_back({"mqtt", ch, R"(["mqtt","300","1800","","","","",0,"","",0,0,1,"","","tcp",""])"});
    ch.Mqtt.AddIMEI = 1;
    // Com is stored from 0 and written from 1, so 1 becomes 2. AddIMEI set to 1 is written as the
    // quoted "1", and otherwise as empty text.
    ch.Mqtt.Com = 1;
    cases.push_back({"mqtt imei", ch, R"(["mqtt","300","1800","","","","",0,"","",0,0,2,"","1","tcp",""])"});

    ch = Channel(2);
    ch.Http = StartupHttp();
    cases.push_back({"http", ch, R"(["http",1,"get","","30",0,1,"","",0,0,0])"});
    ch.Http.Type = 2;
    ch.Http.FilterBody = 1;
    cases.push_back({"http stream", ch, R"(["http",1,"get","","30",0,3,"","",0,0,1])"});

    ch = Channel(3);
    ch.Ali = StartupAli(0);
    cases.push_back({"ali auto", ch, R"(["aliyun","auto","300","1800","cn-shanghai","","","","basic",0,0,1,"",""])"});
    ch.Ali = StartupAli(1);
    // The otok kind has no place for AccessID, so this text must not show up; the auto and omok
    // entries have 14 members.
    ch.Ali.AccessID = "left out";  // 13 members
    cases.push_back({"ali otok", ch, R"(["aliyun","otok","300","1800","cn-shanghai","","","basic",0,0,1,"",""])"});
    ch.Ali = StartupAli(2);
    ch.Ali.Ver = 1;
    cases.push_back(
        {"ali omok plus", ch, R"(["aliyun","omok","300","1800","cn-shanghai","","","","plus",0,0,1,"",""])"});

    ch = Channel(4);
    ch.OneNet = StartupOneNet(0);
    cases.push_back({"onenet dtu", ch, R"(["onenet","DTU","","300","","1811","","","",1])"});
    ch.OneNet = StartupOneNet(1);
    cases.push_back({"onenet mqtt", ch, R"(["onenet","MQTT","300","","","1811","","",1,0,0,0,1])"});
    // The written number comes from a table and is not the index plus one: index 2 gives 4.
    ch.OneNet.Mqtt.Dataform = 2;
    cases.push_back({"onenet mqtt format 4", ch, R"(["onenet","MQTT","300","","","1811","","",4,0,0,0,1])"});
    ch.OneNet = StartupOneNet(2);
    cases.push_back({"onenet modbus", ch, R"(["onenet","MODBUS","300","","",1])"});
    return cases;
}

TEST(Writer, EveryKindEntry)
{
    for (const KindCase& k : KindCases()) {
        SCOPED_TRACE(k.name);
        EXPECT_NE(ComposeWithChannel3(k.channel).find(ConfWithChannel3(k.entry)), std::string::npos)
            << ComposeWithChannel3(k.channel);
    }
}

// The filled Mqtt record must not leak out in either case. The entry becomes [] instead of
// vanishing, since a channel is known only by its position in the array.
TEST(Writer, DisabledOrKindlessChannelIsEmptyButKeepsItsPlace)
{
    NETPAR ch = Channel(1);
    ch.Mqtt = StartupMqtt();
    ch.Enable = 0;
    EXPECT_NE(ComposeWithChannel3(ch).find(ConfWithChannel3("[]")), std::string::npos);
    ch.Enable = 1;
    ch.Type = 255;
    EXPECT_NE(ComposeWithChannel3(ch).find(ConfWithChannel3("[]")), std::string::npos);
}

// An index past its table is written as the empty quoted text, never read outside the table.
TEST(Writer, IndexPastItsTableIsTheEmptyText)
{
    NETPAR ch = Channel(3);
    // With no registration kind the entry keeps both credential places, 14 members in all, as only
    // otok leaves one out.
    ch.Ali = StartupAli(255);
    ch.Ali.Ver = 255;
    EXPECT_NE(ComposeWithChannel3(ch).find(R"(["aliyun","","300","1800","cn-shanghai","","","","",0,0,1,"",""])"),
              std::string::npos);
    ch = Channel(4);
    ch.OneNet = StartupOneNet(255);
    // The protocol decides which members follow, so without one the entry ends after its empty
    // name.
    EXPECT_NE(ComposeWithChannel3(ch).find(ConfWithChannel3(R"(["onenet",""])")), std::string::npos);
    ch.OneNet.Prot = 1;
    // The empty text is quoted here, although a valid format is written as a bare number.
    ch.OneNet.Mqtt.Dataform = 255;
    EXPECT_NE(ComposeWithChannel3(ch).find(R"(["onenet","MQTT","300","","","1811","","","",0,0,0,1])"),
              std::string::npos);
}

TEST(Writer, NumbersAreWrittenAsStored)
{
    Configuration c = StartupModel();
    c.BasicPar.Mode = 255;
    c.ComPar[1] = {.Enable = 1, .Check = 0, .Stop = 1, .Port = "115200", .Data = "", .Com485D = "pio3"};
    NETPAR ch = Channel(2);
    ch.Http = StartupHttp();
    // The sum is made wider than a byte; in a byte, 255 plus one would wrap to 0.
    ch.Http.Com = 255;  // one is added: 256
    c.NetPar[0] = ch;
    const std::string text = ComposeWriteConfigCommand(c);
    EXPECT_NE(text.find(R"("passon":255,)"), std::string::npos);
    EXPECT_NE(text.find(R"("uconf":[[1,"9600",8,2,0,""],[2,"115200",,0,2,"pio3"]])"), std::string::npos);
    EXPECT_NE(text.find(R"(["http",256,"get")"), std::string::npos);
}

// Off switches hide stored text: with RegEnable at 0 the text "kept" gives way to a bare 0, and
// the disabled third template leaves an empty string in its place. For tasks the count decides,
// not the content: the first writes its wait and two empty commands, the second drops "not
// written" because its count is 1.
TEST(Writer, RegistrationTasksAndTemplates)
{
    Configuration c = StartupModel();
    c.BasicPar.RegEnable = 0;
    c.BasicPar.Reg = "kept";
    c.AutoTask[0].Enable = 1;
    c.AutoTask[0].CmdCount = 2;  // empty wait and two empty commands
    c.AutoTask[1].Enable = 1;
    c.AutoTask[1].Delay = "500";
    c.AutoTask[1].CmdCount = 1;
    c.AutoTask[1].Cmds = {"01 03", "not written"};
    c.DataFlow[1] = {.Enable = 1, .Up = "a\"b\r\nc", .Down = "d"};
    c.DataFlow[2] = {.Enable = 0, .Up = "hidden", .Down = "hidden"};
    const std::string text = ComposeWriteConfigCommand(c);
    EXPECT_NE(text.find(R"("reg":0,"convert")"), std::string::npos);
    EXPECT_NE(text.find(R"("cmds":[["","",""],["500","01 03"]],"pins")"), std::string::npos);
    // Texts go in unchanged: a quote stays unescaped, line breaks stay.
    EXPECT_NE(text.find("\"upprot\":[\"\",\"a\"b\r\nc\",\"\",\"\",\"\",\"\",\"\"],\"dwprot\":[\"\",\"d\",\"\","),
              std::string::npos);
    EXPECT_TRUE(text.ends_with("}"));
}

// A count of 200 must be cut to kMaxTaskCmds, or the writer would run past the array.
TEST(Writer, CommandCountPastTheSlotsWritesEverySlotOnce)
{
    Configuration c = StartupModel();
    c.AutoTask[0].Enable = 1;
    c.AutoTask[0].CmdCount = 200;
    for (int i = 0; i < kMaxTaskCmds; ++i)
        c.AutoTask[0].Cmds[i] = "c";
    const std::string text = ComposeWriteConfigCommand(c);
    const auto from = text.find("\"cmds\":[[");
    // Marks the end of the first task, with the second one empty. The wait comes before the
    // commands, so N commands give N commas. The assertion on this position comes first because
    // npos would make the counted range invalid.
    const auto to = text.find("],[]],\"pins\"");
    ASSERT_NE(to, std::string::npos);
    EXPECT_EQ(std::count(text.begin() + from, text.begin() + to, ','), kMaxTaskCmds);
}

}  // namespace

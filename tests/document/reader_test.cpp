/*
 * Builds configuration documents by replacing pieces of kFirstExample, or by composing one from
 * RichModel(), reads them into a Configuration and compares the result with the expected fields.
 * WithConf and WithChannel supply the channel list, and Read returns the model that the document
 * leaves behind. Many tests start from a model with old values, so they show what an entry leaves
 * alone as well as what it writes. The later tests turn to conversion and failure: a ReadError
 * must come with a model equal to the one passed in.
 */
#include "document/document.h"
#include "models.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The first example with other channel entries.
std::string WithConf(const std::array<std::string, 7>& entries)
{
    // Entries go in verbatim, so they must already be written as document text with brackets and
    // quotes. An empty string stands for an empty entry: with only entries[1] set, the list
    // becomes [[],entry,[],[],[],[],[]].
    std::string conf = "\"conf\":[";
    for (int i = 0; i < 7; ++i)
        conf += (i ? "," : "") + (entries[i].empty() ? std::string("[]") : entries[i]);
    // Replaced throws when the empty channel list is not in kFirstExample, so a changed example
    // stops the test instead of letting it run on unaltered text.
    return Replaced(kFirstExample, R"("conf":[[],[],[],[],[],[],[]])", conf + "]");
}

std::string WithChannel(int index, const std::string& entry)
{
    // The other six stay empty and so read as disabled channels. The index must be 0 to 6, because
    // operator[] does not check it.
    std::array<std::string, 7> entries;
    entries[index] = entry;
    return WithConf(entries);
}

Configuration Read(const std::string& text, Configuration c = {})
{
    // c is a copy, so a caller's "before" model can serve several reads and still be compared
    // afterwards. A ReadError is not caught here and fails the calling test.
    ReadConfigDocument(text, c);
    return c;
}

TEST(Reader, FirstExampleWithOrWithoutCommandWord)
{
    Configuration expected = StartupModel();
    expected.NetPar[0].Socket = {};  // a disabled channel's members are not carried
    EXPECT_EQ(Read(kFirstExample), expected);
    EXPECT_EQ(Read(kFirstExample.substr(kWriteCommandPrefix.size())), expected);
}

TEST(Reader, GlobalFormFillsTheProcessModel)
{
    // The one-argument form writes to process-wide state. Model is emptied first so that old
    // values cannot satisfy the checks, and again at the end so that later tests in the same
    // process do not inherit the document.
    Model = Configuration{};
    ReadConfigDocument(kFirstExample);
    EXPECT_EQ(BasicPar.ComTimeout, "80");
    EXPECT_EQ(ComPar[0].Port, "9600");
    Model = Configuration{};
}

TEST(Reader, RegistrationForms)
{
    // The form of the member decides: the bare number 0 switches registration off and keeps the
    // old text, while a quoted text switches it on and replaces the old one, even when it is
    // empty.
    Configuration before;
    before.BasicPar.Reg = "old";
    before.BasicPar.RegEnable = 1;
    struct Case {
        const char* member;
        Byte enable;
        const char* reg;
    } cases[] = {{R"("reg":0)", 0, "old"}, {R"("reg":"")", 1, ""}, {R"("reg":"abc")", 1, "abc"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.member);
        const Configuration c = Read(Replaced(kFirstExample, R"("reg":"")", k.member), before);
        EXPECT_EQ(c.BasicPar.RegEnable, k.enable);
        EXPECT_EQ(c.BasicPar.Reg, k.reg);
    }
}

TEST(Reader, PortEntries)
{
    // Port 1 gets an empty entry over existing values, and port 2 a full entry over defaults. In
    // the second, the unquoted 8 is stored as the text "8" and the stop value 2 as 1. That is not
    // a plain minus one, since the 0 in the first example is stored as 0.
    Configuration before;
    before.ComPar[0] = {.Enable = 1, .Check = 1, .Stop = 1, .Port = "4800", .Data = "7", .Com485D = "x"};
    const Configuration c = Read(
        Replaced(kFirstExample, R"("uconf":[[1,"9600",8,2,0,""],[]])", R"("uconf":[[],[2,"115200",8,0,2,"pio3"]])"),
        before);
    // An empty entry clears Enable and must keep the other settings, so the expectation is the old
    // port with that one field changed.
    COMPAR port0 = before.ComPar[0];
    port0.Enable = 0;
    EXPECT_EQ(c.ComPar[0], port0);
    EXPECT_EQ(c.ComPar[1],
              (COMPAR{.Enable = 1, .Check = 0, .Stop = 1, .Port = "115200", .Data = "8", .Com485D = "pio3"}));
}

TEST(Reader, TaskLists)
{
    // Task 2 starts with a wait, two counted commands and a third text in a slot past CmdCount, so
    // that its empty list has old content to preserve.
    Configuration before;
    before.AutoTask[1] = Task("9", {"a", "b"});
    before.AutoTask[1].Cmds[2] = "c";
    // The outer closing bracket is absent here and in the text being replaced; the one already in
    // the document closes the list.
    std::string cmds = R"("cmds":[["100"],[])";
    Configuration c = Read(Replaced(kFirstExample, R"("cmds":[[],[])", cmds), before);
    EXPECT_EQ(c.AutoTask[0].Enable, 1);
    EXPECT_EQ(c.AutoTask[0].Delay, "100");
    EXPECT_EQ(c.AutoTask[0].CmdCount, 0);
    AUTOTASK disabled = before.AutoTask[1];
    disabled.Enable = 0;
    EXPECT_EQ(c.AutoTask[1], disabled);  // only Enable changes

    // Thirty commands: the wait and the first 24 are read, the rest passed over.
    cmds = R"("cmds":[["7")";
    // Produces "7","c1" up to "c30". The wait comes first and takes no command slot, so the last
    // command kept is c24, in Cmds[23].
    for (int i = 1; i <= 30; ++i)
        cmds += ",\"c" + std::to_string(i) + "\"";
    cmds += R"(],["5","x"])";
    std::string text = Replaced(kFirstExample, R"("cmds":[[],[])", cmds);
    // The second task and this template come after the overlong list, so they read correctly only
    // if the six surplus commands are skipped up to the list's own end.
    text = Replaced(text, R"("upprot":["",)", R"("upprot":["up1",)");
    c = Read(text);
    EXPECT_EQ(c.AutoTask[0].CmdCount, 24);
    EXPECT_EQ(c.AutoTask[0].Cmds[23], "c24");
    EXPECT_EQ(c.AutoTask[1].Delay, "5");
    EXPECT_EQ(c.AutoTask[1].CmdCount, 1);
    EXPECT_EQ(c.AutoTask[1].Cmds[0], "x");
    EXPECT_EQ(c.DataFlow[0].Up, "up1");
}

TEST(Reader, TemplatesSetEnableFromTheirTexts)
{
    // Template 2 has only an up text and template 3 only a down text; either is enough to set
    // Enable. The down text holds a real carriage return and line feed inside its quotes, which
    // must arrive unchanged.
    const std::string text = Replaced(Replaced(kFirstExample, R"("upprot":["","","",)", R"("upprot":["","u2","",)"),
                                      R"("dwprot":["","","",)", "\"dwprot\":[\"\",\"\",\"d\r\n3\",");
    Configuration before;
    before.DataFlow[0] = {.Enable = 1, .Up = "x", .Down = "y"};
    const Configuration c = Read(text, before);
    // Unlike an empty port or channel entry, two empty texts do overwrite: the old "x" and "y" are
    // gone and Enable drops to 0.
    EXPECT_EQ(c.DataFlow[0], (DATAFLOW{0, "", ""}));
    EXPECT_EQ(c.DataFlow[1], (DATAFLOW{1, "u2", ""}));
    EXPECT_EQ(c.DataFlow[2], (DATAFLOW{1, "", "d\r\n3"}));
}

TEST(Reader, SocketEntriesInAnyPosition)
{
    const std::string tcp = R"(["tcp","hb","60","host","5000",1,"","","30","ssl"])";
    // Ports count from one in the document and from zero in Com, so the 1 after "5000" becomes 0.
    // The closing "ssl" becomes SSL 1.
    SOCKET expected{.SSL = 1,
                    .Com = 0,
                    .Prot = "tcp",
                    .Hart = "hb",
                    .HartStep = "60",
                    .Addr = "host",
                    .Port = "5000",
                    .UpInterval = "",
                    .DownInterval = "",
                    .TaskInterval = "30"};
    EXPECT_EQ(Read(WithChannel(2, tcp)).NetPar[2].Socket, expected);
    // The same entry now stands last, behind a longer one of another kind, so its position must
    // follow from the entries before it and not from a fixed offset.
    std::array<std::string, 7> entries;
    entries[5] = R"(["mqtt","1","2","","","","",0,"","",0,0,1,"","","tcp",""])";
    entries[6] = tcp;
    const Configuration c = Read(WithConf(entries));
    EXPECT_EQ(c.NetPar[6].Socket, expected);
    EXPECT_EQ(c.NetPar[6].Enable, 1);
    EXPECT_EQ(c.NetPar[5].Mqtt.TaskStep, "2");

    expected.SSL = 0;
    EXPECT_EQ(Read(WithChannel(2, Replaced(tcp, "\"ssl\"", "\"\""))).NetPar[2].Socket, expected);

    // This udp entry ends after "30", with no SSL member. The 7 is neither of the values that
    // member produced above, so finding it again shows that the field was not written.
    Configuration before;
    before.NetPar[2].Socket.SSL = 7;
    const SOCKET udp = Read(WithChannel(2, R"(["udp","hb","60","host","5000",2,"","","30"])"), before).NetPar[2].Socket;
    EXPECT_EQ(udp.Prot, "udp");
    EXPECT_EQ(udp.Com, 1);
    EXPECT_EQ(udp.TaskInterval, "30");
    EXPECT_EQ(udp.SSL, 7);
}

TEST(Reader, EmptyOrUnknownEntryChangesOnlyEnable)
{
    // Channels 2 and 3 start alike except for Enable, which is set opposite to the expected result
    // so that the change shows in both. Channel 2 gets an empty entry. Channel 3 gets "TCP", which
    // in capitals is no known kind: it is enabled, but Type stays 3 and no socket values are
    // stored.
    Configuration before;
    before.NetPar[1].Enable = 1;
    before.NetPar[1].Type = 3;
    before.NetPar[1].Ali.ProductKey = "pk";
    before.NetPar[2] = before.NetPar[1];
    before.NetPar[2].Enable = 0;
    std::array<std::string, 7> entries;
    entries[2] = R"(["TCP","hb","60","host","5000",1,"","","30","ssl"])";
    entries[3] = R"(["http",2,"post","u","30",1,3,"","",1,0,1])";
    const Configuration c = Read(WithConf(entries), before);
    NETPAR expected = before.NetPar[1];
    expected.Enable = 0;
    EXPECT_EQ(c.NetPar[1], expected);
    expected.Enable = 1;
    EXPECT_EQ(c.NetPar[2], expected);
    EXPECT_EQ(c.NetPar[3].Http.Method, "post");  // the entries after it read normally
}

TEST(Reader, AlibabaRegistrationAndEdition)
{
    // An "otok" entry has one text fewer: after "pk" comes the secret directly. AccessID must
    // therefore keep "old", and the secret must not slip into it.
    Configuration before;
    before.NetPar[0].Ali.AccessID = "old";
    const auto read = [&](const std::string& entry) { return Read(WithChannel(0, entry), before).NetPar[0]; };
    NETPAR ch = read(R"(["aliyun","otok","300","1800","cn","pk","secret","plus",1,2,2,"g","s"])");
    EXPECT_EQ(ch.Type, 3);
    EXPECT_EQ(ch.Ali, (ALI{.RegType = 1,
                           .Ver = 1,
                           .KeepFlag = 1,
                           .QOS = 2,
                           .Com = 1,
                           .Active = "300",
                           .TaskStep = "1800",
                           .AddrCODE = "cn",
                           .ProductKey = "pk",
                           .AccessID = "old",
                           .AccessSecr = "secret",
                           .GetThem = "g",
                           .SendThem = "s"}));
    // These two registration forms carry both texts, ID first, so the members behind them sit one
    // place later than with "otok".
    for (const char* reg : {"auto", "omok"}) {
        ch = read(std::string(R"(["aliyun",")") + reg +
                  R"(","300","1800","cn","pk","id","secret","basic",0,0,1,"",""])");
        EXPECT_EQ(ch.Ali.AccessID, "id");
        EXPECT_EQ(ch.Ali.AccessSecr, "secret");
        EXPECT_EQ(ch.Ali.Ver, 0);
    }
}

TEST(Reader, OneNetDataFormats)
{
    // Stored formats are list positions, not the document's numbers: 1, 3 and 4 become 0, 1 and 2.
    // The 2 has no position and leaves the field alone, which the starting value 7 makes visible.
    Configuration before;
    before.NetPar[0].OneNet.Mqtt.Dataform = 7;
    struct Case {
        const char* form;
        Byte stored;
    } cases[] = {{"1", 0}, {"3", 1}, {"4", 2}, {"2", 7}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.form);
        const std::string entry =
            std::string(R"(["onenet","MQTT","300","60","a","1811","sn","id",)") + k.form + ",1,2,1,2]";
        const OneNET o = Read(WithChannel(0, entry), before).NetPar[0].OneNet;
        EXPECT_EQ(o.Prot, 1);
        EXPECT_EQ(o.Mqtt.Dataform, k.stored);
        EXPECT_EQ(o.Mqtt.Com, 1);
        EXPECT_EQ(o.Mqtt.ID, "id");
    }
    const OneNET m = Read(WithChannel(0, R"(["onenet","MODBUS","300","key","id",2])")).NetPar[0].OneNet;
    EXPECT_EQ(m.Modbus, (OneNET::MODBUS{.Com = 1, .Alive = "300", .APIKey = "key", .ID = "id"}));
}

TEST(Reader, HttpNumbersMinusOneAndOtherKindsKept)
{
    // Port 0 becomes -1 and is stored in a byte as 255. Of the pair 1,3 the first is kept as it is
    // and the second is stored as 2. The channel changes from Type 1 to 2, yet its MQTT members
    // stay.
    Configuration before;
    before.NetPar[0].Enable = 1;
    before.NetPar[0].Type = 1;
    before.NetPar[0].Mqtt.Addr = "broker";
    const NETPAR ch = Read(WithChannel(0, R"(["http",0,"post","u","30",1,3,"b","h",1,1,0])"), before).NetPar[0];
    EXPECT_EQ(ch.Type, 2);
    EXPECT_EQ(ch.Http, (HTTP{.Com = 255,
                             .RqType = 1,
                             .Type = 2,
                             .Method = "post",
                             .Url = "u",
                             .Timeout = "30",
                             .Basic = "b",
                             .Head = "h",
                             .FilterCode = 1,
                             .FilterHead = 1,
                             .FilterBody = 0}));
    EXPECT_EQ(ch.Mqtt.Addr, "broker");
}

TEST(Reader, IntegerConversion)
{
    // Leading spaces, one sign and the hexadecimal prefixes $, x and 0x are accepted, so $1f gives
    // 1*16+15 = 31. Trailing characters, a prefix without digits and a sign before $ are refused.
    // Values beyond 32 signed bits fail too: 0x80000000 does not wrap to a negative number.
    struct Case {
        const char* text;
        bool ok;
        std::int32_t value;
    } cases[] = {
        {"0", true, 0},
        {"  42", true, 42},
        {"+7", true, 7},
        {"-1", true, -1},
        {"007", true, 7},
        {"$1f", true, 31},
        {"x1", true, 1},
        {"X10", true, 16},
        {"0x7FFFFFFF", true, 2147483647},
        {"0XaB", true, 171},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, -2147483647 - 1},
        {"2147483648", false, 0},
        {"0x80000000", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"1 ", false, 0},
        {"1x", false, 0},
        {"-$1", false, 0},
        {"0x", false, 0},
        {"$", false, 0},
        {"+-1", false, 0},
        {"1.5", false, 0},
        {"\"1\"", false, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.text);
        if (k.ok) {
            EXPECT_EQ(ToInteger(k.text), k.value);
        } else {
            // The exception is caught by hand because its kind, message and value are all checked.
            // ADD_FAILURE does not throw, so it is reached only when the conversion returned.
            try {
                ToInteger(k.text);
                ADD_FAILURE() << "converted";
            } catch (const ReadError& e) {
                EXPECT_EQ(e.kind(), ReadError::Kind::BadInteger);
                EXPECT_EQ(e.what(), "'" + std::string(k.text) + "' is not a valid integer value");
                EXPECT_EQ(e.value(), k.text);
            }
        }
    }
}

TEST(Reader, NumbersStoreTheirLowEightBits)
{
    // 256 is 0x100, whose low byte is 0, and -1 has all bits set, which gives 255. Neither is an
    // error, as both fit in 32 bits.
    const Configuration c =
        Read(Replaced(Replaced(kFirstExample, R"("passon":1)", R"("passon":256)"), R"("plate":0)", R"("plate":-1)"));
    EXPECT_EQ(c.BasicPar.Mode, 0);
    EXPECT_EQ(c.BasicPar.Imei, 255);
}

// A failed read changes nothing: not the fields before the failure, not the ones after.
TEST(Reader, FailedReadLeavesTheModelAsItWas)
{
    // The old ComTimeout differs from the document's 80, which stands before "passon". A reader
    // that stored values as it went would have overwritten it by the time the bad number turns up.
    Configuration before = StartupModel();
    before.NetPar[4].Mqtt.Addr = "kept";
    before.BasicPar.ComTimeout = "25";
    // A null message stands for the general text about incomplete data. The zero-byte case gives
    // the length 7 explicitly, one zero plus the six characters of "warn" with its quotes, because
    // a string built from the pointer alone would end at the zero.
    struct Case {
        const char* name;
        std::string text;
        ReadError::Kind kind;
        const char* message;
    } cases[] = {
        {"bad number", Replaced(kFirstExample, R"("passon":1)", R"("passon":1x)"), ReadError::Kind::BadInteger,
         "'1x' is not a valid integer value"},
        // Inside the channel entries a number is never quoted: it may be a shifted credential.
        {"bad number late", WithChannel(4, R"(["http",a,"get","","30",0,1,"","",0,0,0])"), ReadError::Kind::BadInteger,
         "网络通道参数 / 通道5 / HTTP绑定串口：不是有效的整数，未读取任何参数！"},
        {"no document", "OK\r\n", ReadError::Kind::Incomplete, nullptr},
        {"empty", "", ReadError::Kind::Incomplete, nullptr},
        {"preset not the constant", Replaced(kFirstExample, R"("number":"")", R"("number":"110")"),
         ReadError::Kind::Incomplete, nullptr},
        {"six channels", Replaced(kFirstExample, "[[],[],[],[],[],[],[]]", "[[],[],[],[],[],[]]"),
         ReadError::Kind::Incomplete, nullptr},
        {"end after a zero byte", Replaced(kFirstExample, R"("warn")", std::string("\0\"warn\"", 7)),
         ReadError::Kind::Incomplete, nullptr},
        {"entry without quotes", WithChannel(1, "[5]"), ReadError::Kind::Incomplete, nullptr},
        {"protocol without members", WithChannel(1, R"(["onenet","DTU"])"), ReadError::Kind::Incomplete, nullptr},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        Configuration c = before;
        try {
            ReadConfigDocument(k.text, c);
            ADD_FAILURE() << "read";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.kind(), k.kind);
            EXPECT_STREQ(e.what(), k.message ? k.message : "配置数据不完整，未读取任何参数！");
        }
        EXPECT_EQ(c, before);
    }
}

// Cut anywhere, a document does not read; the model stays as it was.
TEST(Reader, EveryTruncationFails)
{
    // The rich model puts every channel kind, tasks and templates into the text, so the cuts fall
    // inside each of these. All lengths from 0 to one short of the whole are tried.
    const std::string text = ComposeWriteConfigCommand(RichModel());
    Configuration before;
    before.BasicPar.Ver = "before";
    int failures = 0;
    for (std::size_t n = 0; n < text.size(); ++n) {
        Configuration c = before;
        try {
            ReadConfigDocument(std::string_view(text).substr(0, n), c);
        } catch (const ReadError&) {
            ++failures;
        }
        // Stops at the first changed model, since one report is enough.
        if (c != before) {
            ADD_FAILURE() << "changed at length " << n;
            break;
        }
    }
    // Catches a cut that reads without an error and happens to change nothing, which the
    // comparison in the loop would miss.
    EXPECT_EQ(failures, int(text.size()));
    // The counterpart to the cuts: the whole text does read, and composing the result gives the
    // same text again, so the failures above come from the missing end.
    Configuration c = before;
    ReadConfigDocument(text, c);
    EXPECT_EQ(ComposeWriteConfigCommand(c), text);
}

}  // namespace

#include "document/document.h"
#include "document/fields.h"
#include "models.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

const CarriedField* Find(const std::vector<CarriedField>& fields, const std::string& id)
{
    const auto it = std::find_if(fields.begin(), fields.end(), [&](const CarriedField& f) { return f.id == id; });
    return it == fields.end() ? nullptr : &*it;
}

std::vector<std::string> ProblemLines(const Configuration& c)
{
    std::vector<std::string> lines;
    for (const Problem& p : CheckConfiguration(c))
        lines.push_back(p.Text());
    return lines;
}

TEST(CarriedFields, FollowKindsAndEnableFlags)
{
    Configuration c = RichModel();
    c.ComPar[1].Enable = 0;
    c.NetPar[0].Socket.Prot = "udp";
    c.NetPar[3].Ali.RegType = 1;
    c.NetPar[1].Enable = 0;
    const auto fields = CarriedFields(c);
    EXPECT_TRUE(Find(fields, "ComPar[1].Enable"));
    EXPECT_FALSE(Find(fields, "ComPar[1].Port"));
    EXPECT_FALSE(Find(fields, "NetPar[0].Socket.SSL"));    // only "tcp" carries it
    EXPECT_FALSE(Find(fields, "NetPar[0].Mqtt.Addr"));     // other kinds are not carried
    EXPECT_FALSE(Find(fields, "NetPar[1].Mqtt.Psw"));      // disabled channel
    EXPECT_FALSE(Find(fields, "NetPar[3].Ali.AccessID"));  // "otok"
    EXPECT_EQ(Find(fields, "NetPar[3].Ali.AccessSecr")->location.label, "ProductSecret：");
    EXPECT_TRUE(Find(fields, "NetPar[4].OneNet.Mqtt.Dataform"));
    EXPECT_FALSE(Find(fields, "NetPar[4].OneNet.Dtu.Addr"));
    EXPECT_TRUE(Find(fields, "AutoTask[0].Cmds[1]"));
    EXPECT_FALSE(Find(fields, "AutoTask[0].Cmds[2]"));
    EXPECT_FALSE(Find(fields, "DataFlow[0].Up"));

    const auto richFields = CarriedFields(RichModel());
    const CarriedField* psw = Find(richFields, "NetPar[1].Mqtt.Psw");
    ASSERT_TRUE(psw);
    EXPECT_TRUE(psw->credential);
    EXPECT_EQ(psw->value, "mqtt-secret");
    EXPECT_EQ(psw->location.Text(), "网络通道参数 / 通道2 / MQTT密码：");
    EXPECT_EQ(Find(fields, "BasicPar.ComTimeout")->location.Text(), "基本参数 / 串口分帧超时：");
    EXPECT_EQ(Find(fields, "NetPar[1].Enable")->value, "0");
}

TEST(CarriedFields, AlibabaCaptionsFollowTheRegistrationKind)
{
    Configuration c = RichModel();
    const char* expected[][2] = {
        {"AccessKey ID：", "AccessKey Secret："}, {"-", "ProductSecret："}, {"DeviceSecret：", "DeviceName："}};
    for (Byte reg = 0; reg < 3; ++reg) {
        c.NetPar[3].Ali.RegType = reg;
        const auto fields = CarriedFields(c);
        const CarriedField* id = Find(fields, "NetPar[3].Ali.AccessID");
        EXPECT_EQ(id ? id->location.label : "-", std::string(expected[reg][0]));
        EXPECT_EQ(Find(fields, "NetPar[3].Ali.AccessSecr")->location.label, expected[reg][1]);
    }
}

TEST(Check, WriterOutputFromListValuesPasses)
{
    EXPECT_TRUE(CheckConfiguration(StartupModel()).empty());
    Configuration c = RichModel();
    c.NetPar[6].OneNet.Prot = 0;  // the rich model leaves one protocol unselected on purpose
    c.NetPar[1].Mqtt.Will = "离线\r\n\t\\n \\u00e9 \x81\x5C";  // raw CR LF TAB, escapes, GBK trail 0x5C
    EXPECT_EQ(ProblemLines(c), std::vector<std::string>{});
}

// A quote or a stray backslash in any carried text is refused under that field's label, and the
// message never shows the value.
TEST(Check, InvalidJsonTextInAnyCarriedText)
{
    const Configuration base = [] {
        Configuration c = RichModel();
        c.NetPar[6].OneNet.Prot = 0;
        c.BasicPar.RegEnable = 1;
        return c;
    }();
    struct Bad {
        const char* text;
        const char* what;
    } bads[] = {
        {"se\"cret", "含有未转义的双引号！"},      {"se\\cret", "含有无效的反斜杠转义！"},
        {"secret\\", "含有无效的反斜杠转义！"},    {"se\\u12G4", "含有无效的反斜杠转义！"},
        {"se\x01t", "含有不允许的控制字符！"},     {"se\x81\x30\x81\x30t", "含有GBK无法表示的字符！"},  // outside GBK
        {"se\xB0\x7F", "含有GBK无法表示的字符！"}, {"secret\xB0", "含有GBK无法表示的字符！"}};
    int checked = 0;
    for (const CarriedField& field : CarriedFields(base)) {
        if (field.form != FieldForm::QuotedText)
            continue;
        for (const Bad& bad : bads) {
            Configuration c = base;
            // The list is of c's own fields in the same order.
            const auto own = CarriedFields(c);
            *const_cast<Text*>(Find(own, field.id)->text) = bad.text;
            const std::vector<Problem> problems = CheckConfiguration(c);
            SCOPED_TRACE(field.id + " = " + bad.text);
            ASSERT_EQ(problems.size(), 1u);
            EXPECT_EQ(problems[0].id, field.id);
            EXPECT_EQ(problems[0].what, bad.what);
            EXPECT_EQ(problems[0].location.Text(), field.location.Text());
            EXPECT_EQ(problems[0].Text().find("se"), std::string::npos);
            ++checked;
        }
    }
    EXPECT_GT(checked, 5 * 60);
}

TEST(Check, BareTextsMustBeDecimalNumbers)
{
    struct Case {
        void (*set)(Configuration&);
        const char* line;
    } cases[] = {
        {[](Configuration& c) { c.BasicPar.ComTimeout = "8o"; }, "基本参数 / 串口分帧超时：不是有效的十进制数字！"},
        {[](Configuration& c) { c.BasicPar.NetTimeout = ""; }, "基本参数 / 网络分帧超时：不是有效的十进制数字！"},
        {[](Configuration& c) { c.BasicPar.ComTimeout = "080"; }, "基本参数 / 串口分帧超时：不是有效的十进制数字！"},
        {[](Configuration& c) { c.ComPar[1].Data = "8,1"; }, "串口参数 / 串口2 / 数据位：不是有效的十进制数字！"},
    };
    for (const Case& k : cases) {
        Configuration c = RichModel();
        c.NetPar[6].OneNet.Prot = 2;
        k.set(c);
        EXPECT_EQ(ProblemLines(c), std::vector<std::string>{k.line});
    }
    Configuration c = StartupModel();
    c.BasicPar.NetTimeout = "-5";
    EXPECT_TRUE(CheckConfiguration(c).empty());
}

// The device cannot run an enabled port without a baud rate or data bits; a disabled port carries
// neither.
TEST(Check, EnabledPortNeedsBaudRateAndDataBits)
{
    struct Case {
        int port;
        const char* baud;
        const char* data;
        std::vector<std::string> lines;
    } cases[] = {
        {0, "", "8", {"串口参数 / 串口1 / 波特率：不能为空！"}},
        {1, "9600", "", {"串口参数 / 串口2 / 数据位：不能为空！"}},
        {1, "", "", {"串口参数 / 串口2 / 波特率：不能为空！", "串口参数 / 串口2 / 数据位：不能为空！"}},
    };
    for (const Case& k : cases) {
        Configuration c = StartupModel();
        c.ComPar[k.port].Enable = 1;
        c.ComPar[k.port].Port = k.baud;
        c.ComPar[k.port].Data = k.data;
        EXPECT_EQ(ProblemLines(c), k.lines);
        if (k.port == 1) {
            c.ComPar[1].Enable = 0;
            EXPECT_TRUE(CheckConfiguration(c).empty());
        }
    }
}

TEST(Check, ListsWithoutSelectionInAnEnabledChannelOfThatKind)
{
    Configuration c = RichModel();  // channel 7: OneNET without a protocol
    c.NetPar[3].Ali.RegType = 255;
    c.NetPar[3].Ali.Ver = 255;
    c.NetPar[4].OneNet.Mqtt.Dataform = 255;
    c.NetPar[5].Type = 200;
    c.NetPar[0].Ali.RegType = 255;  // not an Alibaba channel
    c.NetPar[0].OneNet.Prot = 255;  // nor a OneNET one
    c.NetPar[1].OneNet.Mqtt.Dataform = 9;
    EXPECT_EQ(ProblemLines(c), (std::vector<std::string>{
                                   "网络通道参数 / 通道4 / 注册类型：未选择有效的选项！",
                                   "网络通道参数 / 通道4 / 版本类型：未选择有效的选项！",
                                   "网络通道参数 / 通道5 / 数据格式：未选择有效的选项！",
                                   "网络通道参数 / 通道6 / 通道类型：未选择有效的选项！",
                                   "网络通道参数 / 通道7 / 协议：未选择有效的选项！",
                               }));
    c.NetPar[3].Enable = c.NetPar[4].Enable = c.NetPar[5].Enable = c.NetPar[6].Enable = 0;
    EXPECT_TRUE(CheckConfiguration(c).empty());
}

// Texts that are valid JSON but hold a separator of the document shift the fields after them.
TEST(Check, SeparatorInsideAValue)
{
    struct Case {
        void (*set)(Configuration&);
        const char* line;
    } cases[] = {
        {[](Configuration& c) { c.NetPar[1].Mqtt.Will = "a],[b"; }, "网络通道参数 / 通道2 / MQT遗嘱："},
        {[](Configuration& c) { c.NetPar[1].Mqtt.Psw = "a\\\",\\\"b"; }, "网络通道参数 / 通道2 / MQTT密码："},
        {[](Configuration& c) {
             c.NetPar[0].Socket.Prot = "udp";  // the interval is then the entry's last member
             c.NetPar[0].Socket.TaskInterval = "3],[0";
         },
         "网络通道参数 / 通道1 / 自动任务间隔："},
        {[](Configuration& c) { c.AutoTask[0].Cmds[0] = "01\\\"03"; }, "自动采集任务 / 串口1 / CMD1："},
        // A separator can also form with the quote that follows the text.
        {[](Configuration& c) {
             c.DataFlow[0] = {1, "", "a,"};
         },
         "数据流 / 通道1 / 接收数据流模板："},
        {[](Configuration& c) { c.NetPar[2].Http.Head = "{\\\"a\\\",1}"; }, "网络通道参数 / 通道3 / Head："},
    };
    for (const Case& k : cases) {
        Configuration c = RichModel();
        c.NetPar[6].OneNet.Prot = 0;
        k.set(c);
        EXPECT_EQ(ProblemLines(c), std::vector<std::string>{std::string(k.line) + "含有分隔符，写入后无法原样读回！"});
    }
    // Several at once, among texts that hold a separator's bytes harmlessly: each is named alone.
    {
        Configuration c = RichModel();
        c.NetPar[6].OneNet.Prot = 0;
        for (const CarriedField& f : CarriedFields(c))
            if (f.text && f.form == FieldForm::QuotedText && !f.id.ends_with(".Socket.Prot"))
                *const_cast<Text*>(f.text) = "x:y";
        c.NetPar[1].Mqtt.Will = "a],[b";
        c.AutoTask[0].Cmds[0] = "01\\\"03";
        EXPECT_EQ(ProblemLines(c),
                  (std::vector<std::string>{"网络通道参数 / 通道2 / MQT遗嘱：含有分隔符，写入后无法原样读回！",
                                            "自动采集任务 / 串口1 / CMD1：含有分隔符，写入后无法原样读回！"}));
    }
    // Where the reader does not cut them such texts are fine: a port entry re-finds its members,
    // a template runs to a separator that valid JSON text cannot hold.
    Configuration c = RichModel();
    c.NetPar[6].OneNet.Prot = 0;
    c.ComPar[0].Com485D = "p],[1";
    c.DataFlow[0] = {1, "{\\\"a\\\",\\\"b\\\"}", "a,b]]"};
    EXPECT_EQ(ProblemLines(c), std::vector<std::string>{});
}

}  // namespace

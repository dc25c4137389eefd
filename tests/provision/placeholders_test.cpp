// Placeholders of a provisioning template: values reach the model fields as GBK; a name without a
// value, a value GBK cannot carry or a malformed placeholder is refused at its field.
#include "provision/placeholders.h"
#include "provision/fingerprint.h"
#include "document/document.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Port 1 on, an MQTT channel 2 and a socket channel 3 (disabled), one send template.
Configuration Template()
{
    Configuration c;
    ResetChannels(c);
    c.BasicPar.Ver = "1";
    c.BasicPar.Maxflow = "0";
    c.BasicPar.ComTimeout = "80";
    c.BasicPar.NetTimeout = "0";
    c.ComPar[0] = {1, 2, 0, "9600", "8", ""};
    NETPAR& mqtt = c.NetPar[1];
    mqtt.Enable = 1;
    mqtt.Type = 1;
    mqtt.Mqtt.Addr = "mqtt.example.net";
    mqtt.Mqtt.Port = "1883";
    mqtt.Mqtt.UserID = "kx9-${imei}";
    mqtt.Mqtt.Psw = "${password}";
    mqtt.Mqtt.SendTheme = "\xC9\xCF\xB1\xA8/${site}/$$/up";  // 上报/.../$/up
    c.NetPar[2].Socket.Addr = "${never}";                    // channel 3 is off: not carried
    c.DataFlow[1] = {1, "$IMEI,$DATA", ""};
    return c;
}

// Builds the lookup that ExpandPlaceholders calls for a name. The map is moved into the closure,
// so the returned function owns its values and a temporary map passed by a test may go away at
// once. A name absent from the map gives nullopt, which is how the cases below produce "has no
// value for this unit"; a name present with an empty text would still count as having a value.
PlaceholderValues From(std::map<std::string, std::string> values)
{
    return [values = std::move(values)](std::string_view name) -> std::optional<std::string> {
        // The map compares std::string keys with the default comparator, which does not take a
        // string_view, so the name is copied into a string for the search.
        const auto it = values.find(std::string(name));
        return it == values.end() ? std::nullopt : std::optional(it->second);
    };
}

TEST(Placeholders, ScanListsTheNamesOfCarriedTextsInPageOrder)
{
    // No values are passed to a scan, so a name that lacks one is no problem here; that is found
    // by ExpandPlaceholders.
    const PlaceholderScan scan = ScanPlaceholders(Template());
    EXPECT_TRUE(scan.problems.empty());
    std::vector<std::string> names;
    for (const PlaceholderUse& u : scan.uses)
        names.push_back(u.name + " " + u.id);
    // Template() assigns UserID, then Psw, then SendTheme, yet the names come back as password,
    // site, imei: the order is that of the page, not of the assignments. The disabled channel's
    // ${never} is missing from the list, and so are $$ and the $IMEI and $DATA of the send
    // template.
    EXPECT_EQ(names, (std::vector<std::string>{"password NetPar[1].Mqtt.Psw", "site NetPar[1].Mqtt.SendTheme",
                                               "imei NetPar[1].Mqtt.UserID"}));
}

TEST(Placeholders, ValuesReachTheirFieldsAsGbk)
{
    Configuration c = Template();
    // Values are given as UTF-8 and converted on the way in: the six bytes for site become the
    // four GBK bytes expected in SendTheme, behind a prefix that is GBK already and must not be
    // converted again.
    const auto problems = ExpandPlaceholders(
        c, From({{"imei", "861234567890001"}, {"password", "p@ss$1"}, {"site", "\xE5\x8C\x97\xE4\xBA\xAC"}}));
    EXPECT_TRUE(problems.empty());
    EXPECT_EQ(c.NetPar[1].Mqtt.UserID, "kx9-861234567890001");
    EXPECT_EQ(c.NetPar[1].Mqtt.Psw, "p@ss$1");                                        // a value is not expanded again
    EXPECT_EQ(c.NetPar[1].Mqtt.SendTheme, "\xC9\xCF\xB1\xA8/\xB1\xB1\xBE\xA9/$/up");  // 北京 in GBK, $$ is $
    EXPECT_EQ(c.DataFlow[1].Up, "$IMEI,$DATA");  // the device's own placeholders stay
    EXPECT_EQ(c.NetPar[2].Socket.Addr, "${never}");
    EXPECT_TRUE(CheckConfiguration(c).empty());
}

TEST(Placeholders, ProblemsNameTheFieldAndNeverTheValue)
{
    const struct {
        const char* psw;
        std::map<std::string, std::string> values;
        const char* what;
    } cases[] = {
        {"${password}", {}, "${password} has no value for this unit"},
        {"${password}",
         {{"password", "s\xF0\x9F\x98\x80"}},
         "the value of ${password} holds a character that GBK cannot carry"},
        {"${password", {}, "placeholder \"${\" is not closed with \"}\""},
        {"a${}b", {}, "placeholder \"${}\" names nothing"},
        {"${a\x1b[2J}", {}, "${a\\x1b[2J} has no value for this unit"},  // a name from a values file
    };
    for (const auto& k : cases) {
        Configuration c = Template();
        c.NetPar[1].Mqtt.Psw = k.psw;
        // Copied because the table is const. Filling in imei and site leaves the password field as
        // the one source of a problem, so exactly one is expected in each case.
        auto values = k.values;
        values["imei"] = "861234567890001";
        values["site"] = "x";
        const auto problems = ExpandPlaceholders(c, From(values));
        ASSERT_EQ(problems.size(), 1u) << k.psw;
        EXPECT_EQ(problems[0].Text(), std::string("网络通道参数 / 通道2 / MQTT密码：") + k.what);
        EXPECT_EQ(problems[0].id, "NetPar[1].Mqtt.Psw");
    }
}

// A value of 1","2 is plain ASCII, so GBK carries it and expansion reports nothing. The quotes and
// comma are found by CheckConfiguration, which therefore has to run on the expanded configuration,
// not on the template.
TEST(Placeholders, AValueThatWouldShiftSeparatorsIsRefusedAtItsField)
{
    Configuration c = Template();
    ASSERT_TRUE(ExpandPlaceholders(c, From({{"imei", "1\",\"2"}, {"password", "x"}, {"site", "y"}})).empty());
    const std::vector<Problem> problems = CheckConfiguration(c);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_EQ(problems[0].id, "NetPar[1].Mqtt.UserID");
}

// Documents a and b differ in the MQTT password alone and must hash the same, while a changed
// broker address must change the hash. The 64 characters are the 32 bytes of a SHA-256 in hex.
TEST(Placeholders, MaskedHashIgnoresCredentialValuesOnly)
{
    Configuration a = Template(), b = Template(), other = Template();
    b.NetPar[1].Mqtt.Psw = "another password";
    other.NetPar[1].Mqtt.Addr = "mqtt.example.org";
    EXPECT_EQ(MaskedDocumentSha256(a), MaskedDocumentSha256(b));
    EXPECT_NE(MaskedDocumentSha256(a), MaskedDocumentSha256(other));
    EXPECT_EQ(MaskedDocumentSha256(a).size(), 64u);
}

}  // namespace

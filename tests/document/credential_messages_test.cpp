// A credential that holds a separator shifts the members after it, so the bytes of the credential
// land in later members. No message of a failed read may carry a byte of it.
#include "document/document.h"
#include "document/field_table.h"
#include "shifting_credentials.h"

#include <gtest/gtest.h>

namespace {

// Every credential of the table, so that a new one cannot go without a case.
template <class R>
void CollectCredentials(std::vector<std::string>& ids, std::string_view path)
{
    for (const Field<R>& f : FieldsOf<R>())
        if (f.credential)
            ids.push_back(std::string(path) + "." + std::string(f.name));
}

TEST(CredentialMessages, AShiftedCredentialNeverReachesTheMessage)
{
    std::vector<std::string> ids;
    CollectCredentials<MQTT>(ids, "Mqtt");
    CollectCredentials<HTTP>(ids, "Http");
    CollectCredentials<ALI>(ids, "Ali");
    CollectCredentials<OneNET::DTU>(ids, "OneNet.Dtu");
    CollectCredentials<OneNET::MQTT>(ids, "OneNet.Mqtt");
    CollectCredentials<OneNET::MODBUS>(ids, "OneNet.Modbus");
    ASSERT_EQ(ids.size(), ShiftingCredentials().size());
    for (const std::string& id : ids) {
        SCOPED_TRACE(id);
        ASSERT_TRUE(ShiftingCredentials().contains(id)) << "no shifting case for this credential";
        const ShiftingCredential& s = ShiftingCredentials().at(id);
        const std::string document = ComposeWriteConfigCommand(WithShiftingCredential(id, s));
        ASSERT_NE(document.find(kShiftMark), std::string::npos);
        Configuration c;
        try {
            ReadConfigDocument(document, c);
            ADD_FAILURE() << "read";
        } catch (const ReadError& e) {
            EXPECT_EQ(e.kind(), ReadError::Kind::BadInteger);
            EXPECT_FALSE(e.QuotesValue());
            EXPECT_TRUE(e.value().empty());
            EXPECT_EQ(std::string(e.what()), std::string("网络通道参数 / 通道2 / ") + s.stops +
                                                 (std::string_view(s.stops).ends_with("：") ? "" : "：") +
                                                 "不是有效的整数，未读取任何参数！");
            EXPECT_EQ(std::string(e.what()).find(kShiftMark), std::string::npos);
        }
    }
}

// Before the channel entries no credential stands, so there the number is quoted as the device's
// own tool quotes it; a value that reaches into the channel entries is not.
TEST(CredentialMessages, NumbersBeforeTheChannelsAreQuoted)
{
    Configuration c = StartupModel();
    const std::string text = ComposeWriteConfigCommand(c);
    try {
        ReadConfigDocument(Replaced(text, "\"9600\",8,2,", "\"9600\",8,2z,"), c);
        ADD_FAILURE() << "read";
    } catch (const ReadError& e) {
        EXPECT_TRUE(e.QuotesValue());
        EXPECT_STREQ(e.what(), "'2z' is not a valid integer value");
    }
    // "nolog" is missing at its place and found inside a channel entry further on: the text taken
    // for "passon" runs into the channels.
    c.NetPar[1] = EnabledChannel(1);
    c.NetPar[1].Mqtt = StartupMqtt();
    c.NetPar[1].Mqtt.Psw = std::string(",\"nolog\":\"") + kShiftMark;
    const std::string garbled = Replaced(ComposeWriteConfigCommand(c), ",\"nolog\":\"", ",\"nolag\":\"");
    try {
        ReadConfigDocument(garbled, c);
        ADD_FAILURE() << "read";
    } catch (const ReadError& e) {
        EXPECT_FALSE(e.QuotesValue());
        EXPECT_STREQ(e.what(), "基本参数 / 模式：不是有效的整数，未读取任何参数！");
    }
}

// The note on an entry of a kind the reader does not know names the channel and the kind; the
// kind's bytes come from the device, so only printable ASCII shows as it is, and only its start.
TEST(CredentialMessages, TheNoteOnAnUnreadEntryShowsItsKindEscapedAndBounded)
{
    const struct {
        int channel;
        std::string kind, shown;
    } cases[] = {
        {1, "MQTT", "网络通道参数 / 通道2：类型“MQTT”无法识别，此通道的参数未读取"},
        {6, R"(\u006dqtt)", "网络通道参数 / 通道7：类型“\\u006dqtt”无法识别，此通道的参数未读取"},
        {0, "\xB4\xED\x1b[2J", "网络通道参数 / 通道1：类型“\\xb4\\xed\\x1b[2J”无法识别，此通道的参数未读取"},
        {0, std::string(40, 'k'),
         "网络通道参数 / 通道1：类型“" + std::string(32, 'k') + "…”无法识别，此通道的参数未读取"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UnreadEntryNote(c.channel, c.kind), c.shown);
}

}  // namespace

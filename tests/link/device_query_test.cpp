// Finding the answer to a query among the lines a unit sends, in the forms firmware versions use.
#include "link/device_query.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(DeviceQuery, TheAnswerIsTheLineThatStartsAsTheReply)
{
    using Q = DeviceQuery;
    const struct {
        Q query;
        std::string line;
        const char* value;  // nullptr: the line does not answer
    } cases[] = {
        {Q::Imei, "+IMEI: 861234567890123", "861234567890123"},
        {Q::Imei, "rrpc,getimei,861234567890123", "861234567890123"},
        {Q::Imei, "imei=861234567890123 ", "861234567890123"},
        {Q::Imei, "+CSQ: 23,0", nullptr},    // sent unasked before the answer
        {Q::Imei, "rrpc,getimei", nullptr},  // the echo of the command
        {Q::Imei, "RRPC,GETIMEI", nullptr},
        {Q::Imei, "OK", nullptr},
        {Q::Imei, "+IMEISV: 12", nullptr},  // another key that starts alike
        {Q::Imei, "+IMEI:", ""},            // an empty answer is still the answer
        {Q::Csq, "+CSQ: 23,0", "23,0"},
        {Q::Ver, "+VER: KX9-LA V1.2.7", "KX9-LA V1.2.7"},
        {Q::Ver, "rrpc,getver,KX9-LB V2.0.1", "KX9-LB V2.0.1"},
        {Q::Ver, "VERSION:V3", "V3"},
        {Q::Ver, "SERVER: CONNECTED", nullptr},  // the letters inside a word
        {Q::Ver, "+VBATT: 4012mV", nullptr},
        {Q::Iccid, "+ICCID: 89860123456789012345", "89860123456789012345"},
        {Q::Iccid, "+CCID: 89860123456789012345", "89860123456789012345"},
        {Q::Project, "+PROJECT: KX9_DEMO", "KX9_DEMO"},
        {Q::Project, "+PROJECT: \xC9\xCF\xB1\xA8", "\xC9\xCF\xB1\xA8"},  // GBK text
        {Q::Location, "+LOCATION: 121.473701,31.230416", "121.473701,31.230416"},
        {Q::Location, "rrpc,getlocation,121.4,31.2", "121.4,31.2"},
        {Q::Vbatt, "+VBATT: 4012mV", "4012mV"},
        // The second byte of a GBK character is no letter: "\xB0" "I" then "MEI" is no keyword.
        {Q::Imei, "\xB0IMEI: 1", nullptr},
        {Q::Imei, "  +IMEI: 1", "1"},
        // A keyword elsewhere than where a reply starts.
        {Q::Imei, "\xB0\xA1+IMEI: 1", nullptr},
        {Q::Ver, R"("param_ver": "1",)", nullptr},
        {Q::Ver, R"({"fota":0,"uartReadTime":80,"flow":"0","param_ver":"1","pwrmod":"normal")", nullptr},
        {Q::Ver, "firmware_version=3", nullptr},
        {Q::Imei, "ERROR: no +IMEI: yet", nullptr},
        {Q::Imei, "+IMEI 861234567890123", nullptr},  // no separator
        {Q::Imei, "rrpc,getimeix,1", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const auto value = QueryAnswerValue(c.query, c.line);
        if (c.value) {
            ASSERT_TRUE(value.has_value());
            EXPECT_EQ(*value, c.value);
        } else {
            EXPECT_FALSE(value.has_value()) << *value;
        }
    }
}

TEST(DeviceQuery, NamesAndCommandsOfEveryQuery)
{
    for (const DeviceQueryInfo& q : kDeviceQueries) {
        SCOPED_TRACE(std::string(q.name));
        ASSERT_EQ(FindDeviceQuery(q.name), q.query);
        EXPECT_EQ(QueryInfo(q.query).command, "rrpc,get" + std::string(q.name));
        // The device's usual answer form is recognised for each.
        std::string upper(q.name);
        for (char& ch : upper)
            ch = char(ch - 'a' + 'A');
        EXPECT_EQ(QueryAnswerValue(q.query, "+" + upper + ": x"), "x");
    }
    EXPECT_FALSE(FindDeviceQuery("IMEI"));
    EXPECT_FALSE(FindDeviceQuery("imsi"));
}

TEST(DeviceQuery, AnAnswerIsOneLineOfPrintableTextOfAtMost4KiB)
{
    EXPECT_TRUE(IsPrintableAnswer("+IMEI: 861234567890123"));
    EXPECT_TRUE(IsPrintableAnswer("+PROJECT: \xC9\xCF\xB1\xA8"));
    EXPECT_TRUE(IsPrintableAnswer(std::string(kMaxAnswerBytes, 'x')));
    EXPECT_FALSE(IsPrintableAnswer(std::string(kMaxAnswerBytes + 1, 'x')));
    EXPECT_FALSE(IsPrintableAnswer("+IMEI: \x1b]0;owned\x07"));
    EXPECT_FALSE(IsPrintableAnswer("+IMEI: 1\x7f"));
    EXPECT_FALSE(IsPrintableAnswer("+IMEI:\t1"));
}

}  // namespace

// Facts taken from a unit's reply lines by their shape, whatever the firmware's answer form.
#include "provision/device_answers.h"

#include <gtest/gtest.h>

namespace {

TEST(DeviceAnswers, FindEachFactInTheFormsUnitsAnswerIn)
{
    const struct {
        const char* line;
        const char* imei;
        const char* iccid;
        const char* version;
    } cases[] = {
        {"+IMEI: 861234567890123", "861234567890123", nullptr, nullptr},
        {"rrpc,getimei,861234567890123\r", "861234567890123", nullptr, nullptr},
        {"861234567890123", nullptr, nullptr, nullptr},  // no reply line: a template's line, say
        {"+ICCID: 89860123456789012345", nullptr, "89860123456789012345", nullptr},
        {"rrpc,geticcid,8986012345678901234f", nullptr, "8986012345678901234F", nullptr},
        {"+ICCID: 898601234567890123", nullptr, nullptr, nullptr},  // 18 digits: no ICCID
        {"+VER: KX9-LA V1.2.7", nullptr, nullptr, "KX9-LA V1.2.7"},
        {"rrpc,getver,KX9-LB V2.0.1", nullptr, nullptr, "KX9-LB V2.0.1"},
        {"VERSION:V3", nullptr, nullptr, "V3"},
        {"+VER: KX9-LA V1.2.7\r\n", nullptr, nullptr, "KX9-LA V1.2.7"},
        {"KX9-LA V1.2.7\r\n", nullptr, nullptr, nullptr},
        {"firmware_version=3", nullptr, nullptr, nullptr},
        {R"(  "param_ver": "1",)", nullptr, nullptr, nullptr},  // a line of a pretty document
        {"\"upprot\":[\"+IMEI: 861234567890123\"]", nullptr, nullptr, nullptr},
        {"+CSQ: 23,0", nullptr, nullptr, nullptr},   // unasked: answers nothing
        {"rrpc,getver", nullptr, nullptr, nullptr},  // the echo alone
        {"OK", nullptr, nullptr, nullptr},
        {"", nullptr, nullptr, nullptr},
        {"+IMEI: 8612345678901234", nullptr, nullptr, nullptr},  // 16 digits: no IMEI
    };
    const auto same = [](const std::optional<std::string>& got, const char* want) { return want ? got == want : !got; };
    for (const auto& c : cases) {
        EXPECT_TRUE(same(ImeiInAnswer(c.line), c.imei)) << c.line;
        EXPECT_TRUE(same(IccidInAnswer(c.line), c.iccid)) << c.line;
        EXPECT_TRUE(same(VersionInAnswer(c.line), c.version))
            << c.line << " -> " << VersionInAnswer(c.line).value_or("-");
    }
}

}  // namespace

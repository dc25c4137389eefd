// What the traffic log shows of documents in other layouts than the tool's own: white space
// wherever the JSON shape allows it, pretty-printed, refused by the reader. Sent whole from the
// send box, or received cut into any packages after any pauses, with commands sent in between: no
// 4-byte piece of a credential may show in a logged line, text or hexadecimal.
#include "document/document.h"
#include "link/reply_router.h"
#include "link/traffic_log.h"

#include "tests/common/layouts.h"
#include "tests/document/models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace std::chrono_literals;

// Credentials of every kind, each as the JSON text of its value (escapes and all): quotes,
// backslashes and the document's own separators inside them.
const std::vector<std::string> kSecrets = {
    R"(Pw#4\"q,[x]0)",  // MQTT password
    "B@s1c:Xy0!",       // HTTP Basic
    "AcId#77q}",        // Alibaba AccessKey ID
    "AcSe#88z{",        // Alibaba AccessKey secret
    R"(OtSe\\#99w)",    // Alibaba product secret ("otok": no AccessKey ID)
    R"(K3y\",\"Mod9)",  // OneNET MODBUS API key
};

Configuration WithSecrets()
{
    Configuration c = RichModel();
    c.NetPar[1].Mqtt.Psw = kSecrets[0];
    c.NetPar[2].Http.Basic = kSecrets[1];
    c.NetPar[3].Ali.AccessID = kSecrets[2];
    c.NetPar[3].Ali.AccessSecr = kSecrets[3];
    c.NetPar[4] = EnabledChannel(3);
    c.NetPar[4].Ali = StartupAli(1);
    c.NetPar[4].Ali.AccessID = "not carried";
    c.NetPar[4].Ali.AccessSecr = kSecrets[4];
    c.NetPar[5].OneNet.Modbus.APIKey = kSecrets[5];
    return c;
}

std::vector<std::string> Grams(const std::string& secret)
{
    std::vector<std::string> grams;
    for (std::size_t i = 0; i + 4 <= secret.size(); ++i)
        grams.push_back(secret.substr(i, 4));
    return grams;
}

// "4F 4B " back to "OK".
std::string FromHexLine(std::string_view line)
{
    const auto digit = [](char c) { return c <= '9' ? c - '0' : c - 'A' + 10; };
    std::string bytes;
    for (std::size_t i = 0; i + 1 < line.size(); i += 3)
        bytes += char(digit(line[i]) * 16 + digit(line[i + 1]));
    return bytes;
}

// The piece of a credential a logged line shows, or empty.
std::string ShownPiece(LogDirection direction, const std::string& data, const std::string& context)
{
    for (bool hex : {false, true}) {
        for (const LogLine& line : FormatLogEntry(direction, data, hex, "10:00:00", context)) {
            const std::string bytes = line.kind == LogLineKind::Hex ? FromHexLine(line.bytes) : line.bytes;
            for (const std::string& secret : kSecrets)
                for (const std::string& gram : Grams(secret))
                    if (bytes.find(gram) != std::string::npos)
                        return gram + (hex ? " (hex) in " : " in ") + bytes;
        }
    }
    return {};
}

struct Layout {
    const char* name;
    std::string (*make)(const std::string& compact, std::mt19937& rng);
};

std::string Blanks(std::mt19937& rng)
{
    static constexpr std::string_view kBlanks[] = {"", "", " ", "\t", "\r\n", "\n  ", "  \t "};
    return std::string(kBlanks[std::uniform_int_distribution<std::size_t>(0, std::size(kBlanks) - 1)(rng)]);
}

const Layout kLayouts[] = {
    {"compact", [](const std::string& d, std::mt19937&) { return d; }},
    {"compact, refused for a constant",
     [](const std::string& d, std::mt19937&) { return Replaced(d, R"("pwrmod":"normal")", R"("pwrmod":"low")"); }},
    {"blanks in the entry heads",
     [](const std::string& d, std::mt19937&) {
         std::string s = Replaced(d, R"(["mqtt",)", R"([ "mqtt",)");
         s = Replaced(s, R"(["aliyun",)", "[\t\"aliyun\",");
         s = Replaced(s, R"(["aliyun",)", "[\"aliyun\" ,");
         s = Replaced(s, R"(["http",)", "[\r\n\"http\",");
         return Replaced(s, R"(["onenet","MODBUS",)", R"(["onenet", "MODBUS",)");
     }},
    {"white space anywhere",
     [](const std::string& d, std::mt19937& rng) {
         return layouts::Relaid(d, [&](std::size_t) { return Blanks(rng); });
     }},
    {"pretty, two blanks", [](const std::string& d, std::mt19937&) { return layouts::Pretty(d, "  "); }},
    {"pretty, tabs and CR LF", [](const std::string& d, std::mt19937&) { return layouts::Pretty(d, "\t", "\r\n"); }},
};

TEST(SecretsInLog, SentWholeFromTheSendBox)
{
    const std::string command = ComposeWriteConfigCommand(WithSecrets());
    std::mt19937 rng(19);
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        for (int trial = 0; trial < 20; ++trial) {
            const std::string doc = layout.make(command, rng);
            ASSERT_EQ(ShownPiece(LogDirection::Transmit, doc, {}), "") << doc;
            // Cut off anywhere: what a user may send of a document.
            const std::size_t cut = std::uniform_int_distribution<std::size_t>(0, doc.size())(rng);
            ASSERT_EQ(ShownPiece(LogDirection::Transmit, doc.substr(0, cut), {}), "") << doc.substr(0, cut);
        }
    }
}

TEST(SecretsInLog, ReceivedInAnyPackagesAfterAnyPauses)
{
    const std::string command = ComposeWriteConfigCommand(WithSecrets());
    std::mt19937 rng(4);
    for (const Layout& layout : kLayouts) {
        SCOPED_TRACE(layout.name);
        for (int trial = 0; trial < 400; ++trial) {
            std::string reply = layout.make(command, rng);
            if (trial % 2)
                reply = reply.substr(kWriteCommandPrefix.size()) + "\r\n";  // as the device answers a read
            // Cuts anywhere, many of them close together.
            std::vector<std::size_t> cuts = {0, reply.size()};
            const int pieces = std::uniform_int_distribution<int>(0, trial % 3 == 0 ? 40 : 6)(rng);
            for (int i = 0; i < pieces; ++i)
                cuts.push_back(std::uniform_int_distribution<std::size_t>(0, reply.size())(rng));
            std::sort(cuts.begin(), cuts.end());
            cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());

            ReplyRouter router;
            ReplyRouter::TimePoint now{1h};
            std::string failure;
            const auto log = [&](const ReplyOutcome& out) {
                for (const ReplyAction& a : out.actions)
                    if (a.kind == ReplyAction::Kind::Log && failure.empty())
                        failure = ShownPiece(LogDirection::Receive, a.bytes, a.context);
            };
            for (std::size_t k = 0; k + 1 < cuts.size(); ++k) {
                // Now and then a pause long enough for the held start to be given up.
                now += std::bernoulli_distribution(0.15)(rng) ? 2500ms : 30ms;
                router.OnData(now);
                log(router.OnTimer(now));
                // Now and then the user sends a command in between, and its answer comes first.
                if (std::bernoulli_distribution(0.1)(rng))
                    log(router.OnPackage("+IMEI: 861234567890123\r\n", now));
                log(router.OnPackage(std::string_view(reply).substr(cuts[k], cuts[k + 1] - cuts[k]), now));
            }
            log(trial % 4 ? router.OnTimer(now + 3s) : router.Reset());
            ASSERT_EQ(failure, "") << "trial " << trial << ", " << cuts.size() - 1 << " packages";
        }
    }
}

}  // namespace

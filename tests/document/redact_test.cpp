#include "document/document.h"
#include "document/redact.h"
#include "models.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <ctime>
#include <string_view>

namespace {

// Secrets whose every three-byte piece appears nowhere else in the document.
const char* const kSecrets[] = {"P4ssW0rd#1", "B@s1c:Xy", "AcId#77q", "AcSe#88z", "K3y#Mod9"};

Configuration WithSecrets(Byte aliRegType = 0)
{
    Configuration c = RichModel();
    c.NetPar[1].Mqtt.Psw = kSecrets[0];
    c.NetPar[2].Http.Basic = kSecrets[1];
    c.NetPar[3].Ali.RegType = aliRegType;
    c.NetPar[3].Ali.AccessID = kSecrets[2];
    c.NetPar[3].Ali.AccessSecr = kSecrets[3];
    c.NetPar[5].OneNet.Modbus.APIKey = kSecrets[4];
    return c;
}

std::string Masked(std::string text, std::initializer_list<const char*> values)
{
    for (const char* v : values)
        text = Replaced(text, std::string("\"") + v + "\"", "\"******\"");
    return text;
}

bool ShowsSecret(const std::string& text, const std::vector<std::string>& secrets)
{
    for (const std::string& s : secrets)
        for (std::size_t i = 0; i + 3 <= s.size(); ++i)
            if (text.find(s.substr(i, 3)) != std::string::npos)
                return true;
    return false;
}

TEST(Redact, WholeDocumentLosesOnlyTheCredentialValues)
{
    std::string text = ComposeWriteConfigCommand(WithSecrets());
    EXPECT_EQ(RedactCredentials(text), Masked(text, {kSecrets[0], kSecrets[1], kSecrets[2], kSecrets[3], kSecrets[4]}));
    text = ComposeWriteConfigCommand(WithSecrets(1));  // "otok": no AccessKey ID member
    EXPECT_EQ(RedactCredentials(text), Masked(text, {kSecrets[0], kSecrets[1], kSecrets[3], kSecrets[4]}));
    // Without the command word, and empty values (which are not told apart from others).
    Configuration c = WithSecrets(2);
    c.NetPar[1].Mqtt.Psw.clear();
    text = ComposeWriteConfigCommand(c).substr(kWriteCommandPrefix.size());
    EXPECT_EQ(RedactCredentials(text), Replaced(Masked(text, {kSecrets[1], kSecrets[2], kSecrets[3], kSecrets[4]}),
                                                R"("",0,"","",0,0,1)", R"("******",0,"","",0,0,1)"));
}

TEST(Redact, OtherTextsPassUnchanged)
{
    for (const std::string& text : std::vector<std::string>{"", "OK\r\n", "+CSQ: 20,99\r\n", "rrpc,getimei\r\n",
                                                            R"({"a":"b","c":[1,2]})", std::string(kFirstExample)})
        EXPECT_EQ(RedactCredentials(text), text);
}

// Values holding separators: more may go, nothing of the secret stays.
TEST(Redact, ValuesThatHoldSeparators)
{
    const std::vector<std::string> nasty = {"Ab1\",\"Cd2", "Ef3\",0,\"Gh4", "Ij5],[Kl6", "Mn7\",1,1,1]Op8", "Qr9,St0"};
    for (const std::string& secret : nasty) {
        SCOPED_TRACE(secret);
        Configuration c = WithSecrets();
        c.NetPar[1].Mqtt.Psw = secret;
        c.NetPar[2].Http.Basic = secret;
        c.NetPar[3].Ali.AccessID = secret;
        c.NetPar[3].Ali.AccessSecr = secret;
        c.NetPar[5].OneNet.Modbus.APIKey = secret;
        const std::string out = RedactCredentials(ComposeWriteConfigCommand(c));
        EXPECT_FALSE(ShowsSecret(out, {secret.substr(0, 3), secret.substr(secret.size() - 3)})) << out;
        EXPECT_NE(out.find("\"warn\""), std::string::npos);  // the rest of the document is still there
    }
}

// A package holding the start or the end of a document, cut anywhere: no piece of a secret shows.
// A start that holds "conf" is a document that does not read: its quoted values after "conf" go.
TEST(Redact, PiecesOfADocument)
{
    const std::vector<std::string> secrets(std::begin(kSecrets), std::end(kSecrets));
    for (Byte reg : {Byte(0), Byte(1)}) {
        const std::string text = ComposeWriteConfigCommand(WithSecrets(reg));
        const std::size_t firstSecret = text.find("\"conf\":");
        const std::size_t afterSecrets = text.find("],[\"onenet\",\"DTU\"");
        for (std::size_t k = 0; k <= text.size(); ++k) {
            const std::string head = text.substr(0, k), tail = text.substr(k);
            const std::string redactedHead = RedactCredentials(head), redactedTail = RedactCredentials(tail);
            ASSERT_FALSE(ShowsSecret(redactedHead, secrets)) << "cut at " << k << ": " << redactedHead;
            ASSERT_FALSE(ShowsSecret(redactedTail, secrets)) << "cut at " << k << ": " << redactedTail;
            // Pieces with nothing secret in them stay as they are.
            if (k <= firstSecret) {
                ASSERT_EQ(redactedHead, head) << k;
            }
            if (k >= afterSecrets) {
                ASSERT_EQ(redactedTail, tail) << k;
            }
        }
    }
}

// Documents of another writer: where a credential stands decides, not the bytes around it. A text
// that holds "conf" but does not read loses every quoted value after it (names of members stay);
// pieces without it lose what stands where a credential stands.
TEST(Redact, OtherLayoutsByPosition)
{
    const struct {
        const char* name;
        std::string text, shown;
    } cases[] = {
        {"pretty document, refused by the reader",
         "{\"uartReadTime\": 80,\n \"conf\": [\n  [\"onenet\", \"MODBUS\", \"300\", \"k\\\"1\", \"\", 1],\n  []\n ],\n \"warn\": {\"adc0\": []}}",
         "{\"uartReadTime\": 80,\n \"conf\": [\n  [\"******\", \"******\", \"******\", \"******\", \"******\", 1],\n  []\n ],\n \"warn\": {\"adc0\": []}}"},
        {"cut short inside a value", R"({"conf":[["mqtt","30)", R"({"conf":[["******","******)"},
        {"entry with blanks in a piece",
         R"([ "mqtt", "300", "1800", "h", "1883", "u", "pw1", 0, "s", "p", 0, 0, 1, "", "", "tcp", "" ], [)",
         R"([ "mqtt", "300", "1800", "h", "1883", "u", "******", 0, "s", "p", 0, 0, 1, "", "", "tcp", "" ], [)"},
        {"entry heads with tabs and line breaks",
         "[\t\"http\",\r\n1,\"get\",\"u\",\"30\",0,1,\"b:asic\",\"\",0,0,0],[\"onenet\" , \"MODBUS\",\"300\",\"k3y\",\"\",1]",
         "[\t\"http\",\r\n1,\"get\",\"u\",\"30\",0,1,\"******\",\"\",0,0,0],[\"onenet\" , \"MODBUS\",\"300\",\"******\",\"\",1]"},
        {"Alibaba's two credentials", R"(["aliyun", "auto","1","1","cn","pk", "id" ,"sec", "plus",0,0,1,"a","b"])",
         R"(["aliyun", "auto","1","1","cn","pk", "******" ,"******", "plus",0,0,1,"a","b"])"},
        {"a piece that starts inside the password",
         "d1\",\n   0,\n   \"s\",\n   \"p\",\n   0,\n   0,\n   1,\n   \"\",\n   \"\",\n   \"tcp\",\n   \"\"\n  ],\n  [",
         "******\",\n   0,\n   \"s\",\n   \"p\",\n   0,\n   0,\n   1,\n   \"\",\n   \"\",\n   \"tcp\",\n   \"\"\n  ],\n  ["},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RedactCredentials(c.text), c.shown);
    }
}

// An entry whose kind the reader does not know reads as enabled and nothing else: any of its
// values may be a credential, so all of them go, and the entries around it are masked as always.
TEST(Redact, EntriesOfAKindTheReaderDoesNotKnowLoseEveryValue)
{
    const std::string text = ComposeWriteConfigCommand(WithSecrets());
    ASSERT_NE(text.find(R"(["mqtt","300","1800","","","","P4ssW0rd#1",0,"")"), std::string::npos);
    for (const char* kind : {"MQTT", R"(\u006dqtt)", "socks", "´í"}) {
        SCOPED_TRACE(kind);
        const std::string other = Replaced(text, R"(["mqtt",)", std::string(R"([")") + kind + "\",");
        const std::string out = RedactCredentials(other);
        EXPECT_FALSE(ShowsSecret(out, {kSecrets[0], kSecrets[1], kSecrets[2], kSecrets[4]})) << out;
        EXPECT_NE(out.find(R"(["******","******","******","******","******","******","******",0,"******")"),
                  std::string::npos)
            << out;
        EXPECT_NE(out.find(R"(],["http",1,"get",)"), std::string::npos) << out;  // the next entry as always

        const auto places = ReadDocumentPlaces(other);
        ASSERT_TRUE(places);
        ASSERT_EQ(places->unread.size(), 1u);
        EXPECT_EQ(places->unread[0].channel, 1);
        EXPECT_EQ(places->unread[0].kind, kind);
        EXPECT_TRUE(
            std::string_view(other).substr(places->unread[0].entry.start).starts_with("\"" + std::string(kind)));
    }
    EXPECT_TRUE(ReadDocumentPlaces(text)->unread.empty());
}

// The device reads GBK: the second byte of a character may be a backslash, right before a closing
// quote, which it does not escape. Only the credentials go, nothing after them.
TEST(Redact, CharactersEndingInABackslashEscapeNoQuote)
{
    Configuration c = WithSecrets();
    const std::string character = "\x95\x5C";
    c.NetPar[1].Mqtt.User = "u" + character;
    c.NetPar[1].Mqtt.Psw = std::string(kSecrets[0]) + character;
    c.NetPar[2].Http.Basic = std::string(kSecrets[1]) + character;
    const std::string text = ComposeWriteConfigCommand(c);
    std::string masked = Replaced(text, "\"" + c.NetPar[1].Mqtt.Psw + "\"", "\"******\"");
    masked = Replaced(masked, "\"" + c.NetPar[2].Http.Basic + "\"", "\"******\"");
    EXPECT_EQ(RedactCredentials(text), Masked(masked, {kSecrets[2], kSecrets[3], kSecrets[4]}));
}

// A piece shown after the start of its document, which was shown before: found in that context,
// a value it begins inside of included.
TEST(Redact, PieceInTheContextOfItsDocument)
{
    const std::string text = ComposeWriteConfigCommand(WithSecrets());
    const std::string whole = RedactCredentials(text);
    std::size_t afterMask = 0;
    for (const char* secret : kSecrets) {  // in document order
        SCOPED_TRACE(secret);
        afterMask = whole.find(kRedactedValue, afterMask) + kRedactedValue.size();
        const std::string rest = whole.substr(afterMask);  // from the value's closing quote on
        const std::size_t at = text.find(secret), size = std::strlen(secret);
        EXPECT_EQ(RedactCredentials(text, at - 1), "\"******" + rest);
        EXPECT_EQ(RedactCredentials(text, at), "******" + rest);
        EXPECT_EQ(RedactCredentials(text, at + 2), "******" + rest);
        EXPECT_EQ(RedactCredentials(text, at + size), rest);
    }
    EXPECT_EQ(RedactCredentials(text, text.size()), "");
}

// Texts made so that a search for the end of each value runs to the end of the text: a reply
// of this kind used to freeze the window for a minute at 1 MiB.
std::string Hostile(std::string_view unit, std::size_t size, std::string_view tail = {})
{
    std::string text;
    while (text.size() + tail.size() < size)
        text += unit;
    return text += tail;
}

const struct HostileText {
    const char* name;
    std::string_view unit;
    std::string_view tail;
} kHostile[] = {
    {"OneNET MODBUS entries", R"(["onenet","MODBUS","")", {}},
    {"MQTT entries", R"(["mqtt",",)", {}},
    {"HTTP entries", R"(["http",1,)", {}},
    {"Alibaba entries with one end", R"(["aliyun",,,,,x)", R"(","basic",0,0,0,"a","b"])"},
    {"separators without entries", R"(",1,")", {}},
    {"MQTT entries with blanks", "[ \"mqtt\" ,\n\"", {}},
    {"Alibaba entries with blanks and one end", "[\t\"aliyun\" , , , , ,x", R"(" , "basic" , 0,0,0,"a","b" ])"},
    {"quoted values after conf", R"("conf":[["a\"",")", {}},
    {"escaped quotes", R"(["onenet","MODBUS","\\\"\")", {}},
};

// Microseconds of processor time; on Windows, where clock() counts wall time in whole
// milliseconds (a short run would read as 0 or 1), microseconds of a steady clock.
#ifdef _WIN32
constexpr bool kProcessorTime = false;
#else
constexpr bool kProcessorTime = true;
#endif

double ClockTicks()
{
    if constexpr (kProcessorTime)
        return double(std::clock()) * (1e6 / CLOCKS_PER_SEC);
    else
        return std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Processor time of redacting size bytes of text in calls of pieceSize bytes each, the best of
// a few tries so that a loaded machine does not decide the result. Tries stop early once one is
// within bound times reference, or is so far beyond it that no disturbance explains it: with
// processor time only, since on a wall clock one wait for the processor explains any excess.
double BestTime(const HostileText& h, std::size_t pieceSize, std::size_t size, double reference = 0, double bound = 0)
{
    const std::string piece = Hostile(h.unit, pieceSize, h.tail);
    double best = 1e300;
    for (int attempt = 0; attempt < (kProcessorTime ? 5 : 9); ++attempt) {
        const double start = ClockTicks();
        std::size_t out = 0;
        for (std::size_t done = 0; done < size; done += pieceSize)
            out += RedactCredentials(piece).size();
        const double took = std::max(ClockTicks() - start, 1.0);
        best = std::min(best, took);
        EXPECT_GT(out, 0u);
        if (reference > 0 && (took < bound * reference || (kProcessorTime && took > 2 * bound * reference)))
            break;
    }
    return best;
}

// The same number of bytes costs about as much in sixteen texts as in one sixteen times as long;
// with a cost that grows with the square of the length, the long one costs sixteen times as
// much. The bound leaves room for what makes short texts cheaper per byte even in linear time
// (caches, the allocator's small blocks: up to three times here, on a loaded machine).
TEST(Redact, CostGrowsLinearlyWithTheLength)
{
    constexpr std::size_t kShort = 16 * 1024, kLong = 256 * 1024;
    constexpr double kBound = 8;
    for (const HostileText& h : kHostile) {
        SCOPED_TRACE(h.name);
        const double shortTexts = BestTime(h, kShort, kLong);
        const double longText = BestTime(h, kLong, kLong, shortTexts, kBound);
        EXPECT_LT(longText / shortTexts, kBound) << longText << " against " << shortTexts << " microseconds";
    }
}

// What the cost is about: every value of those texts is still replaced.
TEST(Redact, HostileTextsAreStillRedacted)
{
    const std::string modbus = RedactCredentials(Hostile(R"(["onenet","MODBUS","1","k3y","1",1])", 4096));
    EXPECT_EQ(modbus.find("k3y"), std::string::npos);
    const std::string ali =
        RedactCredentials(Hostile(R"(["aliyun","auto","1","1","cn","pk","I0","S0","basic",0,0,0,"a","b"],)", 4096));
    EXPECT_EQ(ali.find("I0"), std::string::npos);
    EXPECT_EQ(ali.find("S0"), std::string::npos);
    EXPECT_NE(ali.find("pk"), std::string::npos);
}

}  // namespace

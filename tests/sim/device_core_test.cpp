/*
 * Feeds bytes to a simulated device core and checks what it sends back, which document it stores
 * and which commands it records. The core sees time only through the arguments of its calls, so
 * restarts, silence limits and baud pacing are tested to the microsecond without waiting. Device
 * wraps a core: Say() hands over bytes and collects what is due at that same moment, while later
 * output needs a further TakeOutput(). An accepted write starts a restart during which input is
 * ignored, so tests that go on afterwards either skip past it or set its length to zero.
 */
#include "sim/device_core.h"

#include "tests/common/printers.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace std::chrono_literals;
using kx9sim::DeviceCore;
using kx9sim::DeviceOptions;
using kx9sim::Time;

namespace {

// The document follows directly. The tests send no line end after it, since the brace that closes
// the document also ends the command.
const std::string kPrefix = "config,writeconfig,";

// A core on a fake clock, with its transcript collected.
struct Device {
    explicit Device(DeviceOptions options = {}) : core(std::move(options))
    {
        // The callback holds this, so a Device must stay where it was built: a copied or moved
        // core would go on writing to the old transcript.
        core.SetTranscript([this](std::string_view c) { transcript.emplace_back(c); });
    }
    // Sends bytes at time t and returns what is due by then.
    std::string Say(std::string_view bytes, Time t)
    {
        core.Receive(bytes, t);
        // Output left over from earlier calls and due by t is returned too, ahead of or together
        // with the new reply.
        return core.TakeOutput(t);
    }
    DeviceCore core;
    std::vector<std::string> transcript;
};

// Commands are matched with their case, and anything unknown gets ERROR. A write prefix with no
// opening brace is answered at its line end, without waiting for the silence limit.
TEST(DeviceCoreQueries, EachQueryGetsItsOneLineReply)
{
    struct Case {
        const char* command;
        const char* reply;
    } cases[] = {
        {"rrpc,getimei", "+IMEI: 861234567890123\r\n"},
        {"rrpc,getcsq", "+CSQ: 23,0\r\n"},
        {"rrpc,getver", "+VER: KX9-LA V1.2.7\r\n"},
        {"rrpc,geticcid", "+ICCID: 89860123456789012345\r\n"},
        {"rrpc,getproject", "+PROJECT: KX9_DEMO\r\n"},
        {"rrpc,getlocation", "+LOCATION: 121.473701,31.230416\r\n"},
        {"rrpc,getvbatt", "+VBATT: 4012mV\r\n"},
        {"rrpc,getfoo", "ERROR\r\n"},
        {"RRPC,GETIMEI", "ERROR\r\n"},
        {"config,writeconfig,", "ERROR\r\n"},  // a prefix with no document
        {"config,writeconfig,abc", "ERROR\r\n"},
    };
    for (const Case& c : cases) {
        Device d;
        EXPECT_EQ(d.Say(std::string(c.command) + "\r\n", 0s), c.reply) << c.command;
        Device lf;
        EXPECT_EQ(lf.Say(std::string(c.command) + "\n", 0s), c.reply) << c.command << " (LF only)";
    }
}

TEST(DeviceCoreQueries, LinesMayArriveInPiecesAndTogether)
{
    Device d;
    EXPECT_EQ(d.Say("rrpc,ge", 0ms), "");
    // The carriage return alone does not end the line; the reply comes with the line feed that
    // opens the next piece.
    EXPECT_EQ(d.Say("timei\r", 5ms), "");
    EXPECT_EQ(d.Say("\n\r\nrrpc,getcsq\r\nnonsense\r\n", 9ms),
              "+IMEI: 861234567890123\r\n+CSQ: 23,0\r\nERROR\r\n");  // the empty line is ignored
}

TEST(DeviceCoreQueries, FactsAreConfigurable)
{
    DeviceOptions options;
    options.facts.imei = "860000000000001";
    Device d(options);
    EXPECT_EQ(d.Say("rrpc,getimei\r\n", 0s), "+IMEI: 860000000000001\r\n");
}

TEST(DeviceCoreQueries, AWanderingSignalMovesByAFewStepsAndStaysInRange)
{
    DeviceOptions options;
    options.csqWanders = true;
    // Starts one below the top, so that a step of two upwards would leave the range if the core
    // did not hold it back.
    options.facts.csq = "30,0";
    Device d(options);
    // lowest and highest start at the opposite ends, so the first reply sets both.
    int last = 30, lowest = 31, highest = 0;
    bool moved = false;
    for (int i = 0; i < 400; ++i) {
        const std::string reply = d.Say("rrpc,getcsq\r\n", Time{i});
        ASSERT_TRUE(reply.starts_with("+CSQ: ") && reply.ends_with(",0\r\n")) << reply;
        // Skips the six characters of "+CSQ: ", and stoi stops at the comma: "+CSQ: 29,0" gives
        // 29.
        const int csq = std::stoi(reply.substr(6));
        EXPECT_LE(std::abs(csq - last), 2);
        moved = moved || csq != last;
        lowest = std::min(lowest, csq);
        highest = std::max(highest, csq);
        last = csq;
    }
    // A signal that stood still would pass all the range checks, so movement is asked for
    // separately.
    EXPECT_TRUE(moved);
    EXPECT_GE(lowest, 8);
    EXPECT_LE(highest, 31);
    EXPECT_EQ(d.Say("rrpc,getimei\r\n", Time{500}), "+IMEI: 861234567890123\r\n");
}

TEST(DeviceCoreDocument, FactoryDocumentIsLargeAcceptableAndReadBack)
{
    const std::string& factory = kx9sim::BuiltInFactoryDocument();
    EXPECT_GT(factory.size(), 1000u);
    EXPECT_TRUE(kx9sim::IsAcceptableDocument(factory));
    // With no line break inside, the document and the CR LF sent after it make a single line.
    EXPECT_EQ(factory.find_first_of("\r\n"), std::string::npos);

    Device d;
    EXPECT_EQ(d.Say("config,readconfig\r\n", 0s), factory + "\r\n");
}

TEST(DeviceCoreDocument, AcceptedWriteIsStoredExactlyAndAnsweredOk)
{
    // GBK characters whose second byte looks like '}' or '\' must not end the document or escape
    // the quote; raw CR, LF and TAB inside a string are accepted as a lenient device does.
    const std::string document = "{\"upprot\":[\"a\x81}\x95\\\",\"line1\r\nline2\tend\"],\"n\":{\"x\":[1,2]},\"b\":0}";
    Device d;
    EXPECT_EQ(d.Say(kPrefix + document, 1s), "OK\r\n");
    EXPECT_EQ(d.core.Document(), document);
    // The write at 1 s starts the default restart of 30 s, so a read before 31 s would get no
    // answer.
    EXPECT_EQ(d.Say("config,readconfig\r\n", 40s), document + "\r\n");
}

TEST(DeviceCoreDocument, RejectedWritesKeepTheOldDocument)
{
    // Some of these close and are refused at once, others never do. In the first, the quotes pair
    // up as "psw", "a" and ",", and the last one opens a text that swallows the closing brace.
    const std::string cases[] = {
        "{\"psw\":\"a\"b\",\"n\":1}",  // unescaped quote inside a text
        "{\"a\":\"\x80\"}",            // lone high byte
        "{\"a\":\"x\xFF\"}",
        "{\"a\":\"\x81\x7F\"}",  // a lead byte without a valid second byte
        "{\"a\":\"\x01\"}",      // other control character
        "{\"a\":\"\\q\"}",       // backslash that starts no escape
        "{\"a\":1,}",
        "{\"a\":08}",
        "{\"uartReadTime\":,\"b\":1}",  // an empty bare text
    };
    for (const std::string& document : cases) {
        DeviceOptions options;
        options.writeIdleLimit = 3s;
        Device d(options);
        std::string out = d.Say(kPrefix + document, 1s);
        // A document that never balances is answered when the silence runs out.
        out += d.core.TakeOutput(1s + options.writeIdleLimit);
        // Both ways of failing give exactly one ERROR: at once, or after the silence limit at 1 s
        // + 3 s = 4 s.
        EXPECT_EQ(out, "ERROR\r\n") << document;
        EXPECT_EQ(d.core.Document(), kx9sim::BuiltInFactoryDocument()) << document;
        // An answer here shows that a refused write starts no restart and leaves no bytes behind
        // to spoil the next command.
        EXPECT_EQ(d.Say("rrpc,getcsq\r\n", 10s), "+CSQ: 23,0\r\n") << "after " << document;
    }
}

TEST(DeviceCoreDocument, UnclosedWriteTimesOutAfterSilenceOnly)
{
    Device d;
    EXPECT_EQ(d.Say(kPrefix + "{\"a\":[1,", 0s), "");
    EXPECT_EQ(d.Say("2,", 2s), "");  // still arriving
    // The limit runs from the last byte, not from the start of the command: 2 s + 3 s = 5 s.
    EXPECT_EQ(d.core.NextWakeup(), Time{5s});
    EXPECT_EQ(d.core.TakeOutput(5s - 1us), "");
    EXPECT_EQ(d.core.TakeOutput(5s), "ERROR\r\n");
    // The cut-off command is recorded too, joined from its two pieces.
    ASSERT_EQ(d.transcript.size(), 1u);
    EXPECT_EQ(d.transcript[0], kPrefix + "{\"a\":[1,2,");
    EXPECT_EQ(d.Say("rrpc,getcsq\r\n", 6s), "+CSQ: 23,0\r\n");
}

TEST(DeviceCoreDocument, OverlongCommandIsRejectedAndItsBurstDropped)
{
    DeviceOptions options;
    options.commandSizeLimit = 64;
    Device d(options);
    const std::string tail(100, 'x');
    // The prefix has 19 bytes and the document 108, so the 127 bytes pass the limit of 64 and the
    // refusal does not wait for the end.
    EXPECT_EQ(d.Say(kPrefix + "{\"a\":\"" + tail + "\"}", 0s), "ERROR\r\n");
    EXPECT_EQ(d.Say(tail + "\"}", 50ms), "");  // rest of the same burst
    // After 950 ms of quiet the burst counts as over and input is heard again.
    EXPECT_EQ(d.Say("rrpc,getcsq\r\n", 1s), "+CSQ: 23,0\r\n");
    EXPECT_EQ(d.Say(tail + "\r\n", 2s), "ERROR\r\n");  // an overlong plain line
    EXPECT_EQ(d.core.Document(), kx9sim::BuiltInFactoryDocument());
}

TEST(DeviceCoreDocument, PlusPlusPlusRestoresTheFactoryDocument)
{
    DeviceOptions options;
    // Without a restart the "+++" one second after the write is heard; the default 30 s would
    // swallow it.
    options.restartTime = 0s;
    Device d(options);
    ASSERT_EQ(d.Say(kPrefix + "{\"a\":1}", 0s), "OK\r\n");
    EXPECT_EQ(d.Say("+++\r\n", 1s), "OK\r\n");
    EXPECT_EQ(d.Say("config,readconfig\r\n", 2s), kx9sim::BuiltInFactoryDocument() + "\r\n");
}

// Blanks and line ends around the document are cut off, while those inside a text stay. Text after
// the closing brace, an empty file or a value other than an object gives no document.
TEST(DeviceCoreDocument, FileContentMayBeTheWriteCommandOrABareDocument)
{
    EXPECT_EQ(kx9sim::DocumentFromFile(kPrefix + "{\"a\":1}\r\n"), "{\"a\":1}");
    EXPECT_EQ(kx9sim::DocumentFromFile("  {\"a\":\"x\r\ny\"}\n"), "{\"a\":\"x\r\ny\"}");
    EXPECT_EQ(kx9sim::DocumentFromFile("{\"a\":1} trailing"), std::nullopt);
    EXPECT_EQ(kx9sim::DocumentFromFile(""), std::nullopt);
    EXPECT_EQ(kx9sim::DocumentFromFile("[1,2]"), std::nullopt);  // not an object

    DeviceOptions options;
    options.factoryDocument = "{\"mine\":1}";
    Device d(options);
    EXPECT_EQ(d.Say("config,readconfig\r\n", 0s), "{\"mine\":1}\r\n");
}

TEST(DeviceCoreTiming, RestartWindowIgnoresAllInput)
{
    Device d;  // default restart time: 30 s
    // The query in the same burst is lost as well, because the restart begins with the closing
    // brace. It lasts from 10 s to 40 s.
    ASSERT_EQ(d.Say(kPrefix + "{\"a\":1}rrpc,getimei\r\n", 10s), "OK\r\n");
    EXPECT_EQ(d.Say("rrpc,getimei\r\n", 20s), "");
    EXPECT_EQ(d.Say("+++\r\n", 40s - 1us), "");
    EXPECT_EQ(d.core.Document(), "{\"a\":1}");
    EXPECT_EQ(d.Say("rrpc,getimei\r\n", 40s), "+IMEI: 861234567890123\r\n");
    // The three commands that fell into the restart are not recorded either.
    EXPECT_EQ(d.transcript, (std::vector<std::string>{kPrefix + "{\"a\":1}", "rrpc,getimei"}));
}

TEST(DeviceCoreTiming, ASwappedUnitAnswersAfterTheRestartAsAnotherOne)
{
    DeviceOptions options;
    options.factoryDocument = "{\"mine\":1}";
    // The swap takes place in the restart after the first write. The new unit has its own IMEI and
    // the factory document, so what was written is gone.
    options.swapImei = "861234567890777";
    Device d(options);
    ASSERT_EQ(d.Say(kPrefix + "{\"a\":1}", 0s), "OK\r\n");
    EXPECT_EQ(d.Say("rrpc,getimei\r\n", 31s), "+IMEI: 861234567890777\r\n");
    EXPECT_EQ(d.Say("config,readconfig\r\n", 32s), "{\"mine\":1}\r\n");  // never written
    // The next write is the new unit's own.
    ASSERT_EQ(d.Say(kPrefix + "{\"b\":2}", 33s), "OK\r\n");
    // The second restart ends at 33 s + 30 s = 63 s. The unit is not swapped again and keeps what
    // it was given.
    EXPECT_EQ(d.Say("rrpc,getimei\r\n", 70s), "+IMEI: 861234567890777\r\n");
    EXPECT_EQ(d.core.Document(), "{\"b\":2}");
}

TEST(DeviceCoreTiming, ConfigReplySplitsWithAPause)
{
    DeviceOptions options;
    options.splitAfter = 100;
    options.splitPause = 300ms;
    Device d(options);
    const std::string expected = kx9sim::BuiltInFactoryDocument() + "\r\n";
    const std::string first = d.Say("config,readconfig\r\n", 1s);
    EXPECT_EQ(first, expected.substr(0, 100));
    // The remainder is due one pause after the first part: 1 s + 300 ms.
    EXPECT_EQ(d.core.NextWakeup(), Time{1300ms});
    EXPECT_EQ(d.core.TakeOutput(1300ms - 1us), "");
    // A query answered meanwhile queues behind the document, as on one serial line.
    d.core.Receive("rrpc,getcsq\r\n", 1100ms);
    EXPECT_EQ(d.core.TakeOutput(1300ms), expected.substr(100) + "+CSQ: 23,0\r\n");
    // Short replies are never split.
    EXPECT_EQ(d.Say("rrpc,getimei\r\n", 2s), "+IMEI: 861234567890123\r\n");
}

TEST(DeviceCoreTiming, PacedOutputFollowsTheBaudRate)
{
    DeviceOptions options;
    options.paceBaud = 9600;  // 10 bits per byte: 1041.67 us a byte
    Device d(options);
    d.core.Receive("rrpc,getimei\r\n", 0s);
    // The time of the first byte is rounded up to a whole microsecond, so a caller that wakes then
    // finds the byte ready.
    EXPECT_EQ(d.core.NextWakeup(), Time{1042us});
    EXPECT_EQ(d.core.TakeOutput(1041us), "");
    EXPECT_EQ(d.core.TakeOutput(1042us), "+");
    // 10 ms hold nine whole byte times, and one byte was already taken, which leaves these eight.
    EXPECT_EQ(d.core.TakeOutput(10ms), "IMEI: 86");  // 9 bytes by 10 ms
    EXPECT_EQ(d.core.TakeOutput(1s), "1234567890123\r\n");
    // With the queue empty and nothing else planned there is no time to wake up for.
    EXPECT_EQ(d.core.NextWakeup(), std::nullopt);
}

TEST(DeviceCoreTiming, SilentDeviceAnswersNothingButHearsEverything)
{
    DeviceOptions options;
    options.silent = true;
    Device d(options);
    std::string out = d.Say("rrpc,getimei\r\nbad\r\n" + kPrefix + "{\"a\":1}", 0s);
    out += d.Say("config,readconfig\r\n", 1s);
    out += d.core.TakeOutput(60s);
    EXPECT_EQ(out, "");
    // A silent device does not store the write, so it does not restart. That is why the read at 1
    // s is still recorded, as the fourth command.
    EXPECT_EQ(d.core.Document(), kx9sim::BuiltInFactoryDocument());
    EXPECT_EQ(d.transcript.size(), 4u);
}

TEST(DeviceCoreTiming, UnsolicitedLinesComeEveryPeriodExceptWhileRestarting)
{
    DeviceOptions options;
    options.unsolicitedEvery = 1s;
    options.restartTime = 5s;
    Device d(options);
    EXPECT_EQ(d.core.NextWakeup(), Time{1s});
    EXPECT_EQ(d.core.TakeOutput(999ms), "");
    // Lines that came due since the last call are all handed over together, here those of 1 s and
    // 2 s.
    EXPECT_EQ(d.core.TakeOutput(2s), "+CSQ: 23,0\r\n+CSQ: 23,0\r\n");
    // The restart lasts until 2.5 s + 5 s = 7.5 s.
    EXPECT_EQ(d.Say(kPrefix + "{\"a\":1}", 2500ms), "OK\r\n");
    EXPECT_EQ(d.core.TakeOutput(7s), "");  // 3 s .. 7 s fall in the restart
    // One line only: those skipped during the restart are not made up for.
    EXPECT_EQ(d.core.TakeOutput(8s), "+CSQ: 23,0\r\n");
}

TEST(DeviceCoreTranscript, RecordsEveryCommandByteForByte)
{
    DeviceOptions options;
    // A restart after the write would keep the final "+++" out of the transcript.
    options.restartTime = 0s;
    Device d(options);
    const std::string write = kPrefix + "{\"t\":\"a\r\nb\"}";
    d.Say("rrpc,getimei\r\n\r\nfoo bar\nconfig,readconfig\r\n", 0s);
    d.Say(write, 1s);
    d.Say("+++\r\n", 2s);
    // The line end that closes a command is left out and the empty line gives no entry, but the CR
    // LF inside the document is kept.
    EXPECT_EQ(d.transcript, (std::vector<std::string>{"rrpc,getimei", "foo bar", "config,readconfig", write, "+++"}));
}

TEST(DeviceCoreLine, ResetLineDropsPartialInputAndPendingOutput)
{
    DeviceOptions options;
    options.paceBaud = 9600;
    Device d(options);
    d.core.Receive("config,readconfig\r\nrrpc,get", 0s);
    d.core.ResetLine(5ms);
    // Nothing was collected before the reset, so even the few bytes already due by 5 ms are
    // dropped.
    EXPECT_EQ(d.core.TakeOutput(10s), "");
    std::string reply = d.Say("rrpc,getcsq\r\n", 11s);
    // At this pace the first byte is due about 1 ms after the query, so Say() returns nothing yet.
    // Had "rrpc,get" survived the reset, it would have run into the new command and made it an
    // ERROR.
    reply += d.core.TakeOutput(12s);
    EXPECT_EQ(reply, "+CSQ: 23,0\r\n");
}

}  // namespace

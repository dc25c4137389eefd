#include "link/reply_router.h"

#include "document/redact.h"

#include "device_documents.h"

#include "tests/common/layouts.h"
#include "tests/common/printers.h"

#include <gtest/gtest.h>

namespace {

using Kind = ReplyAction::Kind;
using namespace std::chrono_literals;

// One hour past the clock's epoch, so test times differ from a default-constructed TimePoint.
const ReplyRouter::TimePoint t0{std::chrono::hours(1)};

// Reduces an outcome to its kinds in order, so one comparison checks the number, order and kind of
// the actions together.
std::vector<Kind> Kinds(const ReplyOutcome& out)
{
    std::vector<Kind> kinds;
    for (const auto& a : out.actions)
        kinds.push_back(a.kind);
    return kinds;
}

TEST(ReplyRouter, SinglePackagesFollowTheSizeAndOkThresholds)
{
    // The table sits on the borders. Under two bytes nothing is counted or logged. An upper-case
    // "OK" at the front restarts the countdown up to 200 bytes: "OK" plus 198 is 200 and still an
    // answer, while "OK" plus 199 is 201 and is read as a document instead.
    const struct {
        const char* name;
        std::string package;
        std::size_t counted;
        std::vector<Kind> kinds;
    } cases[] = {
        {"one byte", "O", 0, {}},
        {"nothing", "", 0, {}},
        {"OK CR LF", "OK\r\n", 4, {Kind::Log, Kind::RestartCountdown}},
        {"bare OK", "OK", 2, {Kind::Log, Kind::RestartCountdown}},
        {"lower-case ok", "ok\r\n", 4, {Kind::Log}},
        {"Ok", "Ok\r\n", 4, {Kind::Log}},
        {"query reply", "+CSQ: 23,0\r\n", 12, {Kind::Log}},
        {"200 bytes beginning OK", "OK" + std::string(198, 'x'), 200, {Kind::Log, Kind::RestartCountdown}},
        {"201 bytes beginning OK", "OK" + std::string(199, 'x'), 201, {Kind::Log, Kind::ReadDocument}},
        {"201 bytes of anything", std::string(201, 'x'), 201, {Kind::Log, Kind::ReadDocument}},
        {"whole document", testdocs::kStartup, testdocs::kStartup.size(), {Kind::Log, Kind::ReadDocument}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ReplyRouter router;
        auto out = router.OnPackage(c.package, t0);
        EXPECT_EQ(out.countBytes, c.counted);
        EXPECT_EQ(Kinds(out), c.kinds);
        for (const auto& a : out.actions) {
            // The bytes of a RestartCountdown action are left unchecked.
            if (a.kind == Kind::Log || a.kind == Kind::ReadDocument) {
                EXPECT_EQ(a.bytes, c.package);
            }
        }
        // Even the document leaves nothing held, because it is complete within one package.
        EXPECT_FALSE(router.Holding());
    }
}

TEST(ReplyRouter, DocumentInPiecesIsJoinedAndLoggedOnceWhenComplete)
{
    const std::string& doc = testdocs::kStartup;
    // The numbers are cut offsets, not lengths: {120, 400} gives the pieces 0-119, 120-399 and 400
    // to the end.
    const std::vector<std::vector<std::size_t>> splits = {
        {300},                  // two pieces
        {1, 200},               // a one-byte first piece
        {120, 400},             // three pieces
        {doc.size() - 1},       // the closing brace alone
        {doc.size() - 2},       // "}}" alone: the warn member closes in the last piece
        {10, 20, 30, 40, 300},  // many small pieces
    };
    for (const auto& cuts : splits) {
        SCOPED_TRACE(::testing::PrintToString(cuts));
        ReplyRouter router;
        std::size_t counted = 0, from = 0;
        auto now = t0;
        std::vector<std::size_t> bounds = cuts;
        // The document size closes the last piece, so n cuts make n + 1 packages.
        bounds.push_back(doc.size());
        for (std::size_t i = 0; i < bounds.size(); ++i) {
            auto out = router.OnPackage(std::string_view(doc).substr(from, bounds[i] - from), now);
            counted += out.countBytes;
            from = bounds[i];
            // 300 ms between pieces stays well inside the 2 s quiet period, so no piece is given
            // up here.
            now += 300ms;
            if (i + 1 < bounds.size()) {
                EXPECT_TRUE(out.actions.empty());  // nothing logged or read while held
                // A lone first byte is dropped uncounted, so with the cuts {1, 200} holding starts
                // at the second piece and the total ends one short.
                if (i > 0 || bounds[0] > 1) {
                    EXPECT_TRUE(router.Holding());
                }
            } else {
                ASSERT_EQ(Kinds(out), (std::vector<Kind>{Kind::Log, Kind::ReadDocument}));
                // Compared from this member on, because the joined text lacks the opening brace
                // when that was the dropped first byte.
                EXPECT_EQ(out.actions[0].bytes.substr(out.actions[0].bytes.find("\"uartReadTime\":")),
                          doc.substr(doc.find("\"uartReadTime\":")));
                EXPECT_EQ(out.actions[1].bytes, out.actions[0].bytes);
            }
        }
        EXPECT_FALSE(router.Holding());
        // The counters see every real byte, whether or not a piece was held.
        EXPECT_EQ(counted, bounds[0] == 1 ? doc.size() - 1 : doc.size());
    }
}

TEST(ReplyRouter, HeldDocumentIsGivenUpAfterTwoQuietSeconds)
{
    const std::string& doc = testdocs::kStartup;
    ReplyRouter router;
    // 150 bytes are under the size threshold; they are held because they open a document.
    EXPECT_TRUE(router.OnPackage(doc.substr(0, 150), t0).actions.empty());
    EXPECT_EQ(router.Deadline(), t0 + 2s);
    EXPECT_TRUE(router.OnTimer(t0 + 1999ms).actions.empty());

    // More data restarts the quiet period.
    EXPECT_TRUE(router.OnPackage(doc.substr(150, 50), t0 + 1500ms).actions.empty());
    // 1500 ms plus the 2 s quiet period gives 3500 ms.
    EXPECT_EQ(router.Deadline(), t0 + 3500ms);
    EXPECT_TRUE(router.OnTimer(t0 + 3499ms).actions.empty());

    // The deadline itself already counts as expired, while one millisecond earlier did not.
    auto out = router.OnTimer(t0 + 3500ms);
    ASSERT_EQ(Kinds(out), (std::vector<Kind>{Kind::Log, Kind::DocumentIncomplete}));
    EXPECT_EQ(out.actions[0].bytes, doc.substr(0, 200));
    EXPECT_EQ(out.countBytes, 0u);  // counted when the pieces arrived
    EXPECT_FALSE(router.Holding());
    EXPECT_FALSE(router.Deadline().has_value());

    // The rest arriving afterwards is not a document of its own.
    ASSERT_GT(doc.size() - 200, ReplyRouter::kDocumentThreshold);
    auto late = router.OnPackage(doc.substr(200), t0 + 4s);
    EXPECT_EQ(Kinds(late), (std::vector<Kind>{Kind::Log, Kind::ReadDocument}));  // over 200 bytes
}

TEST(ReplyRouter, PackageAfterTheQuietPeriodFirstReportsTheHeldDocument)
{
    ReplyRouter router;
    router.OnPackage(testdocs::kStartup.substr(0, 100), t0);
    // 2500 ms is past the deadline, so OnPackage itself must settle the old hold before it looks
    // at the new bytes. Otherwise "OK" would be joined to the held text and the countdown would
    // not restart.
    auto out = router.OnPackage("OK\r\n", t0 + 2500ms);  // the timer never ran
    EXPECT_EQ(Kinds(out), (std::vector<Kind>{Kind::Log, Kind::DocumentIncomplete, Kind::Log, Kind::RestartCountdown}));
    // Just the four new bytes; the held 100 were counted when they came.
    EXPECT_EQ(out.countBytes, 4u);
}

TEST(ReplyRouter, NewDocumentWhileHoldingReplacesTheHeldOne)
{
    const std::string& doc = testdocs::kStartup;
    ReplyRouter router;
    router.OnPackage(doc.substr(0, 300), t0);
    // 500 ms is inside the quiet period, so it is the new opening, not the time, that ends the
    // first hold.
    auto out = router.OnPackage(doc, t0 + 500ms);
    ASSERT_EQ(Kinds(out), (std::vector<Kind>{Kind::Log, Kind::DocumentIncomplete, Kind::Log, Kind::ReadDocument}));
    EXPECT_EQ(out.actions[3].bytes, doc);
    EXPECT_EQ(out.countBytes, doc.size());
}

TEST(ReplyRouter, TemplateTextThatMentionsTheWarnMemberDoesNotEndTheDocument)
{
    // A well-formed template value has its quotes escaped.
    std::string doc = testdocs::kStartup;
    const std::string tricky = R"(x\",\"warn\":{\"a\":[]}})";
    // The searched text is 11 characters long, so the insertion lands just behind the opening
    // quote of the first value.
    doc.insert(doc.find(R"("upprot":[")") + 11, tricky);
    // The first piece ends one byte past the planted braces, where a search that ignored the
    // escaped quotes would already see the end of the document.
    const std::size_t cut = doc.find(tricky) + tricky.size() + 1;
    EXPECT_FALSE(HoldsDocumentEnd(doc.substr(0, cut)));
    EXPECT_TRUE(HoldsDocumentEnd(doc));

    ReplyRouter router;
    EXPECT_TRUE(router.OnPackage(doc.substr(0, cut), t0).actions.empty());
    EXPECT_EQ(Kinds(router.OnPackage(doc.substr(cut), t0 + 100ms)), (std::vector<Kind>{Kind::Log, Kind::ReadDocument}));
}

// The device reads GBK: a character whose second byte is a backslash may stand right before a
// closing quote, which it does not escape; the document still ends where its braces close.
TEST(ReplyRouter, ACharacterEndingInABackslashEndsAString)
{
    std::string doc = testdocs::kStartup;
    doc.insert(doc.find(R"("adc0":[)") + 8, "\"\x95\x5C\"");  // a string of one Chinese character
    EXPECT_TRUE(HoldsDocumentEnd(doc));
    ReplyRouter router;
    EXPECT_TRUE(router.OnPackage(doc.substr(0, 300), t0).actions.empty());
    EXPECT_EQ(Kinds(router.OnPackage(doc.substr(300), t0 + 50ms)), (std::vector<Kind>{Kind::Log, Kind::ReadDocument}));
}

TEST(ReplyRouter, StartIsRecognisedByEitherOpening)
{
    EXPECT_TRUE(HoldsDocumentStart(R"({"fota":0,"uar)"));
    EXPECT_TRUE(HoldsDocumentStart(R"(config,writeconfig,{"fota":0)"));
    EXPECT_TRUE(HoldsDocumentStart(R"("uartReadTime":80,"flow")"));
    EXPECT_FALSE(HoldsDocumentStart(R"({"fo)"));
    EXPECT_FALSE(HoldsDocumentStart("OK\r\n"));
    // Blanks where JSON allows them.
    EXPECT_TRUE(HoldsDocumentStart("{\r\n  \"fota\" : 0"));
    EXPECT_TRUE(HoldsDocumentStart("\"uartReadTime\"\t:80"));
    EXPECT_FALSE(HoldsDocumentStart(R"({"fota" 0)"));
    EXPECT_FALSE(HoldsDocumentStart(R"(\"uartReadTime\" "x")"));
}

// Another writer's layout: blanks and line breaks between the members. The document is still
// held until its end and read once (the reader then refuses it).
TEST(ReplyRouter, PrettyPrintedDocumentIsJoinedUntilItsEnd)
{
    const std::string doc = layouts::Pretty(testdocs::kStartup, "  ", "\r\n");
    for (std::size_t cut = 2; cut < doc.size(); ++cut) {
        SCOPED_TRACE(cut);
        ReplyRouter router;
        std::string logged, read;
        for (const ReplyOutcome& out :
             {router.OnPackage(doc.substr(0, cut), t0), router.OnPackage(doc.substr(cut), t0 + 50ms)})
            for (const ReplyAction& a : out.actions)
                (a.kind == Kind::Log ? logged : read) += a.bytes;
        EXPECT_EQ(logged, doc);  // every byte once
        EXPECT_TRUE(read.ends_with(doc.substr(doc.find("\"uartReadTime\""))));
        EXPECT_FALSE(router.Holding());
    }
}

// The opening split so that no package holds it whole: the document is held from the package
// that completes it, read whole, and logged from there with the bytes before as the context.
TEST(ReplyRouter, StartSpanningPackagesIsHeldWithWhatCameBefore)
{
    const std::string doc = testdocs::kStartup.substr(testdocs::kStartup.find("\"uartReadTime\""));
    ReplyRouter router;
    const ReplyOutcome first = router.OnPackage(doc.substr(0, 5), t0);  // "uart
    ASSERT_EQ(Kinds(first), std::vector<Kind>{Kind::Log});
    EXPECT_TRUE(router.OnPackage(doc.substr(5, 300), t0 + 10ms).actions.empty());
    EXPECT_TRUE(router.Holding());
    const ReplyOutcome last = router.OnPackage(doc.substr(305), t0 + 20ms);
    ASSERT_EQ(Kinds(last), (std::vector<Kind>{Kind::Log, Kind::ReadDocument}));
    EXPECT_EQ(last.actions[0].bytes, doc.substr(5));
    EXPECT_EQ(last.actions[0].context, doc.substr(0, 5));
    EXPECT_EQ(last.actions[1].bytes, doc);

    // Bytes one by one (packages too short to be a reply): they still join the start.
    ReplyRouter slow;
    slow.OnPackage(doc.substr(0, 2), t0);
    for (std::size_t i = 2; i < 5; ++i)
        EXPECT_TRUE(slow.OnPackage(doc.substr(i, 1), t0 + 1ms * i).actions.empty());
    EXPECT_TRUE(slow.OnPackage(doc.substr(5, 300), t0 + 10ms).actions.empty());
    EXPECT_TRUE(slow.Holding());
}

// What comes of a document after it was given up is logged piece by piece, each with what came
// of the document before it, until the document's end, across commands sent meanwhile.
TEST(ReplyRouter, PiecesAfterAGivenUpStartCarryItAsTheirContext)
{
    const std::string& doc = testdocs::kWithMqttPassword;
    ReplyRouter router;
    router.OnPackage(doc.substr(0, 250), t0);
    ASSERT_EQ(Kinds(router.OnTimer(t0 + 2s)), (std::vector<Kind>{Kind::Log, Kind::DocumentIncomplete}));
    const ReplyOutcome second = router.OnPackage(doc.substr(250, 10), t0 + 3s);
    ASSERT_EQ(Kinds(second), std::vector<Kind>{Kind::Log});
    EXPECT_EQ(second.actions[0].context, doc.substr(0, 250));
    const ReplyOutcome third = router.OnPackage(doc.substr(260), t0 + 6s);
    EXPECT_EQ(third.actions.at(0).context, doc.substr(0, 260));
    // The document ended: what follows stands on its own.
    EXPECT_EQ(router.OnPackage("OK\r\n", t0 + 7s).actions.at(0).context, "");

    // A command and its answer meanwhile do not end it: the answer shows on its own, and the late
    // pieces are still part of the document.
    router.OnPackage(doc.substr(0, 250), t0 + 10s);
    router.OnTimer(t0 + 12s);
    const ReplyOutcome answer = router.OnPackage("+IMEI: 861234567890123\r\n", t0 + 13s);
    EXPECT_EQ(answer.actions.at(0), (ReplyAction{Kind::Log, "+IMEI: 861234567890123\r\n"}));
    EXPECT_EQ(router.OnPackage(doc.substr(250, 10), t0 + 14s).actions.at(0).context, doc.substr(0, 250));
    // Given up for good when the port closes.
    router.Reset();
    EXPECT_EQ(router.OnPackage(doc.substr(260, 10), t0 + 15s).actions.at(0).context, "");
}

// A document that grew past what the router holds was given up inside a value as long: nothing
// of what still comes of it is shown, since a credential may run on in it.
TEST(ReplyRouter, PiecesPastTheHeldBoundAreShownMasked)
{
    const std::string start = R"({"fota":0,"uartReadTime":80,"conf":[["mqtt","1","2","h","1","u",")";
    ReplyRouter router;
    router.OnPackage(start, t0);
    const std::string value(4096, 'k');
    ReplyOutcome out;
    for (auto now = t0; !out.actions.size(); now += 10ms)
        out = router.OnPackage(value, now);
    ASSERT_EQ(Kinds(out), (std::vector<Kind>{Kind::Log, Kind::DocumentIncomplete}));
    const ReplyOutcome next = router.OnPackage("kkk\",0,\"s\"", t0 + 1h);
    ASSERT_EQ(Kinds(next), std::vector<Kind>{Kind::Log});
    EXPECT_EQ(next.actions[0].bytes, kRedactedValue);
    EXPECT_EQ(next.countBytes, 10u);  // the real bytes
    // An answer to a command meanwhile is no end of it.
    EXPECT_EQ(router.OnPackage("+IMEI: 861234567890123\r\n", t0 + 2h).actions.at(0).bytes,
              "+IMEI: 861234567890123\r\n");
    EXPECT_EQ(router.OnPackage("kk\"]]", t0 + 2h).actions.at(0).bytes, kRedactedValue);
    router.Reset();
    EXPECT_EQ(router.OnPackage("OK\r\n", t0 + 3h).actions.at(0).bytes, "OK\r\n");
}

// Answers to commands sent while a document comes are no pieces of it; lines of other kinds are.
TEST(ReplyRouter, AnswersBetweenThePiecesOfAHeldDocumentStandOnTheirOwn)
{
    const std::string& doc = testdocs::kStartup;
    for (const std::string answer :
         {"+IMEI: 861234567890123\r\n", "OK\r\n", "ERROR\r\n", "+CSQ: 23,0\r\n+VER: V1\r\n"}) {
        SCOPED_TRACE(answer);
        ReplyRouter router;
        router.OnPackage(doc.substr(0, 300), t0);
        const ReplyOutcome between = router.OnPackage(answer, t0 + 500ms);
        ASSERT_FALSE(between.actions.empty());
        EXPECT_EQ(between.actions[0], (ReplyAction{Kind::Log, answer}));
        EXPECT_EQ(between.countBytes, answer.size());
        EXPECT_EQ(Kinds(router.OnPackage(doc.substr(300), t0 + 1s)).back(), Kind::ReadDocument);
    }
    for (const std::string piece : {"\"upprot\":[\"+IMEI: 1\r\n", "+IMEI: 1", "+IMEI: 1\r\nx\r\n"}) {
        SCOPED_TRACE(piece);
        ReplyRouter router;
        router.OnPackage(doc.substr(0, 300), t0);
        EXPECT_TRUE(router.OnPackage(piece, t0 + 500ms).actions.empty());  // joined
        EXPECT_TRUE(router.Holding());
    }
}

TEST(ReplyRouter, ResetLogsTheHeldPiecesOnceWithoutTheIncompleteReport)
{
    const std::string& doc = testdocs::kStartup;
    ReplyRouter router;
    EXPECT_TRUE(router.Reset().actions.empty());  // nothing held: nothing to log

    std::size_t counted = router.OnPackage(doc.substr(0, 100), t0).countBytes;
    // Bytes 100 to 249, so 250 are held in total.
    counted += router.OnPackage(doc.substr(100, 150), t0 + 300ms).countBytes;
    const ReplyOutcome out = router.Reset();
    ASSERT_EQ(Kinds(out), std::vector<Kind>{Kind::Log});
    // The log shows exactly what the counter counted.
    EXPECT_EQ(out.actions[0].bytes, doc.substr(0, 250));
    EXPECT_EQ(counted, 250u);
    // Reset hands back text that was counted on arrival; counting it again would double the total.
    EXPECT_EQ(out.countBytes, 0u);
    EXPECT_FALSE(router.Holding());
    // Reset also dropped the deadline: a timer call long afterwards finds nothing to report.
    EXPECT_TRUE(router.OnTimer(t0 + 10s).actions.empty());
    EXPECT_TRUE(router.Reset().actions.empty());
}

TEST(ReplyRouter, TheQuietPeriodCountsFromTheLastByteNotTheLastPackage)
{
    // 9600 baud: a package closes after 4096 bytes, 4.3 s of steady data.
    const std::string& doc = testdocs::kStartup;
    ReplyRouter router;
    EXPECT_TRUE(router.OnPackage(doc.substr(0, 300), t0).actions.empty());
    router.OnData(t0 + 1900ms);  // the next package is on its way
    router.OnData(t0 + 500ms);   // an older time moves nothing back
    EXPECT_EQ(router.Deadline(), t0 + 3900ms);
    // Without the OnData calls the hold would have ended at this very moment.
    EXPECT_TRUE(router.OnTimer(t0 + 2s).actions.empty());
    router.OnData(t0 + 4250ms);
    // The 4250 ms notice moved the deadline to 6250 ms, so this piece still completes the document
    // although 3900 ms has passed.
    auto out = router.OnPackage(doc.substr(300), t0 + 4300ms);
    EXPECT_EQ(Kinds(out), (std::vector<Kind>{Kind::Log, Kind::ReadDocument}));

    // Data that stops is still given up 2 s after its last byte.
    router.OnPackage(doc.substr(0, 300), t0 + 10s);
    router.OnData(t0 + 11s);
    // The last byte came at 11 s, so the hold lasts until 13 s; this is one millisecond before.
    EXPECT_TRUE(router.OnTimer(t0 + 12999ms).actions.empty());
    EXPECT_EQ(Kinds(router.OnTimer(t0 + 13s)), (std::vector<Kind>{Kind::Log, Kind::DocumentIncomplete}));

    // Bytes while nothing is held start no hold.
    router.OnData(t0 + 20s);
    EXPECT_FALSE(router.Holding());
}

}  // namespace

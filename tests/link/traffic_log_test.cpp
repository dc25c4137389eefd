#include "link/traffic_log.h"

#include "device_documents.h"
#include "link/reply_router.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

// A time stamp adds the header line. Each byte becomes two digits and a space, the last one
// included, and CR LF shows as 0D 0A.
TEST(TrafficLogFormat, ImeiCommandInHexWithTimeStamp)
{
    auto lines = FormatLogEntry(LogDirection::Transmit, "rrpc,getimei\r\n", true, "09:30:05");
    EXPECT_EQ(lines, (std::vector<LogLine>{
                         {LogLineKind::Header, kLogHexColour, ">[Tx->][09:30:05][Hex]"},
                         {LogLineKind::Hex, kLogHexColour, "72 72 70 63 2C 67 65 74 69 6D 65 69 0D 0A "},
                     }));
}

TEST(TrafficLogFormat, HeaderNamesDirectionAndMode)
{
    EXPECT_EQ(LogHeaderLine(LogDirection::Transmit, true, "12:00:01"), ">[Tx->][12:00:01][Hex]");
    EXPECT_EQ(LogHeaderLine(LogDirection::Transmit, false, "12:00:01"), ">[Tx->][12:00:01][asc]");
    EXPECT_EQ(LogHeaderLine(LogDirection::Receive, true, "23:59:59"), ">[Rx->][23:59:59][Hex]");
    EXPECT_EQ(LogHeaderLine(LogDirection::Receive, false, "00:00:00"), ">[Rx->][00:00:00][asc]");
}

TEST(TrafficLogFormat, TextModeIsGreenAndReceivedTextEndsAtTheFirstZero)
{
    EXPECT_EQ(FormatLogEntry(LogDirection::Receive, "OK\r\n", false, std::nullopt),
              (std::vector<LogLine>{{LogLineKind::Text, kLogTextColour, "OK\r\n"}}));

    // The explicit length keeps the bytes behind the embedded zero; built from the bare literal,
    // the string would end at "AB".
    const std::string withZero("AB\0CD", 5);
    EXPECT_EQ(FormatLogEntry(LogDirection::Receive, withZero, false, std::nullopt).at(0).bytes, "AB");
    // Hexadecimal shows every byte.
    EXPECT_EQ(FormatLogEntry(LogDirection::Receive, withZero, true, std::nullopt).at(0).bytes, "41 42 00 43 44 ");
    // GBK text passes as bytes; the caller decodes.
    EXPECT_EQ(FormatLogEntry(LogDirection::Transmit, "\xD6\xD0", false, "01:02:03").at(1).bytes, "\xD6\xD0");
    // An empty send still logs its (empty) data line.
    EXPECT_EQ(FormatLogEntry(LogDirection::Transmit, "", true, std::nullopt),
              (std::vector<LogLine>{{LogLineKind::Hex, kLogHexColour, ""}}));
}

// Joins header and data into one text, so a single search covers the whole entry.
std::string Shown(const std::vector<LogLine>& lines)
{
    std::string all;
    for (const auto& l : lines)
        all += l.bytes + "\n";
    return all;
}

// Not even the start of the secret may show (a document given up may end inside it).
void ExpectSecretHidden(const std::string& shown)
{
    // Three characters are enough to catch a masked value that still shows its beginning.
    const std::string start = testdocs::kSecret.substr(0, 3);
    const std::string startHex = HexDataLine(start);
    EXPECT_EQ(shown.find(start), std::string::npos) << shown;
    // HexDataLine ends with a space; dropping it makes the match independent of what follows the
    // third byte.
    EXPECT_EQ(shown.find(startHex.substr(0, startHex.size() - 1)), std::string::npos) << shown;
}

TEST(TrafficLogRedaction, SentAndReceivedDocumentsHideCredentialsInBothModes)
{
    // The document stands behind the command prefix here, so masking must also work when the text
    // does not start with a brace.
    const std::string command = "config,writeconfig," + testdocs::kWithMqttPassword;
    for (bool hex : {false, true}) {
        for (auto dir : {LogDirection::Transmit, LogDirection::Receive}) {
            const std::string shown = Shown(FormatLogEntry(dir, command, hex, "10:00:00"));
            ExpectSecretHidden(shown);
            // 2A is the code of '*', so the hexadecimal line has to be made from the masked text
            // and not from the original bytes. Finding the mask also shows that the value was
            // replaced, not that it was absent.
            EXPECT_NE(shown.find(hex ? "2A 2A 2A 2A 2A 2A" : "******"), std::string::npos) << shown;
        }
    }
    // Other traffic is shown as it is.
    EXPECT_EQ(FormatLogEntry(LogDirection::Receive, "+CSQ: 23,0\r\n", false, std::nullopt).at(0).bytes,
              "+CSQ: 23,0\r\n");
}

TEST(TrafficLogRedaction, DocumentSplitAcrossPackagesNeverShowsTheSecret)
{
    const std::string& doc = testdocs::kWithMqttPassword;
    // The cuts run from two bytes before the value to two bytes past it, which is its length plus
    // five positions.
    const std::size_t secretAt = doc.find(testdocs::kSecret);
    // Cuts before, inside and right after the password value.
    for (std::size_t cut = secretAt - 2; cut <= secretAt + testdocs::kSecret.size() + 2; ++cut) {
        for (bool complete : {true, false}) {
            SCOPED_TRACE(::testing::Message() << "cut " << cut << (complete ? " complete" : " given up"));
            ReplyRouter router;
            const ReplyRouter::TimePoint t0{};
            std::vector<ReplyOutcome> outcomes{router.OnPackage(doc.substr(0, cut), t0)};
            // The rest after 60 ms completes the document; otherwise the timer fires exactly when
            // the quiet period ends, and the unfinished text is logged with the password possibly
            // cut short.
            if (complete)
                outcomes.push_back(router.OnPackage(doc.substr(cut), t0 + std::chrono::milliseconds(60)));
            else
                outcomes.push_back(router.OnTimer(t0 + ReplyRouter::kDocumentQuiet));

            std::size_t counted = 0, logged = 0;
            for (const auto& out : outcomes) {
                counted += out.countBytes;
                for (const auto& action : out.actions) {
                    // Log actions still carry the real bytes. The masking happens in
                    // FormatLogEntry, so that is the output to search.
                    if (action.kind != ReplyAction::Kind::Log)
                        continue;
                    ++logged;
                    for (bool hex : {false, true})
                        ExpectSecretHidden(Shown(FormatLogEntry(LogDirection::Receive, action.bytes, hex, "10:00:00")));
                }
            }
            EXPECT_EQ(logged, 1u);                            // the joined text, once
            EXPECT_EQ(counted, complete ? doc.size() : cut);  // real bytes, not what the log shows
        }
    }
}

// A saved log shows in a terminal what the log shows, and makes it do nothing.
TEST(TrafficLogFormat, SavedLogEscapesControlCharacters)
{
    const struct {
        std::string shown, saved;
    } cases[] = {
        {"OK\n+IMEI: 86\x1b]0;x\x07\n", "OK\n+IMEI: 86\\x1b]0;x\\x07\n"},
        {"a\tb\x1b[2J\x7f", "a\tb\\x1b[2J\\x7f"},
        {"\xE4\xB8\xAD\xE2\x80\xAE"
         "cba\xC2\x9B",
         "\xE4\xB8\xAD\\u202e"
         "cba\\u009b"},  // 中, a direction override, C1
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SavedLogText(c.shown), c.saved) << c.shown;
}

// The log widget as the window drives it: trim from the top, then append.
struct FakeWidget {
    std::deque<std::string> paragraphs;
    std::vector<std::size_t> trims;
    // trimOldest counts paragraphs shown before this batch, so the erase must come before the
    // appends. The assertion returns from Apply before an oversized count could move the iterator
    // past the end.
    void Apply(LogModel::Batch batch)
    {
        ASSERT_LE(batch.trimOldest, paragraphs.size());
        if (batch.trimOldest)
            trims.push_back(batch.trimOldest);
        paragraphs.erase(paragraphs.begin(), paragraphs.begin() + static_cast<long>(batch.trimOldest));
        for (auto& b : batch.blocks)
            paragraphs.push_back(std::move(b.bytes));
    }
};

// Both bounds hold, the newest lines stay in order with none missing, and the widget is trimmed a
// tenth of the bound at a time: rarely, not on every batch.
TEST(LogModel, StaysBoundedKeepsTheNewestLinesAndTrimsInChunks)
{
    struct Case {
        const char* name;
        LogBounds bounds;
        std::size_t lineBytes;  // a number and padding up to this
    };
    const Case cases[] = {
        {"by paragraphs", {.maxBytes = 1'000'000, .maxBlocks = 1000}, 8},
        {"by bytes", {.maxBytes = 20'000, .maxBlocks = 100'000}, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LogModel model(c.bounds);
        FakeWidget widget;
        unsigned seed = 12345;
        int next = 0;
        const auto line = [&](int n) {
            std::string text = std::to_string(n);
            text.resize(std::max(text.size(), c.lineBytes), '.');
            return text;
        };
        for (int tick = 0; tick < 300; ++tick) {
            seed = seed * 1103515245u + 12345u;
            const int burst = tick == 150 ? 5000 : static_cast<int>((seed >> 16) % 40);  // one flood
            for (int i = 0; i < burst; ++i)
                model.Append({LogLineKind::Header, kLogTextColour, line(next++)});
            widget.Apply(model.TakeBatch());
            std::size_t bytes = 0;
            for (const auto& p : widget.paragraphs)
                bytes += p.size();
            ASSERT_LE(widget.paragraphs.size(), c.bounds.maxBlocks);
            ASSERT_LE(bytes, c.bounds.maxBytes);
            ASSERT_EQ(widget.paragraphs.size(), model.ShownBlocks());
            ASSERT_EQ(bytes, model.ShownBytes());
            for (std::size_t i = 0; i < widget.paragraphs.size(); ++i)
                ASSERT_EQ(widget.paragraphs[i], line(next - static_cast<int>(widget.paragraphs.size() - i)));
        }
        ASSERT_FALSE(widget.trims.empty());
        const std::size_t bound = std::min(c.bounds.maxBlocks, c.bounds.maxBytes / c.lineBytes);
        for (std::size_t trim : widget.trims)
            EXPECT_GE(trim, bound / 10);
        EXPECT_LE(widget.trims.size(), static_cast<std::size_t>(next) / (bound / 10));
        EXPECT_FALSE(model.HasPending());
    }
}

// A paragraph is a line as sent or received: however long, it is never cut into several, and
// only the device's own line ends start new ones.
TEST(LogModel, KeepsEveryLineWholeAndBreaksTextOnlyWhereTheDeviceDid)
{
    LogModel model;
    const std::string hex = HexDataLine(std::string(10 * 1024, '\x5A'));  // a 10 KB document
    std::string chinese;
    for (int i = 0; i < 3000; ++i)
        chinese += "\xD6\xD0";
    model.Append({LogLineKind::Hex, kLogHexColour, hex});
    model.Append({LogLineKind::Text, kLogTextColour, "a" + chinese});
    model.Append({LogLineKind::Text, kLogTextColour, "x\r\ny\rz\nw"});
    model.Append({LogLineKind::Text, kLogTextColour, "OK\r\n"});
    model.Append({LogLineKind::Text, kLogTextColour, ""});

    std::vector<std::string> blocks;
    for (const auto& b : model.TakeBatch().blocks)
        blocks.push_back(b.bytes);
    const std::vector<std::string> expected = {hex, "a" + chinese, "x", "y", "z", "w", "OK", "", ""};
    EXPECT_EQ(blocks, expected);
}

// Packages that go on from the one before: no header, and the lines join where they were cut,
// a CR LF cut in two included; a package after a pause, a send or a note starts anew.
TEST(LogModel, APackageThatGoesOnJoinsTheLineItContinues)
{
    const auto rx = [](std::string_view data, bool hex, bool continues) {
        return FormatLogEntry(LogDirection::Receive, data, hex, "12:00:00", {}, continues);
    };
    const struct {
        const char* what;
        std::vector<std::vector<LogLine>> entries;
        std::vector<std::string> shown;  // a paragraph that goes on in the one before has "+" before it
    } cases[] = {
        {"text",
         {rx("abc", false, false), rx("def\r\ngh", false, true)},
         {">[Rx->][12:00:00][asc]", "abc", "+def", "gh"}},
        {"hexadecimal", {rx("\x01", true, false), rx("\x02", true, true)}, {">[Rx->][12:00:00][Hex]", "01 ", "+02 "}},
        {"CR LF cut in two",
         {rx("ab\r", false, false), rx("\ncd", false, true)},
         {">[Rx->][12:00:00][asc]", "ab", "", "+cd"}},
        {"after a pause",
         {rx("ab", false, false), rx("cd", false, false)},
         {">[Rx->][12:00:00][asc]", "ab", ">[Rx->][12:00:00][asc]", "cd"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        LogModel model;
        for (const auto& entry : c.entries)
            model.Append(entry);
        std::vector<std::string> shown;
        for (const LogBlock& b : model.TakeBatch().blocks)
            shown.push_back((b.continues ? "+" : "") + b.bytes);
        EXPECT_EQ(shown, c.shown);
    }
}

// Past the line bound (far beyond any document) a line shows its start, cut between bytes or
// characters, and a grey note in a paragraph of its own says how much is left out.
TEST(LogModel, ALineBeyondTheLineBoundShowsItsStartAndANote)
{
    LogBounds bounds;
    bounds.maxLineBytes = 16;
    bounds.cutNote = [](std::size_t shown, std::size_t total) {
        return std::to_string(shown) + " of " + std::to_string(total);
    };
    LogModel model(bounds);
    std::string chinese;
    for (int i = 0; i < 9; ++i)
        chinese += "\xD6\xD0";
    model.Append({LogLineKind::Hex, kLogHexColour, HexDataLine("0123456789")});  // 30 characters
    model.Append({LogLineKind::Text, kLogTextColour, "a" + chinese});            // 19 bytes
    model.Append({LogLineKind::Text, kLogTextColour, "exactly sixteen."});

    const std::vector<LogBlock> expected = {
        {kLogHexColour, "30 31 32 33 34 "},
        {kLogNoteColour, "15 of 30"},
        {kLogTextColour, "a" + chinese.substr(0, 14)},  // 15 bytes: the next character would not fit
        {kLogNoteColour, "15 of 19"},
        {kLogTextColour, "exactly sixteen."},
    };
    EXPECT_EQ(model.TakeBatch().blocks, expected);
}

TEST(LogModel, ClearForgetsShownAndPendingLines)
{
    LogModel model({.maxBytes = 100, .maxBlocks = 10});
    model.Append({LogLineKind::Header, kLogHexColour, "a"});
    model.TakeBatch();
    model.Append({LogLineKind::Header, kLogHexColour, "b"});
    model.Clear();
    EXPECT_EQ(model.ShownBlocks(), 0u);
    EXPECT_EQ(model.ShownBytes(), 0u);
    EXPECT_FALSE(model.HasPending());
    EXPECT_TRUE(model.TakeBatch().blocks.empty());
}

}  // namespace

// The log widget fed in batches: bounded, newest kept, long lines cut into paragraphs, clear.
#include "editor/traffic_view.h"

#include <QPlainTextEdit>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <string>

namespace {

// Append takes a batch of lines, so this wraps one string as a batch of one, with the plain text
// kind and the default text colour.
std::vector<LogLine> TextLine(const std::string& text) { return {{LogLineKind::Text, kLogTextColour, text}}; }

TEST(TrafficView, StaysBoundedAndKeepsTheNewestLines)
{
    QPlainTextEdit log;
    TTrafficView view(&log);
    // More than twice the bound, so old lines have to be dropped on the way whatever the value of
    // kMaxBlocks.
    const int total = static_cast<int>(TTrafficView::kMaxBlocks) * 2 + 777;
    for (int i = 0; i < total; ++i) {
        view.Append(TextLine("line " + std::to_string(i)));
        // True at i = 999, 1999 and so on, so a tick brings 1000 lines at once; the Flush after
        // the loop brings the rest.
        if (i % 1000 == 999)
            view.Flush();  // one repaint tick
    }
    view.Flush();
    const int blocks = log.document()->blockCount();
    EXPECT_LE(blocks, static_cast<int>(TTrafficView::kMaxBlocks));
    // The lower bound catches a trim that takes too much: the count may fall short of the limit,
    // but by less than one kTrimChunk.
    EXPECT_GT(blocks, static_cast<int>(TTrafficView::kMaxBlocks - TTrafficView::kTrimChunk));
    // Oldest lines left from the top, in order, with nothing lost in between.
    EXPECT_EQ(log.document()->lastBlock().text().toStdString(), "line " + std::to_string(total - 1));
    EXPECT_EQ(log.document()->firstBlock().text().toStdString(), "line " + std::to_string(total - blocks));

    view.Clear();
    EXPECT_TRUE(log.toPlainText().isEmpty());
    view.Append(TextLine("after"));
    view.Flush();
    EXPECT_EQ(log.toPlainText(), "after");  // no empty first paragraph
}

TEST(TrafficView, AHugeHexLineIsCutBetweenBytesAndColoured)
{
    QPlainTextEdit log;
    TTrafficView view(&log);
    // One byte becomes three characters ("5A "), so the hex text has about 300,000 of them and
    // cannot stay in one paragraph.
    const std::string data(100'000, '\x5A');
    view.Append(FormatLogEntry(LogDirection::Receive, data, true, std::string_view("12:00:00")));
    view.Flush();

    QString joined;
    int blocks = 0;
    for (QTextBlock block = log.document()->begin(); block.isValid(); block = block.next(), ++blocks) {
        EXPECT_LE(block.text().size(), static_cast<qsizetype>(TTrafficView::kMaxBlockBytes));
        EXPECT_EQ(block.begin().fragment().charFormat().foreground().color(), QColor(128, 0, 128));
        // Block 0 is the header, compared on its own below; the data starts at block 1.
        if (blocks > 0) {
            EXPECT_TRUE(block.text().endsWith(QLatin1Char(' ')));  // whole "XX " groups
            joined += block.text();
        }
    }
    EXPECT_GT(blocks, 100);
    EXPECT_EQ(log.document()->firstBlock().text(), ">[Rx->][12:00:00][Hex]");
    // The pieces are joined without a separator, so this fails if a cut drops, repeats or adds a
    // character.
    EXPECT_EQ(joined.toStdString(), HexDataLine(data));
}

}  // namespace

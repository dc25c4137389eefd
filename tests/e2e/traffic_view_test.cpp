// The log widget fed in batches: bounded, newest kept, a line one paragraph however long, clear.
#include "editor/traffic_view.h"

#include <QCoreApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <string>

namespace {

std::vector<LogLine> TextLine(const std::string& text) { return {{LogLineKind::Text, kLogTextColour, text}}; }

TEST(TrafficView, StaysBoundedAndKeepsTheNewestLines)
{
    QPlainTextEdit log;
    TTrafficView view(&log);
    const std::size_t bound = TTrafficView::Bounds().maxBlocks;
    const int total = static_cast<int>(bound) * 2 + 777;
    for (int i = 0; i < total; ++i) {
        view.Append(TextLine("line " + std::to_string(i)));
        if (i % 1000 == 999)
            view.Flush();  // one repaint tick
    }
    view.Flush();
    const int blocks = log.document()->blockCount();
    EXPECT_LE(blocks, static_cast<int>(bound));
    EXPECT_GT(blocks, static_cast<int>(bound - bound / 10 - 1000));
    // Oldest lines left from the top, in order, with nothing lost in between.
    EXPECT_EQ(log.document()->lastBlock().text().toStdString(), "line " + std::to_string(total - 1));
    EXPECT_EQ(log.document()->firstBlock().text().toStdString(), "line " + std::to_string(total - blocks));

    view.Clear();
    EXPECT_TRUE(log.toPlainText().isEmpty());
    view.Append(TextLine("after"));
    view.Flush();
    EXPECT_EQ(log.toPlainText(), "after");  // no empty first paragraph
}

// A package of hexadecimal data, as long as a configuration document, is one coloured paragraph:
// copied or saved from the log it is one line, exactly as received.
TEST(TrafficView, ALongLineStaysOneParagraphAndKeepsItsColour)
{
    QPlainTextEdit log;
    TTrafficView view(&log);
    const std::string data(10 * 1024, '\x5A');
    view.Append(FormatLogEntry(LogDirection::Receive, data, true, std::string_view("12:00:00")));
    view.Append(TextLine(std::string(20 * 1024, 'T')));
    view.Flush();

    ASSERT_EQ(log.document()->blockCount(), 3);
    const QTextBlock hex = log.document()->firstBlock().next();
    EXPECT_EQ(log.document()->firstBlock().text(), ">[Rx->][12:00:00][Hex]");
    EXPECT_EQ(hex.text().toStdString(), HexDataLine(data));
    EXPECT_EQ(hex.begin().fragment().charFormat().foreground().color(), QColor(128, 0, 128));
    EXPECT_EQ(log.toPlainText(), QStringLiteral(">[Rx->][12:00:00][Hex]\n") +
                                     QString::fromStdString(HexDataLine(data)) + QLatin1Char('\n') +
                                     QString(20 * 1024, QLatin1Char('T')));
}

// A flood of repaints is not a flood of inserts: lines that come while the log was just filled
// wait for the next repaint; after a quiet spell they go in at the end of the event that brought
// them, before the window sleeps again.
TEST(TrafficView, BatchesInsertsAtMostEveryRepaintInterval)
{
    QPlainTextEdit log;
    TTrafficView view(&log);
    view.Append(TextLine("first"));
    EXPECT_TRUE(view.HasPending());
    QCoreApplication::processEvents();  // the end of the event that brought it
    EXPECT_FALSE(view.HasPending());
    EXPECT_EQ(log.toPlainText(), "first");

    view.Append(TextLine("second"));
    QCoreApplication::processEvents();
    EXPECT_TRUE(view.HasPending());  // the log was filled a moment ago
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view.HasPending(); }, 5000));
    EXPECT_EQ(log.toPlainText(), "first\nsecond");
}

}  // namespace

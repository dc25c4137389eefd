// The log widget fed in batches: bounded, newest kept, a line one paragraph however long, clear.
#include "editor/widgets/traffic_view.h"

#include "editor/widgets/memo.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Append takes a batch of lines, so this wraps one string as a batch of one, with the plain text
// kind and the default text colour.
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

// In the window's log (a memo) a long line is laid out in pieces, so that a document of 1 MiB does
// not hold the window; the text taken from it, all of it or a selection across the pieces, has the
// line whole.
TEST(TrafficView, TheWindowsLogShowsALongLineInPiecesAndGivesItWhole)
{
    TMemo log;
    TTrafficView view(&log);
    QString line;
    for (int i = 0; line.size() < 3 * TMemo::kLineChunk + 100; ++i)
        line += QString::number(i % 10);
    view.Append(TextLine("short"));
    view.Append(TextLine(line.toStdString()));
    view.Append(TextLine("after"));
    view.Flush();

    EXPECT_EQ(log.document()->blockCount(), 1 + 4 + 1);
    for (QTextBlock block = log.document()->begin(); block.isValid(); block = block.next())
        EXPECT_LE(block.length() - 1, TMemo::kLineChunk);
    const QString whole = QStringLiteral("short\n") + line + QStringLiteral("\nafter");
    EXPECT_EQ(MemoText(&log), whole);

    log.selectAll();
    log.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), whole);
    // From inside the first piece to inside the last one, and from the line into the next.
    QTextCursor cursor(log.document());
    cursor.setPosition(6 + 10);
    cursor.setPosition(log.document()->lastBlock().previous().position() + 5, QTextCursor::KeepAnchor);
    log.setTextCursor(cursor);
    log.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line.mid(10, 3 * TMemo::kLineChunk - 10 + 5));
    cursor.setPosition(log.document()->lastBlock().position() - 3);
    cursor.setPosition(log.document()->lastBlock().position() + 2, QTextCursor::KeepAnchor);
    log.setTextCursor(cursor);
    log.copy();
    EXPECT_EQ(QGuiApplication::clipboard()->text(), line.right(2) + QStringLiteral("\naf"));
}

// The oldest lines leave whole however many pieces each takes: what is left begins with a line.
TEST(TrafficView, LongLinesLeaveTheWindowsLogWhole)
{
    TMemo log;
    TTrafficView view(&log);
    const std::size_t bound = TTrafficView::Bounds().maxBytes;
    const std::size_t length = 5 * static_cast<std::size_t>(TMemo::kLineChunk) / 2;
    const int total = static_cast<int>(2 * bound / length) + 7;
    for (int i = 0; i < total; ++i) {
        std::string text = std::to_string(i) + ":";
        text.resize(length, static_cast<char>('a' + i % 26));
        view.Append(TextLine(text));
        if (i % 50 == 49)
            view.Flush();
    }
    view.Flush();
    const QStringList lines = MemoText(&log).split(QLatin1Char('\n'));
    ASSERT_GT(lines.size(), 1);
    EXPECT_LT(static_cast<std::size_t>(lines.size()), bound / length + 1);
    const int first = total - static_cast<int>(lines.size());
    for (int i = 0; i < lines.size(); ++i) {
        ASSERT_EQ(static_cast<std::size_t>(lines[i].size()), length) << i;
        EXPECT_TRUE(lines[i].startsWith(QString::number(first + i) + QLatin1Char(':'))) << i;
    }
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

// The multi-line edit that shows a long line in pieces: the text taken is the text given, every
// paragraph stays short, and the user's edits change the text as they would in one paragraph.
#include "editor/widgets/memo.h"
#include "page_driver.h"

#include <QApplication>
#include <QClipboard>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

#include <functional>

namespace {

constexpr qsizetype N = TMemo::kLineChunk;

// A line of n characters that tells its positions apart.
QString Line(qsizetype n, char base = 'a')
{
    QString s;
    for (qsizetype i = 0; i < n; ++i)
        s += QLatin1Char(char(base + i % 26));
    return s;
}

TEST(Memo, TakesBackTheTextItWasGivenInShortParagraphs)
{
    const QString surrogate = QString::fromUtf8("\xF0\x9F\x98\x80");  // one character, two halves
    const struct {
        const char* name;
        QString text;
        int paragraphs;
    } cases[] = {
        {"empty", "", 1},
        {"short lines", "a\nbc\n\nd\n", 5},
        {"a line of the piece's length", Line(N), 1},
        {"one more", Line(N + 1), 2},
        {"three pieces and a bit between short lines", "x\n" + Line(3 * N + 5) + "\ny", 6},
        {"a character in halves across a cut", Line(N - 1) + surrogate + Line(10), 2},
        {"a megabyte on one line", Line(1024 * 1024), int(1024 * 1024 / N)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemo memo;
        SetMemoText(&memo, c.text);
        EXPECT_EQ(MemoText(&memo), c.text);
        EXPECT_EQ(memo.document()->blockCount(), c.paragraphs);
        EXPECT_LE(LongestParagraph(&memo), N);
        // Short texts are as setPlainText leaves them, undo and all.
        EXPECT_EQ(memo.isUndoRedoEnabled(), c.paragraphs == c.text.count(QLatin1Char('\n')) + 1);
    }
}

// The user's edits on a memo that shows a line of three pieces: each changes the text as the same
// edit would change it in one paragraph. Positions count in the text (a cut is no character);
// at a cut the cursor stands at the end of the piece before it, or at the start of the next.
TEST(Memo, EditsChangeTheTextAsInOneParagraph)
{
    const QString text = "head\n" + Line(3 * N) + "\ntail";
    const qsizetype cut = 5 + N;  // where the second piece begins
    enum Side { EndOfPiece, StartOfPiece };
    const struct {
        const char* name;
        qsizetype at;
        Side side;
        std::function<void(TMemo&)> edit;
        QString expected;
    } cases[] = {
        {"typing at a cut", cut, EndOfPiece, [](TMemo& m) { QTest::keyClicks(&m, "XY"); },
         text.left(cut) + "XY" + text.mid(cut)},
        {"typing at a cut, next piece", cut, StartOfPiece, [](TMemo& m) { QTest::keyClicks(&m, "XY"); },
         text.left(cut) + "XY" + text.mid(cut)},
        {"a line break inside a piece", cut + 10, EndOfPiece, [](TMemo& m) { QTest::keyClick(&m, Qt::Key_Return); },
         text.left(cut + 10) + "\n" + text.mid(cut + 10)},
        {"a line break at a cut", cut, StartOfPiece, [](TMemo& m) { QTest::keyClick(&m, Qt::Key_Return); },
         text.left(cut) + "\n" + text.mid(cut)},
        {"a line break at a cut, piece before", cut, EndOfPiece, [](TMemo& m) { QTest::keyClick(&m, Qt::Key_Return); },
         text.left(cut) + "\n" + text.mid(cut)},
        {"backspace at a cut", cut, StartOfPiece, [](TMemo& m) { QTest::keyClick(&m, Qt::Key_Backspace); },
         text.left(cut - 1) + text.mid(cut)},
        {"delete at a cut", cut, EndOfPiece, [](TMemo& m) { QTest::keyClick(&m, Qt::Key_Delete); },
         text.left(cut) + text.mid(cut + 1)},
        {"a selection across two cuts, replaced", cut - 3, EndOfPiece,
         [](TMemo& m) {
             for (int i = 0; i < N + 6; ++i)
                 QTest::keyClick(&m, Qt::Key_Right, Qt::ShiftModifier);
             QTest::keyClicks(&m, "Z");
         },
         text.left(cut - 3) + "Z" + text.mid(cut - 3 + N + 4)},
        {"a long line pasted inside a piece", cut + 7, EndOfPiece,
         [](TMemo& m) {
             QApplication::clipboard()->setText("1\n" + Line(2 * N + 3, 'A'));
             m.paste();
         },
         text.left(cut + 7) + "1\n" + Line(2 * N + 3, 'A') + text.mid(cut + 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemo memo;
        memo.resize(400, 200);
        SetMemoText(&memo, text);
        ASSERT_EQ(memo.document()->blockCount(), 5);
        // The document's position: the text's, plus one for each cut before it.
        qsizetype position = c.at + (c.at > cut || (c.at == cut && c.side == StartOfPiece) ? 1 : 0);
        QTextCursor cursor(memo.document());
        cursor.setPosition(int(position));
        memo.setTextCursor(cursor);
        c.edit(memo);
        EXPECT_EQ(MemoText(&memo), c.expected);
        EXPECT_LE(LongestParagraph(&memo), 2 * N);  // joined pieces may grow, never to a whole line
    }
}

// Many lines go in slices from the event loop: the text is taken whole from the start, the memo is
// read-only until the last slice is in, and then it shows exactly that text, long lines in pieces.
TEST(Memo, ManyLinesAreFilledInSlicesAndTakenWholeMeanwhile)
{
    const qsizetype M = TMemo::kFirstParagraphs;
    const struct {
        const char* name;
        QString text;
        int paragraphs;
    } cases[] = {
        {"empty lines", QString(3 * M, QLatin1Char('\n')), int(3 * M + 1)},
        {"short lines", QString("abc\n").repeated(2 * M) + "end", int(2 * M + 1)},
        {"long lines among them", (QString("ab\n").repeated(M) + Line(N + 9) + "\n").repeated(3), int(3 * M + 7)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        TMemo memo;
        SetMemoText(&memo, c.text);
        EXPECT_TRUE(memo.Filling());
        EXPECT_TRUE(memo.isReadOnly());
        EXPECT_LE(memo.document()->blockCount(), M);
        EXPECT_EQ(MemoText(&memo), c.text);
        QTRY_VERIFY(!memo.Filling());
        EXPECT_FALSE(memo.isReadOnly());
        EXPECT_EQ(memo.document()->blockCount(), c.paragraphs);
        EXPECT_EQ(MemoText(&memo), c.text);
        EXPECT_LE(LongestParagraph(&memo), N);
    }

    // Replaced or cleared before the last slice: the rest does not come after it.
    TMemo memo;
    memo.setReadOnly(true);  // as the log is
    SetMemoText(&memo, QString("x\n").repeated(3 * M));
    SetMemoText(&memo, QString("y\n").repeated(2 * M));
    QTRY_VERIFY(!memo.Filling());
    EXPECT_EQ(MemoText(&memo), QString("y\n").repeated(2 * M));
    EXPECT_TRUE(memo.isReadOnly());
    memo.setReadOnly(false);
    SetMemoText(&memo, QString("z\n").repeated(3 * M));
    memo.clear();
    EXPECT_FALSE(memo.Filling());
    QCoreApplication::processEvents();
    EXPECT_EQ(MemoText(&memo), "");
    EXPECT_FALSE(memo.isReadOnly());
}

}  // namespace

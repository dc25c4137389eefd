#include "editor/widgets/memo.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <vector>

namespace {

// The marks, in the paragraphs' user state: where a paragraph ends. A paragraph that the document
// made since the marks were last mended has none.
constexpr int kUnmarked = -1;
constexpr int kEndsLine = 0;
constexpr int kGoesOn = 0x4B39;  // its line goes on in the next paragraph

// Where the piece of line that begins at from ends: kLineChunk characters on, a surrogate pair kept
// whole; the line's end when that is nearer.
qsizetype PieceEnd(QStringView line, qsizetype from)
{
    qsizetype end = from + TMemo::kLineChunk;
    if (end >= line.size())
        return line.size();
    if (line[end - 1].isHighSurrogate())
        --end;
    return end;
}

// Calls piece(text, continues) for each piece of each line of text, in order: continues when the
// piece goes on with the line of the piece before it.
template <class F>
void ForEachPiece(const QString& text, F&& piece)
{
    qsizetype start = 0;
    for (;;) {
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'), start);
        const QStringView line = QStringView(text).mid(start, (lineEnd < 0 ? text.size() : lineEnd) - start);
        for (qsizetype from = 0;;) {
            const qsizetype to = PieceEnd(line, from);
            piece(line.mid(from, to - from), from > 0);
            if (to >= line.size())
                break;
            from = to;
        }
        if (lineEnd < 0)
            return;
        start = lineEnd + 1;
    }
}

bool HasLongLine(const QString& text)
{
    bool continues = false;
    ForEachPiece(text, [&](QStringView, bool c) { continues = continues || c; });
    return continues;
}

// What toPlainText() makes of the document's own characters.
void AsPlainText(QString& text)
{
    for (QChar& c : text) {
        switch (c.unicode()) {
            case 0xFDD0:  // the start and the end of a frame
            case 0xFDD1:
            case QChar::ParagraphSeparator:
            case QChar::LineSeparator:
                c = QLatin1Char('\n');
                break;
            case QChar::Nbsp:
                c = QLatin1Char(' ');
                break;
            default:
                break;
        }
    }
}

}  // namespace

TMemo::TMemo(QWidget* parent) : QPlainTextEdit(parent)
{
    connect(document(), &QTextDocument::contentsChange, this, [this](int position, int, int added) {
        if (fill_.active && !ownEdit_)
            StopFilling();  // replaced or cleared by other means: the rest is no longer wanted
        Mend(position, added);
    });
    fillTimer_.setSingleShot(true);
    connect(&fillTimer_, &QTimer::timeout, this, &TMemo::FillSlice);
}

QString TMemo::Text() const
{
    if (fill_.active)
        return fill_.text;
    if (!marking_)
        return toPlainText();
    const QTextDocument* doc = document();
    QString text;
    text.reserve(doc->characterCount());
    for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
        text += block.text();
        if (block.next().isValid() && block.userState() != kGoesOn)
            text += QLatin1Char('\n');
    }
    AsPlainText(text);
    return text;
}

void TMemo::SetText(const QString& text)
{
    StopFilling();
    const bool longLine = HasLongLine(text);
    if (!longLine && text.count(QLatin1Char('\n')) < kFirstParagraphs) {
        marking_ = false;
        setUndoRedoEnabled(true);
        setPlainText(text);
        return;
    }
    // One text with a line break between the pieces, then the marks: far quicker than inserting
    // piece by piece.
    Fill fill;
    fill.shown.reserve(text.size() + text.size() / kLineChunk + 1);
    int paragraph = -1;
    ForEachPiece(text, [&](QStringView piece, bool continues) {
        if (++paragraph > 0)
            fill.shown += QLatin1Char('\n');
        if (continues)
            fill.goOn.push_back(paragraph - 1);
        fill.shown += piece;
    });
    fill.text = text;
    fill.active = true;
    fill.wasReadOnly = isReadOnly();
    fill_ = std::move(fill);
    setUndoRedoEnabled(false);  // an undo would lose the marks, or take the slices out one by one
    marking_ = longLine;
    // The first paragraphs at once, so that what is in view shows; the rest from the event loop.
    qsizetype end = 0;
    for (int i = 0; i < kFirstParagraphs && end >= 0; ++i)
        end = fill_.shown.indexOf(QLatin1Char('\n'), end + (i > 0 ? 1 : 0));
    if (end < 0)
        end = fill_.shown.size();
    ownEdit_ = true;
    setPlainText(fill_.shown.left(end));
    ownEdit_ = false;
    fill_.next = end;
    fill_.paragraphs = document()->blockCount();
    MarkFilled(0, fill_.paragraphs);
    if (fill_.next >= fill_.shown.size()) {
        StopFilling();
        return;
    }
    setReadOnly(true);
    fillTimer_.start(0);
}

void TMemo::FillSlice()
{
    if (!fill_.active)
        return;
    QElapsedTimer spent;
    spent.start();
    QTextCursor cursor(document());
    ownEdit_ = true;
    while (fill_.next < fill_.shown.size() && spent.elapsed() < kSliceMs) {
        // fill_.next is at a line break: the slice starts with it, and ends before another one.
        qsizetype end = fill_.next;
        for (int i = 0; i < kFirstParagraphs && end >= 0; ++i)
            end = fill_.shown.indexOf(QLatin1Char('\n'), end + 1);
        if (end < 0)
            end = fill_.shown.size();
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(fill_.shown.mid(fill_.next, end - fill_.next));
        fill_.next = end;
        const int before = fill_.paragraphs;
        fill_.paragraphs = document()->blockCount();
        MarkFilled(before, fill_.paragraphs);
    }
    ownEdit_ = false;
    if (fill_.next >= fill_.shown.size())
        StopFilling();
    else
        fillTimer_.start(0);
}

void TMemo::MarkFilled(int from, int to)
{
    if (!marking_)
        return;
    while (fill_.nextGoOn < fill_.goOn.size() && fill_.goOn[fill_.nextGoOn] < from)
        ++fill_.nextGoOn;
    for (QTextBlock block = document()->findBlockByNumber(std::max(from, 0));
         block.isValid() && block.blockNumber() < to; block = block.next()) {
        const bool goesOn = fill_.nextGoOn < fill_.goOn.size() && fill_.goOn[fill_.nextGoOn] == block.blockNumber();
        block.setUserState(goesOn ? kGoesOn : kEndsLine);
        fill_.nextGoOn += goesOn ? 1 : 0;
    }
}

void TMemo::StopFilling()
{
    if (!fill_.active)
        return;
    fillTimer_.stop();
    const bool wasReadOnly = fill_.wasReadOnly;
    fill_ = {};
    setReadOnly(wasReadOnly);
    if (!marking_)
        setUndoRedoEnabled(true);
}

int TMemo::InsertLine(QTextCursor& cursor, const QString& line, const QTextCharFormat& format)
{
    if (line.size() > kLineChunk)
        StartMarking();
    ownEdit_ = true;
    int paragraphs = 0;
    ForEachPiece(line, [&](QStringView piece, bool continues) {
        if (paragraphs++ > 0) {
            cursor.block().setUserState(continues ? kGoesOn : kEndsLine);
            cursor.insertBlock(cursor.blockFormat(), format);
        }
        cursor.insertText(piece.toString(), format);
    });
    if (marking_)
        cursor.block().setUserState(kEndsLine);
    ownEdit_ = false;
    return paragraphs;
}

int TMemo::ContinueLine(QTextCursor& cursor, const QString& rest, const QTextCharFormat& format)
{
    StartMarking();
    ownEdit_ = true;
    cursor.block().setUserState(kGoesOn);
    cursor.insertBlock(cursor.blockFormat(), format);
    ownEdit_ = false;
    return InsertLine(cursor, rest, format);
}

void TMemo::StartMarking()
{
    if (marking_)
        return;
    setUndoRedoEnabled(false);  // an undo would lose the marks
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        block.setUserState(kEndsLine);
    marking_ = true;
}

// After the document changed at position: the paragraphs it made have no mark yet. One that split
// a paragraph kept that paragraph's mark in its first part; the last new one ends where the split
// paragraph ended, the others end at the line breaks put in. (Where paragraphs were joined, the
// one left holds the mark of the last of them, which is where it ends.)
void TMemo::Mend(int position, int added)
{
    if (!marking_ || ownEdit_)
        return;
    QTextBlock block = document()->findBlock(position);
    while (block.isValid() && block.position() <= position + added) {
        if (block.userState() == kUnmarked) {  // no paragraph before it in the change
            block.setUserState(kEndsLine);
            block = block.next();
            continue;
        }
        QTextBlock last = block;
        while (last.next().isValid() && last.next().userState() == kUnmarked)
            last = last.next();
        if (last != block) {
            last.setUserState(block.userState());
            for (QTextBlock b = block; b != last; b = b.next())
                b.setUserState(kEndsLine);
        }
        block = last.next();
    }
}

void TMemo::insertFromMimeData(const QMimeData* source)
{
    const QString text = source ? source->text() : QString();
    if (!HasLongLine(text)) {
        QPlainTextEdit::insertFromMimeData(source);
        return;
    }
    StartMarking();
    QTextCursor cursor = textCursor();
    ownEdit_ = true;
    cursor.beginEditBlock();
    cursor.removeSelectedText();
    const int ends = cursor.block().userState();  // where the paragraph the text goes into ends
    bool first = true;
    ForEachPiece(text, [&](QStringView piece, bool continues) {
        if (!first) {
            cursor.block().setUserState(continues ? kGoesOn : kEndsLine);
            cursor.insertBlock();
        }
        first = false;
        cursor.insertText(piece.toString());
    });
    cursor.block().setUserState(ends);
    cursor.endEditBlock();
    ownEdit_ = false;
    setTextCursor(cursor);
    ensureCursorVisible();
}

QMimeData* TMemo::createMimeDataFromSelection() const
{
    const QTextCursor cursor = textCursor();
    if (!marking_ || !cursor.hasSelection())
        return QPlainTextEdit::createMimeDataFromSelection();
    const int start = cursor.selectionStart();
    const int end = cursor.selectionEnd();
    QString text;
    for (QTextBlock block = document()->findBlock(start); block.isValid() && block.position() < end;
         block = block.next()) {
        const int blockEnd = block.position() + block.length() - 1;  // before the paragraph's end
        const int from = std::max(start, block.position()) - block.position();
        text += block.text().mid(from, std::min(end, blockEnd) - block.position() - from);
        if (end > blockEnd && block.userState() != kGoesOn)
            text += QLatin1Char('\n');
    }
    AsPlainText(text);
    auto* data = new QMimeData;
    data->setText(text);
    return data;
}

void TMemo::keyPressEvent(QKeyEvent* event)
{
    // Where a line goes on in the next paragraph there is no character to take: the key takes the
    // one beyond.
    QTextCursor cursor = textCursor();
    if (marking_ && !cursor.hasSelection() && event->modifiers() == Qt::NoModifier) {
        const bool back = event->key() == Qt::Key_Backspace && cursor.atBlockStart() &&
                          cursor.block().previous().userState() == kGoesOn;
        const bool forward =
            event->key() == Qt::Key_Delete && cursor.atBlockEnd() && cursor.block().userState() == kGoesOn;
        if (back || forward) {
            cursor.movePosition(back ? QTextCursor::PreviousCharacter : QTextCursor::NextCharacter);
            setTextCursor(cursor);
        }
    }
    QPlainTextEdit::keyPressEvent(event);
}

QString MemoText(const QPlainTextEdit* memo)
{
    const auto* own = qobject_cast<const TMemo*>(memo);
    return own ? own->Text() : memo->toPlainText();
}

void SetMemoText(QPlainTextEdit* memo, const QString& text)
{
    if (auto* own = qobject_cast<TMemo*>(memo))
        own->SetText(text);
    else
        memo->setPlainText(text);
}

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
    connect(document(), &QTextDocument::contentsChange, this,
            [this](int position, int, int added) { Mend(position, added); });
}

QString TMemo::Text() const
{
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
    if (!HasLongLine(text)) {
        marking_ = false;
        setUndoRedoEnabled(true);
        setPlainText(text);
        return;
    }
    // One text with a line break between the pieces, then the marks: far quicker than inserting
    // piece by piece.
    QString shown;
    shown.reserve(text.size() + text.size() / kLineChunk + 1);
    std::vector<int> goOn;  // the paragraphs whose line goes on
    int paragraph = -1;
    ForEachPiece(text, [&](QStringView piece, bool continues) {
        if (++paragraph > 0)
            shown += QLatin1Char('\n');
        if (continues)
            goOn.push_back(paragraph - 1);
        shown += piece;
    });
    ownEdit_ = true;
    setUndoRedoEnabled(false);  // an undo would lose the marks
    setPlainText(shown);
    ownEdit_ = false;
    marking_ = true;
    auto next = goOn.begin();
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next()) {
        const bool goesOn = next != goOn.end() && *next == block.blockNumber();
        block.setUserState(goesOn ? kGoesOn : kEndsLine);
        next += goesOn ? 1 : 0;
    }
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

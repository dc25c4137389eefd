/*
 * Feeds log lines to a text widget in batches. Append only stores lines in the model and starts a
 * one-shot timer; Flush, run by that timer or called directly, takes the batch, removes the oldest
 * paragraphs and then adds the new ones. Flush and Clear share empty_, which tells whether the
 * next line fills the document's blank paragraph or needs a new one.
 */
#include "editor/traffic_view.h"

#include "link/text_codec.h"

#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <algorithm>
#include <string>

namespace {

QString Decode(const std::string& bytes)
{
    // Headers and hexadecimal lines are plain ASCII; only text lines need the code page.
    const bool ascii =
        std::all_of(bytes.begin(), bytes.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    return ascii ? QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size())) : FromModelText(bytes);
}

QTextCharFormat ColourFormat(LogColour colour)
{
    QTextCharFormat format;
    format.setForeground(QColor(colour.r, colour.g, colour.b));
    return format;
}

}  // namespace

TTrafficView::TTrafficView(QPlainTextEdit* log, QObject* parent)
    : QObject(parent),
      log_(log),
      model_(kMaxBlocks, kTrimChunk, kMaxBlockBytes),
      hexFormat_(ColourFormat(kLogHexColour)),
      textFormat_(ColourFormat(kLogTextColour)),
      noteFormat_(ColourFormat(kLogNoteColour))
{
    repaint_.setSingleShot(true);
    repaint_.setInterval(kRepaintMs);
    connect(&repaint_, &QTimer::timeout, this, &TTrafficView::Flush);
    // Undo would keep every removed line alive and stop the document compacting its text.
    log_->setUndoRedoEnabled(false);
    empty_ = log_->document()->isEmpty();
}

void TTrafficView::Append(const std::vector<LogLine>& lines)
{
    model_.Append(lines);
    // A running timer is left alone: restarting it on each call would put the repaint off for as
    // long as data keeps arriving within the interval.
    if (!repaint_.isActive())
        repaint_.start();
}

void TTrafficView::Clear()
{
    repaint_.stop();
    model_.Clear();
    log_->clear();
    empty_ = true;
}

void TTrafficView::Flush()
{
    repaint_.stop();
    if (!model_.HasPending())
        return;
    const LogModel::Batch batch = model_.TakeBatch();

    QScrollBar* bar = log_->verticalScrollBar();
    // Must be read before the edit, because the changes below move the maximum.
    const bool followEnd = bar->value() >= bar->maximum();
    QTextDocument* document = log_->document();
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (batch.trimOldest > 0) {
        // Blocks count from 0, so a trim of 1000 finds the first paragraph to keep, and selecting
        // up to its start removes blocks 0 to 999 whole.
        const QTextBlock keep = document->findBlockByNumber(static_cast<int>(batch.trimOldest));
        if (keep.isValid()) {
            cursor.setPosition(keep.position(), QTextCursor::KeepAnchor);
        } else {
            // The trim covers the whole document; one blank block remains, which the next line
            // must fill.
            cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
            empty_ = true;
        }
        cursor.removeSelectedText();
    }
    cursor.movePosition(QTextCursor::End);
    for (const LogBlock& block : batch.blocks) {
        const QTextCharFormat& format = block.colour == kLogHexColour    ? hexFormat_
                                        : block.colour == kLogNoteColour ? noteFormat_
                                                                         : textFormat_;
        // The break goes before a paragraph, not after it, so no blank one trails the log.
        if (!empty_)
            cursor.insertBlock(QTextBlockFormat(), format);
        empty_ = false;
        cursor.insertText(Decode(block.bytes), format);
    }
    cursor.endEditBlock();
    // A reader who scrolled up keeps the place; otherwise the newest line stays in view.
    if (followEnd)
        bar->setValue(bar->maximum());
}

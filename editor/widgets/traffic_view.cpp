#include "editor/widgets/traffic_view.h"

#include "editor/widgets/memo.h"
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

LogBounds TTrafficView::Bounds()
{
    LogBounds bounds;
    bounds.cutNote = [](std::size_t shown, std::size_t total) {
        return ToModelText(QStringLiteral("（此行共 %1 字节，日志只显示了前 %2 字节）").arg(total).arg(shown));
    };
    return bounds;
}

TTrafficView::TTrafficView(QPlainTextEdit* log, QObject* parent)
    : QObject(parent),
      log_(log),
      memo_(qobject_cast<TMemo*>(log)),
      model_(Bounds()),
      hexFormat_(ColourFormat(kLogHexColour)),
      textFormat_(ColourFormat(kLogTextColour)),
      noteFormat_(ColourFormat(kLogNoteColour))
{
    repaint_.setSingleShot(true);
    connect(&repaint_, &QTimer::timeout, this, &TTrafficView::Flush);
    // Undo would keep every removed line alive and stop the document compacting its text.
    log_->setUndoRedoEnabled(false);
    // Hexadecimal digits and Chinese text need no shaping; laying out a long line without it takes
    // half the time.
    QFont font = log_->font();
    font.setStyleStrategy(QFont::PreferNoShaping);
    log_->setFont(font);
    empty_ = log_->document()->isEmpty();
}

void TTrafficView::AppendReceived(const std::vector<LogLine>& lines, bool hex)
{
    Append(lines);
    receiveOpen_ = true;
    receiveHex_ = hex;
}

void TTrafficView::Append(const std::vector<LogLine>& lines)
{
    receiveOpen_ = false;
    model_.Append(lines);
    if (repaint_.isActive())
        return;
    // A little early is as good as on time: a hand-over of a flood may come just before.
    const qint64 since = sinceFlush_.isValid() ? sinceFlush_.elapsed() : kRepaintMs;
    repaint_.start(since >= kRepaintMs * 4 / 5 ? 0 : int(kRepaintMs - since));
}

void TTrafficView::Clear()
{
    repaint_.stop();
    model_.Clear();
    receiveOpen_ = false;
    log_->clear();
    paragraphs_.clear();
    empty_ = true;
}

void TTrafficView::Flush()
{
    repaint_.stop();
    if (!model_.HasPending())
        return;
    sinceFlush_.restart();
    const LogModel::Batch batch = model_.TakeBatch();

    QScrollBar* bar = log_->verticalScrollBar();
    const bool followEnd = bar->value() >= bar->maximum();
    QTextDocument* document = log_->document();
    // The model counts lines; a long line takes several of the widget's paragraphs.
    int trimmed = 0;
    for (std::size_t i = 0; i < batch.trimOldest && !paragraphs_.empty(); ++i) {
        trimmed += paragraphs_.front();
        paragraphs_.pop_front();
    }
    const int oldLast = empty_ ? -1 : document->blockCount() - 1 - trimmed;
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    if (trimmed > 0) {
        const QTextBlock keep = document->findBlockByNumber(trimmed);
        if (keep.isValid()) {
            cursor.setPosition(keep.position(), QTextCursor::KeepAnchor);
        } else {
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
        const QString line = Decode(block.bytes);
        if (block.continues && !empty_) {
            // The line goes on: the widget shows it as its next piece, copied and saved as one line.
            if (memo_) {
                paragraphs_.push_back(memo_->ContinueLine(cursor, line, format));
            } else {
                cursor.insertText(line, format);
                paragraphs_.push_back(0);
            }
            continue;
        }
        if (!empty_)
            cursor.insertBlock(QTextBlockFormat(), format);
        empty_ = false;
        if (memo_) {
            paragraphs_.push_back(memo_->InsertLine(cursor, line, format));
        } else {
            cursor.insertText(line, format);
            paragraphs_.push_back(1);
        }
    }
    cursor.endEditBlock();
    // A reader who scrolled up keeps the place; otherwise the newest line stays in view.
    if (!followEnd)
        return;
    // Scrolling a shown viewport lays out every paragraph between the old and the new top line
    // to move the picture by the difference; it is repainted whole anyway.
    QWidget* viewport = log_->viewport();
    const bool updates = viewport->updatesEnabled();
    viewport->setUpdatesEnabled(false);
    bar->setValue(bar->maximum());
    viewport->setUpdatesEnabled(updates);
    // The line that was last is out of view now, under the new ones: a long one gives back the
    // memory of its layout (laid out again should the reader scroll up to it).
    QTextBlock previous = document->findBlockByNumber(oldLast);
    if (previous.isValid() && previous != document->lastBlock() && previous.length() > kKeptLayoutLength)
        previous.clearLayout();
}

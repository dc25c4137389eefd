// The traffic log widget (redt1) fed in batches: lines gathered by the bounded log model go in
// once per repaint tick inside one edit block, and the oldest paragraphs leave in chunks, so a
// flood of data never freezes the window and a long session stays fast.
#pragma once

#include "link/traffic_log.h"

#include <QObject>
#include <QTextCharFormat>
#include <QTimer>

#include <cstddef>
#include <vector>

class QPlainTextEdit;

class TTrafficView : public QObject {
    Q_OBJECT
public:
    static constexpr int kRepaintMs = 100;
    // Paragraphs kept, and the longest one. A flood of hexadecimal data (256 bytes a paragraph)
    // leaves at most some 8 million characters in the log, which keeps the widget's compaction
    // of its text short; a session of short replies keeps its last 10000 lines.
    static constexpr std::size_t kMaxBlocks = 10000;
    static constexpr std::size_t kTrimChunk = 1000;
    static constexpr std::size_t kMaxBlockBytes = 768;

    explicit TTrafficView(QPlainTextEdit* log, QObject* parent = nullptr);

    void Append(const std::vector<LogLine>& lines);
    // "清除接收": the widget and anything pending are emptied.
    void Clear();
    // Puts the pending lines in now (the repaint tick does this by itself).
    void Flush();
    bool HasPending() const { return model_.HasPending(); }

private:
    QPlainTextEdit* log_;
    LogModel model_;
    QTimer repaint_;
    bool empty_ = true;  // the widget holds no paragraph of ours yet (one empty block)
    QTextCharFormat hexFormat_;
    QTextCharFormat textFormat_;
    QTextCharFormat noteFormat_;
};

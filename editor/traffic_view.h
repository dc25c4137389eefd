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
    // Paragraphs kept. Hexadecimal lines are cut into paragraphs of 512 bytes, so the log holds
    // some 10 MB of text at most; a session of short replies keeps its last 20000 lines.
    static constexpr std::size_t kMaxBlocks = 20000;
    static constexpr std::size_t kTrimChunk = 2000;
    static constexpr std::size_t kMaxBlockBytes = 1536;

    explicit TTrafficView(QPlainTextEdit* log, QObject* parent = nullptr);

    void Append(const std::vector<LogLine>& lines);
    // "清除接收": the widget and anything pending are emptied.
    void Clear();
    // Puts the pending lines in now (the repaint tick does this by itself).
    void Flush();

private:
    QPlainTextEdit* log_;
    LogModel model_;
    QTimer repaint_;
    bool empty_ = true;  // the widget holds no paragraph of ours yet (one empty block)
    QTextCharFormat hexFormat_;
    QTextCharFormat textFormat_;
};

// The traffic log widget (redt1) fed in batches: lines gathered by the bounded log model go in
// at most once per repaint interval inside one edit block, and the oldest paragraphs leave in
// chunks, so a flood of data never freezes the window and a long session stays fast. A batch that
// comes after a quiet spell goes in at once, at the end of the event that brought it: under a
// flood the serial component hands packages over twice a second, and each hand-over then fills
// the log in the same wake-up of the window's thread.
#pragma once

#include "link/traffic_log.h"

#include <QElapsedTimer>
#include <QObject>
#include <QTextCharFormat>
#include <QTimer>

#include <cstddef>
#include <deque>
#include <vector>

class QPlainTextEdit;
class TMemo;

class TTrafficView : public QObject {
    Q_OBJECT
public:
    static constexpr int kRepaintMs = 100;
    // What the log keeps: 2 million characters (a flood of hexadecimal data: its last 650 KB or
    // so) and at most 10000 paragraphs (a session of short replies: its last 10000 lines); a line
    // is shown whole up to 256 KiB (a configuration document in hexadecimal is some 30 KB).
    static LogBounds Bounds();
    // Paragraphs longer than this keep no layout once they are out of view.
    static constexpr int kKeptLayoutLength = 2048;

    explicit TTrafficView(QPlainTextEdit* log, QObject* parent = nullptr);

    void Append(const std::vector<LogLine>& lines);
    // The lines of a received package, in hexadecimal or text.
    void AppendReceived(const std::vector<LogLine>& lines, bool hex);
    // Whether the last entry is a received package's, in this mode: one that goes on from it
    // joins its line.
    bool ReceiveOpen(bool hex) const { return receiveOpen_ && receiveHex_ == hex; }
    // "清除接收": the widget and anything pending are emptied.
    void Clear();
    // Puts the pending lines in now (the repaint tick does this by itself).
    void Flush();
    bool HasPending() const { return model_.HasPending(); }

private:
    QPlainTextEdit* log_;
    // The window's log: a long line goes in as pieces, laid out only as they come into view, and
    // is copied and saved whole (editor/memo.h).
    TMemo* memo_;
    LogModel model_;
    std::deque<int> paragraphs_;  // the widget's paragraphs of each line shown, oldest first
    QTimer repaint_;
    QElapsedTimer sinceFlush_;
    bool empty_ = true;  // the widget holds no paragraph of ours yet (one empty block)
    bool receiveOpen_ = false;
    bool receiveHex_ = false;
    QTextCharFormat hexFormat_;
    QTextCharFormat textFormat_;
    QTextCharFormat noteFormat_;
};

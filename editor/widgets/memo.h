// The window's multi-line edits (the send box, the data-flow templates, the log): texts with lines
// of any length. QPlainTextEdit lays a paragraph out whole when it comes into view, and a wrapped
// paragraph of 1 MiB holds the window's thread for over a minute. So a line longer than
// kLineChunk characters is shown as paragraphs of at most that many, each but the last marked as
// going on in the next one, and joined again wherever the text is taken: the memo lays out only
// the pieces in view. The marks follow every edit (a paragraph split by a line break the user
// types ends there; two that are joined end where the second one ended); an undo would lose them,
// so while the memo shows a line in pieces its edits cannot be undone. Backspace and Delete where
// a line goes on in the next paragraph take the character beyond.
//
// A text of many lines (a megabyte of line ends is a million paragraphs) would hold the window's
// thread for a second in one setPlainText(): it is shown in slices from the event loop instead,
// the memo read-only meanwhile, and Text() gives the whole text from the start.
#pragma once

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <QString>
#include <QTimer>

#include <vector>

class QMimeData;
class QTextCharFormat;
class QTextCursor;

class TMemo : public QPlainTextEdit {
    Q_OBJECT
public:
    static constexpr qsizetype kLineChunk = 2048;

    explicit TMemo(QWidget* parent = nullptr);

    // The text as toPlainText() gives it (lines ended by "\n"), its long lines whole.
    QString Text() const;
    // Replaces the text as setPlainText() does, its long lines shown in pieces, many lines in
    // slices (Filling() until the last one is in).
    void SetText(const QString& text);
    bool Filling() const { return fill_.active; }
    // Paragraphs shown at once, and the time a slice of the rest may take.
    static constexpr int kFirstParagraphs = 4096;
    static constexpr int kSliceMs = 30;
    // Inserts one line at cursor, which stands in an empty paragraph of its own, in pieces when it
    // is long (the log adds its lines so). Returns the number of paragraphs the line takes.
    int InsertLine(QTextCursor& cursor, const QString& line, const QTextCharFormat& format);
    // Goes on with the line of cursor's paragraph (cursor at its end): the rest is shown as the
    // line's next pieces. Returns the number of paragraphs added.
    int ContinueLine(QTextCursor& cursor, const QString& rest, const QTextCharFormat& format);

protected:
    // Pasted or dropped text with a long line goes in as pieces too.
    void insertFromMimeData(const QMimeData* source) override;
    // Copied or dragged text has its long lines whole.
    QMimeData* createMimeDataFromSelection() const override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void StartMarking();
    void Mend(int position, int added);
    void FillSlice();
    void StopFilling();
    // Paragraphs [from, to) of what is being filled in get their marks.
    void MarkFilled(int from, int to);

    // A text being shown in slices: the whole of it, what the memo shows of it (pieces on lines of
    // their own), how far that is in, and the paragraphs whose line goes on.
    struct Fill {
        bool active = false;
        bool wasReadOnly = false;
        QString text;
        QString shown;
        qsizetype next = 0;  // in shown: where the rest begins
        int paragraphs = 0;  // paragraphs in so far
        std::vector<int> goOn;
        std::size_t nextGoOn = 0;
    } fill_;
    QTimer fillTimer_;

    bool marking_ = false;  // the memo shows a line in pieces: every paragraph carries its mark
    bool ownEdit_ = false;  // the memo itself changes its document: the marks are set as it goes
};

// TMemo::Text() and SetText() of a memo; toPlainText() and setPlainText() of another edit.
QString MemoText(const QPlainTextEdit* memo);
void SetMemoText(QPlainTextEdit* memo, const QString& text);

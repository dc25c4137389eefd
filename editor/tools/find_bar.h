// The find bar under the traffic log (Ctrl+F): a text, the next and previous occurrence (Enter,
// Shift+Enter, the buttons), and how many there are; Escape closes it. The log's own text is
// searched, as it shows it (passwords masked), without letter case.
#pragma once

#include <QList>
#include <QTimer>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class FindBar : public QWidget {
    Q_OBJECT
public:
    FindBar(QPlainTextEdit* log, QWidget* parent);

    QLineEdit* EditFind = nullptr;
    QPushButton* ButtonFindPrevious = nullptr;  // "上一个"
    QPushButton* ButtonFindNext = nullptr;      // "下一个"
    QPushButton* ButtonFindClose = nullptr;
    QLabel* LabelFindCount = nullptr;

    // Shows the bar with its text selected, ready for typing.
    void Open();
    // Goes to the next occurrence (or the previous one) and selects it in the log.
    void Step(bool backward);
    qsizetype Count() const { return matches_.size(); }
    // 0-based; -1 when none is selected.
    qsizetype Current() const { return current_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Recount();
    void GoTo(qsizetype index);
    void ShowCount();

    QPlainTextEdit* log_;
    QList<qsizetype> matches_;
    qsizetype current_ = -1;
    QTimer recount_;  // the log grew: counted again a little later, not on every batch
};

/*
 * Searches the log's text and selects one occurrence at a time in it. Recount refills matches_ and
 * finds current_ again, StepTo picks an index from the cursor's place, and GoTo selects that
 * occurrence and updates the count. Positions in matches_ hold only for the text they were counted
 * in, so Step recounts before it moves, while growth of the log is counted after a short delay.
 */
#include "editor/tools/find_bar.h"

#include "editor/pages/layout_kit.h"
#include "editor/tools/log_find.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextBlock>

FindBar::FindBar(QPlainTextEdit* log, QWidget* parent) : QWidget(parent), log_(log)
{
    setObjectName(QStringLiteral("FindBar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(4);
    EditFind = MakeEdit(this, "EditFind");
    EditFind->setPlaceholderText(tr("在日志中查找"));
    EditFind->setClearButtonEnabled(true);
    ButtonFindPrevious = MakeButton(this, "ButtonFindPrevious", tr("上一个"));
    ButtonFindNext = MakeButton(this, "ButtonFindNext", tr("下一个"));
    LabelFindCount = MakeLabel(this, QString(), "LabelFindCount");
    // Room for four-digit figures, so the row does not shift as the count changes.
    LabelFindCount->setMinimumWidth(LabelFindCount->fontMetrics().horizontalAdvance(tr("第 9999 / 9999 处")));
    ButtonFindClose = MakeButton(this, "ButtonFindClose", QStringLiteral("×"));
    ButtonFindClose->setToolTip(tr("关闭查找（Esc）"));
    ButtonFindClose->setFixedWidth(ButtonFindClose->sizeHint().height());
    row->addWidget(MakeLabel(this, tr("查找：")));
    row->addWidget(EditFind, 1);
    row->addWidget(ButtonFindPrevious);
    row->addWidget(ButtonFindNext);
    row->addWidget(LabelFindCount);
    row->addWidget(ButtonFindClose);
    hide();

    // Lets eventFilter see Enter and Escape before the edit does.
    EditFind->installEventFilter(this);
    recount_.setSingleShot(true);
    recount_.setInterval(300);
    connect(&recount_, &QTimer::timeout, this, [this] {
        Recount();
        ShowCount();
    });
    connect(log_->document(), &QTextDocument::contentsChanged, this, [this] {
        // A timer already running is not restarted, so a log that grows without a pause is still
        // counted about every 300 ms. A hidden bar skips this; Open counts afresh.
        if (isVisible() && !recount_.isActive())
            recount_.start();
    });
    // Typing finds as it goes: the first occurrence from where the selection starts.
    connect(EditFind, &QLineEdit::textChanged, this, [this] {
        Recount();
        // Searches from the start of the selection, not its end, so extending "er" to "err" can
        // stay on the same occurrence.
        GoTo(StepTo(matches_, log_->textCursor().selectionStart(), false));
    });
    connect(ButtonFindNext, &QPushButton::clicked, this, [this] { Step(false); });
    connect(ButtonFindPrevious, &QPushButton::clicked, this, [this] { Step(true); });
    connect(ButtonFindClose, &QPushButton::clicked, this, &QWidget::hide);
}

void FindBar::Open()
{
    show();
    EditFind->setFocus(Qt::ShortcutFocusReason);
    EditFind->selectAll();
    Recount();
    ShowCount();
}

void FindBar::Step(bool backward)
{
    Recount();
    const QTextCursor cursor = log_->textCursor();
    // Forward starts at the end of the selection, or the selected occurrence would be found again.
    // Backward starts at its beginning, because StepTo only takes matches strictly before it.
    GoTo(StepTo(matches_, backward ? cursor.selectionStart() : cursor.selectionEnd(), backward));
}

bool FindBar::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == EditFind && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            Step(key->modifiers() & Qt::ShiftModifier);
            return true;
        }
        if (key->key() == Qt::Key_Escape) {
            hide();
            log_->setFocus();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// Compares by the cursor's position, which the document keeps up to date as text is added or
// removed, while the old matches_ go stale.
void FindBar::Recount()
{
    // The selected occurrence stays selected when the log grows or its top is trimmed.
    const qsizetype selected = current_ >= 0 && current_ < matches_.size() ? log_->textCursor().selectionStart() : -1;
    matches_ = FindAll(log_->document()->toPlainText(), EditFind->text());
    current_ = selected >= 0 ? matches_.indexOf(selected) : -1;
}

// With -1 the log keeps its cursor and selection and only the count changes. The selection's
// length is that of the search text.
void FindBar::GoTo(qsizetype index)
{
    current_ = index;
    if (index >= 0) {
        QTextCursor cursor(log_->document());
        cursor.setPosition(static_cast<int>(matches_[index]));
        cursor.setPosition(static_cast<int>(matches_[index] + EditFind->text().size()), QTextCursor::KeepAnchor);
        log_->setTextCursor(cursor);
        log_->ensureCursorVisible();
    }
    ShowCount();
}

void FindBar::ShowCount()
{
    if (EditFind->text().isEmpty())
        LabelFindCount->clear();
    else if (matches_.isEmpty())
        LabelFindCount->setText(tr("无匹配"));
    else if (current_ < 0)
        LabelFindCount->setText(tr("共 %1 处").arg(matches_.size()));
    else
        LabelFindCount->setText(tr("第 %1 / %2 处").arg(current_ + 1).arg(matches_.size()));
}

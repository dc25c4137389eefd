#include "editor/widgets/edit_list.h"

#include <QLineEdit>
#include <QSignalBlocker>
#include <QWheelEvent>

TEditList::TEditList(QWidget* parent) : QComboBox(parent)
{
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
    setCompleter(nullptr);
    setMaxVisibleItems(16);
    // Clicks and the keyboard give focus, the wheel does not (see wheelEvent).
    setFocusPolicy(Qt::StrongFocus);
    // QComboBox selects an entry matching the typed text when editing ends; a typed text
    // must stay a typed text (no entry selected), so that hook is dropped.
    disconnect(lineEdit(), SIGNAL(editingFinished()), this, nullptr);
    connect(lineEdit(), &QLineEdit::textEdited, this, &TEditList::UserTyped);
    connect(this, qOverload<int>(&QComboBox::activated), this, [this](int) { emit UserChanged(); });
}

int TEditList::Position() const { return currentIndex(); }

void TEditList::SetPosition(int i)
{
    setCurrentIndex(i >= 0 && i < count() ? i : -1);
    if (currentIndex() < 0)
        setEditText(QString());
}

QString TEditList::Text() const { return currentText(); }

void TEditList::SetText(const QString& text)
{
    setCurrentIndex(-1);
    setEditText(text);
    lineEdit()->setCursorPosition(0);  // a long text shows its start
}

bool TEditList::SelectText(const QString& text)
{
    const int i = findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (i < 0)
        return false;
    setCurrentIndex(i);
    return true;
}

unsigned char TEditList::PositionByte() const
{
    const int p = Position();
    return p < 0 ? 255 : static_cast<unsigned char>(p);
}

void TEditList::showPopup()
{
    emit DropDown();
    QComboBox::showPopup();
}

void TEditList::wheelEvent(QWheelEvent* event)
{
    if (!hasFocus()) {
        event->ignore();  // goes on to the scroll area under the list
        return;
    }
    QComboBox::wheelEvent(event);
}

void TEditList::UserTyped(const QString& text)
{
    if (currentIndex() >= 0) {
        // Typing drops the selection but keeps what was typed and where the cursor is.
        QLineEdit* edit = lineEdit();
        const int cursor = edit->cursorPosition();
        {
            const QSignalBlocker block(this);
            setCurrentIndex(-1);
        }
        edit->setText(text);
        edit->setCursorPosition(cursor);
    }
    emit UserChanged();
}

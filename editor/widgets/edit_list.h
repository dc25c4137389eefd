// The editable drop-down list of every page: the user may pick an entry or type any text.
#pragma once

#include <QComboBox>
#include <QStringList>

class TEditList : public QComboBox {
    Q_OBJECT
public:
    explicit TEditList(QWidget* parent = nullptr);

    // Selected entry, or -1 when none is selected (the user typed, or a text was set).
    int Position() const;
    // Selects entry i; any value outside 0..count-1 (such as 255) leaves no entry selected and
    // an empty text.
    void SetPosition(int i);
    QString Text() const;
    // Sets the text with no entry selected (as if the user had typed it).
    void SetText(const QString& text);
    // Selects the first entry whose text equals text exactly; no match: unchanged, false.
    bool SelectText(const QString& text);

    // Position as a model byte: -1 gives 255.
    unsigned char PositionByte() const;

    void showPopup() override;

protected:
    // The wheel edits the list only while it has keyboard focus; otherwise it scrolls the page
    // under it, so scrolling past a list never changes it.
    void wheelEvent(QWheelEvent* event) override;

signals:
    // A pick or a keystroke of the user; programmatic changes never raise it.
    void UserChanged();
    // The list is about to drop down.
    void DropDown();

private:
    void UserTyped(const QString& text);
};

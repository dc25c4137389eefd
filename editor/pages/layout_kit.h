// Small builders for the pages: named controls with their initial values, and the
// label | control | hint rows every page is made of.
#pragma once

#include <QFont>
#include <QString>
#include <QStringList>

#include <vector>

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TEditList;

// entries with entry `initial` selected; initial -1 selects none (empty text).
TEditList* MakeList(QWidget* parent, const char* name, const QStringList& entries, int initial);
QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& initial = {}, bool masked = false);
QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked);
QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& caption, bool checked);
QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption);
QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name = nullptr);
QWidget* MakePanel(QWidget* parent, const char* name);
// A TMemo (editor/memo.h): set and take its text with SetMemoText and MemoText.
QPlainTextEdit* MakeMemo(QWidget* parent, const char* name);

// Sets an edit's text as a show operation does: with the start of a long value in view (setText
// alone leaves the cursor, and with it the view, at the end).
void ShowText(QLineEdit* edit, const QString& text);

// A borderless scroll area that shows the panel behind it, made a child of parent, scrolling in
// both directions when what it holds does not fit; returns the widget to put the controls in
// (its parent is the area's viewport, whose parent is the area).
QWidget* ScrollingContent(QWidget* parent);

// The family at that size when it is installed, else the system UI font at that size: a
// missing family is never forced (Chinese would fall back unpredictably).
QFont LayoutFont(const QString& family, qreal pointSize);
// The controls' font: "MS Sans Serif" 8 pt where it exists, else the system UI font.
QFont ControlFont();

// One line of a page: a label at the left, the control in the middle column, an optional hint
// at the right. Wide controls reach the right edge; Full ones span the whole line (no label).
struct FormRow {
    enum Span { Normal, Wide, Full };
    QString label;
    QWidget* control = nullptr;
    QString hint = {};
    Span span = Normal;
    QLabel* labelWidget = nullptr;  // a named label to use instead of `label`
};

// Adds the rows to a 3-column grid on panel (created when panel has no layout yet) and returns
// it. Rows are packed at the top.
QGridLayout* LayOutRows(QWidget* panel, const std::vector<FormRow>& rows);

#include "editor/pages/layout_kit.h"

#include "editor/widgets/edit_list.h"
#include "editor/widgets/memo.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

TEditList* MakeList(QWidget* parent, const char* name, const QStringList& entries, int initial)
{
    auto* list = new TEditList(parent);
    list->setObjectName(QString::fromLatin1(name));
    list->addItems(entries);
    list->SetPosition(initial);
    return list;
}

QLineEdit* MakeEdit(QWidget* parent, const char* name, const QString& initial, bool masked)
{
    auto* edit = new QLineEdit(initial, parent);
    edit->setObjectName(QString::fromLatin1(name));
    if (masked)
        edit->setEchoMode(QLineEdit::Password);
    return edit;
}

QCheckBox* MakeCheck(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setChecked(checked);
    return box;
}

QRadioButton* MakeRadio(QWidget* parent, const char* name, const QString& caption, bool checked)
{
    auto* radio = new QRadioButton(caption, parent);
    radio->setObjectName(QString::fromLatin1(name));
    radio->setChecked(checked);
    return radio;
}

QPushButton* MakeButton(QWidget* parent, const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setAutoDefault(false);
    return button;
}

QLabel* MakeLabel(QWidget* parent, const QString& text, const char* name)
{
    auto* label = new QLabel(text, parent);
    if (name)
        label->setObjectName(QString::fromLatin1(name));
    return label;
}

QWidget* MakePanel(QWidget* parent, const char* name)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QPlainTextEdit* MakeMemo(QWidget* parent, const char* name)
{
    auto* memo = new TMemo(parent);
    memo->setObjectName(QString::fromLatin1(name));
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    return memo;
}

void ShowText(QLineEdit* edit, const QString& text)
{
    // A line edit lays its text out whole, and shaping a text of many kilobytes holds the window
    // for a moment: such a text (no value the device takes is that long) is shown unshaped.
    constexpr qsizetype kShapedLength = 4096;
    QFont font = edit->font();
    const QFont::StyleStrategy strategy = text.size() > kShapedLength ? QFont::PreferNoShaping : QFont::PreferDefault;
    if (font.styleStrategy() != strategy) {
        font.setStyleStrategy(strategy);
        edit->setFont(font);
    }
    edit->setText(text);
    edit->setCursorPosition(0);
}

QWidget* ScrollingContent(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(true);
    area->setFocusPolicy(Qt::NoFocus);  // the keys belong to the controls it holds
    auto* content = new QWidget;
    area->setWidget(content);
    area->viewport()->setAutoFillBackground(false);
    content->setAutoFillBackground(false);
    return content;
}

QFont LayoutFont(const QString& family, qreal pointSize)
{
    QFont font = QApplication::font();
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        font.setFamily(family);
    font.setPointSizeF(pointSize);
    return font;
}

QFont ControlFont()
{
    static const QString family = QStringLiteral("MS Sans Serif");
    if (QFontDatabase::families().contains(family, Qt::CaseInsensitive))
        return LayoutFont(family, 8);
    return QApplication::font();
}

QGridLayout* LayOutRows(QWidget* panel, const std::vector<FormRow>& rows)
{
    auto* grid = qobject_cast<QGridLayout*>(panel->layout());
    if (!grid) {
        grid = new QGridLayout(panel);
        grid->setContentsMargins(6, 4, 6, 4);
        grid->setHorizontalSpacing(6);
        grid->setVerticalSpacing(3);
        grid->setColumnStretch(2, 1);
    }
    // The empty stretch row that packs the rows at the top moves below the new rows.
    int r = grid->property("nextRow").toInt();
    grid->setRowStretch(r, 0);
    for (const FormRow& row : rows) {
        if (row.span == FormRow::Full) {
            grid->addWidget(row.control, r, 0, 1, 3);
        } else {
            QLabel* label = row.labelWidget;
            if (!label)
                label = new QLabel(row.label, panel);
            grid->addWidget(label, r, 0);
            if (row.span == FormRow::Wide) {
                grid->addWidget(row.control, r, 1, 1, 2);
            } else {
                grid->addWidget(row.control, r, 1);
                if (!row.hint.isEmpty()) {
                    // A hint breaks into lines before it makes a narrow page scroll sideways.
                    auto* hint = new QLabel(row.hint, panel);
                    hint->setWordWrap(true);
                    grid->addWidget(hint, r, 2);
                }
            }
        }
        ++r;
    }
    grid->setRowStretch(r, 1);
    grid->setProperty("nextRow", r);
    return grid;
}

// The rows of a panel, each control bound to its carried field in the field table. One list per
// panel lays out the panel's label rows (the labels come from the table) and drives its capture
// and show, so a panel's rows, its capture and show order and its fields' document order are one.
#pragma once

#include "document/field_table.h"
#include "editor/widgets/edit_list.h"
#include "editor/pages/field_labels.h"
#include "editor/pages/layout_kit.h"
#include "editor/pages/page_kit.h"
#include "link/text_codec.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QString>

#include <stdexcept>
#include <type_traits>
#include <string>
#include <utility>
#include <variant>
#include <vector>

class QLabel;

template <class R>
struct BoundRow {
    const Field<R>* field = nullptr;
    std::variant<QLineEdit*, TEditList*, QCheckBox*> control;
    // How the row is laid out.
    QString hint;
    FormRow::Span span = FormRow::Normal;
    QLabel* label = nullptr;  // a named label the page re-captions (lbl74) instead of a plain one
    bool noteAbove = false;   // the label and the hint on a line of their own, the control below
    bool beside = false;      // on the line of the row before (check boxes side by side)
    // A list kept by its text shows the entry with exactly that text, and keeps what it shows when
    // no entry has it; otherwise the text is set as it is.
    bool selectEntry = false;

    BoundRow Hint(const QString& text) &&
    {
        hint = text;
        return std::move(*this);
    }
    BoundRow Wide() &&
    {
        span = FormRow::Wide;
        return std::move(*this);
    }
    BoundRow LabelledBy(QLabel* named) &&
    {
        label = named;
        return std::move(*this);
    }
    BoundRow NoteAbove(const QString& note) &&
    {
        noteAbove = true;
        hint = note;
        return std::move(*this);
    }
    BoundRow Beside() &&
    {
        beside = true;
        return std::move(*this);
    }
    BoundRow SelectingEntry() &&
    {
        selectEntry = true;
        return std::move(*this);
    }

    QWidget* Widget() const
    {
        return std::visit([](auto* c) -> QWidget* { return c; }, control);
    }
};

template <class R>
using BoundRows = std::vector<BoundRow<R>>;

// The row of the control that edits the field at `member`.
template <class R, class M, class Control>
BoundRow<R> Row(M R::*member, Control* control)
{
    BoundRow<R> row;
    row.field = &FieldOf(member);
    row.control = control;
    return row;
}

// Lays out the panel's label rows on `panel` (see LayOutRows). The rows must be the fields of R's
// table in table order, each with a control that can hold it: a panel that left one out or
// swapped two would capture, show and carry them in different orders, so that is refused here.
template <class R>
QGridLayout* LayOutBoundRows(QWidget* panel, const BoundRows<R>& rows)
{
    const auto table = FieldsOf<R>();
    for (std::size_t i = 0; i < rows.size() || i < table.size(); ++i) {
        if (i >= rows.size() || i >= table.size() || rows[i].field != &table[i])
            throw std::logic_error("panel rows out of step with the field table at row " + std::to_string(i));
        const bool text = rows[i].field->text != nullptr;
        const bool fits = std::visit(
            [text](auto* c) {
                using C = std::remove_pointer_t<decltype(c)>;
                return std::is_same_v<C, TEditList> || text == std::is_same_v<C, QLineEdit>;
            },
            rows[i].control);
        if (!fits)
            throw std::logic_error("no control for field " + std::string(rows[i].field->name));
    }

    std::vector<FormRow> lines;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const BoundRow<R>& row = rows[i];
        const QString label = FieldText(row.field->label);
        if (row.noteAbove) {
            lines.push_back({{}, NoteLine(panel, label, row.hint), {}, FormRow::Full});
            lines.push_back({{}, row.Widget(), {}, FormRow::Full});
        } else if (i + 1 < rows.size() && rows[i + 1].beside) {
            auto* line = new QWidget(panel);
            auto* side = new QHBoxLayout(line);
            side->setContentsMargins(0, 0, 0, 0);
            side->addWidget(row.Widget());
            while (i + 1 < rows.size() && rows[i + 1].beside)
                side->addWidget(rows[++i].Widget());
            side->addStretch(1);
            lines.push_back({label, line, {}, FormRow::Wide});
        } else {
            lines.push_back({label, row.Widget(), row.hint, row.span, row.label});
        }
    }
    return LayOutRows(panel, lines);
}

// The controls into the record, in row order.
template <class Rows, class R>
void CaptureRows(const Rows& rows, R& record)
{
    for (const BoundRow<R>& row : rows) {
        const Field<R>& f = *row.field;
        std::visit(
            [&](auto* c) {
                using C = std::remove_pointer_t<decltype(c)>;
                if constexpr (std::is_same_v<C, QLineEdit>)
                    record.*f.text = ToModelText(c->text());
                else if constexpr (std::is_same_v<C, QCheckBox>)
                    record.*f.byte = c->isChecked() ? 1 : 0;
                else if (f.text)
                    record.*f.text = ToModelText(c->Text());
                else
                    record.*f.byte = c->PositionByte();
            },
            row.control);
    }
}

// The record into the controls, in row order. Only values are set: no change handler runs (a
// check box's click handler does, as on every change of its state).
template <class Rows, class R>
void ShowRows(const Rows& rows, const R& record)
{
    for (const BoundRow<R>& row : rows) {
        const Field<R>& f = *row.field;
        std::visit(
            [&](auto* c) {
                using C = std::remove_pointer_t<decltype(c)>;
                if constexpr (std::is_same_v<C, QLineEdit>) {
                    ShowText(c, FromModelText(record.*f.text));
                } else if constexpr (std::is_same_v<C, QCheckBox>) {
                    c->setChecked(record.*f.byte != 0);
                } else if (!f.text) {
                    c->SetPosition(record.*f.byte);
                } else if (row.selectEntry) {
                    c->SelectText(FromModelText(record.*f.text));
                } else {
                    c->SetText(FromModelText(record.*f.text));
                }
            },
            row.control);
    }
}

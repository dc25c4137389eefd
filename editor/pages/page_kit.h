// Pieces shared by the pages: a record tab control filling its page, the "启用" / "不启用" radio
// line, and the connection of the window's handlers (radio handlers run when a radio becomes
// checked).
#pragma once

#include "editor/pages/field_labels.h"
#include "editor/widgets/prompter.h"
#include "editor/widgets/tab_control.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QScrollArea>
#include <QStringList>
#include <QVBoxLayout>
#include <QWidget>

// A tab control named `name` that fills `page`; *content receives the area shared by its tabs.
inline TTabControl* MakeTabPage(QWidget* page, const char* name, const QStringList& tabs, QWidget** content)
{
    auto* fill = new QVBoxLayout(page);
    fill->setContentsMargins(4, 4, 4, 4);
    auto* tabsControl = new TTabControl(tabs, page);
    tabsControl->setObjectName(QString::fromLatin1(name));
    fill->addWidget(tabsControl);
    *content = tabsControl->Content();
    return tabsControl;
}

inline QStringList ChannelTabNames() { return TabCaptionsOf(Page::Channels, kChannelCount); }

// The radio pair at the top of a page, side by side. Both share one parent, which makes them
// exclusive.
inline QHBoxLayout* RadioRow(QRadioButton* enable, QRadioButton* disable)
{
    auto* row = new QHBoxLayout;
    row->setContentsMargins(6, 2, 6, 2);
    row->setSpacing(24);
    row->addWidget(enable);
    row->addWidget(disable);
    row->addStretch(1);
    return row;
}

// A label followed on the same line by a note, e.g. "Basic：" and what the edit below it holds.
inline QWidget* NoteLine(QWidget* parent, const QString& label, const QString& note)
{
    auto* line = new QWidget(parent);
    auto* row = new QHBoxLayout(line);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(12);
    row->addWidget(new QLabel(label, line));
    row->addWidget(new QLabel(note, line));
    row->addStretch(1);
    return line;
}

// A borderless scroll area that shows the panel behind it instead of painting its own background.
inline void SeeThrough(QScrollArea* area)
{
    area->viewport()->setAutoFillBackground(false);
    if (area->widget())
        area->widget()->setAutoFillBackground(false);
}

// The one way the window's handlers are connected. Every handler runs guarded: an exception that
// leaves it is shown and the program goes on. The handler takes the signal's arguments, or none.
template <class Sender, class Signal, class Form, class... Args>
void ConnectHandler(Sender* sender, Signal signal, Form* form, void (Form::*handler)(Args...))
{
    QObject::connect(sender, signal, form,
                     [form, handler](Args... args) { Guarded([&] { (form->*handler)(args...); }); });
}

// A radio's handler runs when the radio becomes checked, by the user or by code; re-checking a
// checked radio runs nothing.
template <class Form>
void ConnectRadio(QRadioButton* radio, Form* form, void (Form::*handler)())
{
    QObject::connect(radio, &QRadioButton::toggled, form, [form, handler](bool checked) {
        if (checked)
            Guarded([&] { (form->*handler)(); });
    });
}

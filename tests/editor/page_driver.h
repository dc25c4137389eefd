// Drives page controls the way a user does: picks in lists, typing, tab switches.
#pragma once

#include "editor/widgets/edit_list.h"
#include "editor/widgets/tab_control.h"

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTextBlock>

#include <gtest/gtest.h>

// The user picks the entry with this text from the drop-down list.
inline void Pick(TEditList* list, const QString& text)
{
    const int i = list->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
    ASSERT_GE(i, 0) << text.toStdString() << " is no entry of " << list->objectName().toStdString();
    list->setCurrentIndex(i);
    emit list->activated(i);
}

// The same by the entry's place, whatever the language shows.
inline void PickAt(TEditList* list, int i)
{
    ASSERT_LT(i, list->count()) << list->objectName().toStdString();
    list->setCurrentIndex(i);
    emit list->activated(i);
}

// The user replaces the text of an edit by typing.
inline void Type(QLineEdit* edit, const QString& text)
{
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
}

// The user clicks the tab with this index.
inline void ClickTab(TTabControl* tabs, int index)
{
    QTest::mouseClick(tabs->Bar(), Qt::LeftButton, {}, tabs->Bar()->tabRect(index).center());
    ASSERT_EQ(tabs->TabIndex(), index);
}

// Visible to a user who has `page` open: the widget and every panel between are shown.
inline bool Shown(const QWidget* widget, const QWidget* page) { return widget->isVisibleTo(page); }

// The longest paragraph a multi-line edit holds, in characters: what it lays out at once.
inline qsizetype LongestParagraph(const QPlainTextEdit* edit)
{
    qsizetype longest = 0;
    for (QTextBlock b = edit->document()->begin(); b.isValid(); b = b.next())
        longest = std::max<qsizetype>(longest, b.length() - 1);
    return longest;
}

// What a widget shows, for the walks that look for Chinese left in English.
#pragma once

#include <QAbstractButton>
#include <QObject>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStringList>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QWidget>

#include <string>
#include <vector>

// Chinese characters and the full-width punctuation that goes with them.
inline bool HasCjk(const QString& text)
{
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if ((u >= 0x2E80 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || (u >= 0xFE30 && u <= 0xFE4F) ||
            (u >= 0xFF00 && u <= 0xFFEF))
            return true;
    }
    return false;
}

// Every text a widget shows or offers: its caption, entries, tabs, tool tip.
inline QStringList TextsOf(const QWidget* w)
{
    QStringList texts = {w->toolTip(), w->statusTip(), w->whatsThis(), w->windowTitle()};
    if (const auto* label = qobject_cast<const QLabel*>(w))
        texts << label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(w))
        texts << button->text();
    if (const auto* box = qobject_cast<const QGroupBox*>(w))
        texts << box->title();
    if (const auto* list = qobject_cast<const QComboBox*>(w)) {
        texts << list->currentText();
        for (int i = 0; i < list->count(); ++i)
            texts << list->itemText(i) << list->itemData(i, Qt::ToolTipRole).toString();
    }
    if (const auto* edit = qobject_cast<const QLineEdit*>(w))
        texts << edit->text() << edit->placeholderText();
    if (const auto* edit = qobject_cast<const QPlainTextEdit*>(w))
        texts << edit->toPlainText() << edit->placeholderText();
    if (const auto* edit = qobject_cast<const QTextEdit*>(w))
        texts << edit->toPlainText() << edit->placeholderText();
    if (const auto* tabs = qobject_cast<const QTabBar*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    if (const auto* tabs = qobject_cast<const QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            texts << tabs->tabText(i) << tabs->tabToolTip(i);
    }
    return texts;
}

// "class name: text" in found for each of the texts that holds Chinese.
inline void NoteChinese(const QObject* where, const QStringList& texts, std::vector<std::string>& found)
{
    for (const QString& text : texts) {
        if (HasCjk(text))
            found.push_back(where->metaObject()->className() + (" " + where->objectName().toStdString()) + ": " +
                            text.toStdString());
    }
}

// The lines found, one a line, for a failure's message.
inline std::string Joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += "\n  " + line;
    return text;
}

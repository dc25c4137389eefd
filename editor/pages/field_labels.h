// The window's label rows take their texts from the field table, so that the check, kx9ctl diff
// and the window name a field alike. The window shows them in its language.
#pragma once

#include "document/field_table.h"
#include "document/fields.h"
#include "document/translatable.h"
#include "link/text_codec.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

#include <span>
#include <string_view>

// A text of the field table as the window shows it, in the window's language.
inline QString FieldText(std::string_view text)
{
    if (text.empty())
        return {};
    return QCoreApplication::translate(kFieldTextContext, std::string(text).c_str());
}

// A message of the rules (a finding of the check, a raise of the time-out) in the window's
// language.
inline QString MessageText(const std::string& text)
{
    return QCoreApplication::translate(kMessageContext, text.c_str());
}

// A field's tab in the window's language: "Ch 3" for "通道3".
inline QString ShownTab(const FieldLocation& location)
{
    QString tab = FromUtf8(location.tab);
    for (const Page page : {Page::Basic, Page::Ports, Page::Channels, Page::Flows, Page::Tasks}) {
        const std::string_view pattern = TabCaptionPattern(page);
        const std::string_view prefix = pattern.substr(0, pattern.find("%1"));
        if (location.page == PageCaption(page) && !prefix.empty() && location.tab.starts_with(prefix))
            tab = FieldText(pattern).arg(FromUtf8(std::string_view(location.tab).substr(prefix.size())));
    }
    return tab;
}

// Where a field is, in the window's language: "Network channels / Ch 3 / Publish topic:".
inline QString ShownLocation(const FieldLocation& location)
{
    QString text = FieldText(location.page);
    for (const QString& part : {ShownTab(location), FieldText(location.label)}) {
        if (!part.isEmpty())
            text += (text.isEmpty() ? QString() : QStringLiteral(" / ")) + part;
    }
    return text;
}

// A finding of the check on one line, as Problem::Text() says it, in the window's language.
inline QString ShownProblem(const Problem& problem)
{
    const QString where = ShownLocation(problem.location);
    const QString what = MessageText(problem.what);
    if (where.isEmpty())
        return what;
    if (where.endsWith(QChar(0xFF1A)))  // a Chinese label's own colon
        return where + what;
    if (where.endsWith(QLatin1Char(':')))
        return where + QLatin1Char(' ') + what;
    return where + QCoreApplication::translate("Messages", "：") + what;
}

// The label in front of the field's control: LabelOf(&MQTT::Psw) is "MQTT密码：".
template <class R, class M>
QString LabelOf(M R::*member)
{
    return FieldText(FieldOf(member).label);
}

// A check box's or radio button's own caption: CaptionOf(&BASICPAR::RegEnable) is "允许".
template <class R, class M>
QString CaptionOf(M R::*member)
{
    return FieldText(FieldOf(member).caption);
}

inline QString PageCaptionOf(Page page) { return FieldText(PageCaption(page)); }

// The tab captions of a page with `count` records: "通道1" ... "通道7".
inline QStringList TabCaptionsOf(Page page, int count)
{
    const QString pattern = FieldText(TabCaptionPattern(page));
    QStringList tabs;
    for (int i = 0; i < count; ++i)
        tabs << pattern.arg(i + 1);
    return tabs;
}

// A list's entries from one of the model's name arrays (the baud rates, the parities).
inline QStringList ItemsOf(std::span<const char* const> names)
{
    QStringList items;
    for (const char* name : names)
        items << QString::fromUtf8(name);
    return items;
}

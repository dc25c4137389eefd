// The window's label rows take their texts from the field table, so that the check, kx9ctl diff
// and the window name a field alike.
#pragma once

#include "document/field_table.h"
#include "link/text_codec.h"

#include <QString>
#include <QStringList>

#include <span>
#include <string_view>

// The label in front of the field's control: LabelOf(&MQTT::Psw) is "MQTT密码：".
template <class R, class M>
QString LabelOf(M R::*member)
{
    return FromUtf8(FieldOf(member).label);
}

// A check box's or radio button's own caption: CaptionOf(&BASICPAR::RegEnable) is "允许".
template <class R, class M>
QString CaptionOf(M R::*member)
{
    return FromUtf8(FieldOf(member).caption);
}

inline QString PageCaptionOf(Page page) { return FromUtf8(PageCaption(page)); }

// The tab captions of a page with `count` records: "通道1" ... "通道7".
inline QStringList TabCaptionsOf(Page page, int count)
{
    QStringList tabs;
    for (int i = 0; i < count; ++i)
        tabs << FromUtf8(TabCaption(page, i));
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

/*
 * Plain searches over a text and over the ascending list of positions it yields, with no state
 * kept between calls.
 */
#include "editor/tools/log_find.h"

#include <algorithm>

QList<qsizetype> FindAll(QStringView text, QStringView needle)
{
    QList<qsizetype> matches;
    if (needle.isEmpty())
        return matches;
    for (qsizetype at = text.indexOf(needle, 0, Qt::CaseInsensitive); at >= 0;
         at = text.indexOf(needle, at + needle.size(), Qt::CaseInsensitive))
        matches.append(at);
    return matches;
}

qsizetype StepTo(const QList<qsizetype>& matches, qsizetype from, bool backward)
{
    if (matches.isEmpty())
        return -1;
    if (backward) {
        // For matches 3, 8, 12 and from 8, lower_bound lands on 8 and the step goes to index 0;
        // from 3 it wraps to index 2.
        const auto it = std::lower_bound(matches.begin(), matches.end(), from);
        return it == matches.begin() ? matches.size() - 1 : (it - matches.begin()) - 1;
    }
    const auto it = std::lower_bound(matches.begin(), matches.end(), from);
    return it == matches.end() ? 0 : it - matches.begin();
}

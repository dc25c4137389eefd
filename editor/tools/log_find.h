// Finding a text in the traffic log: where it occurs, and which occurrence the next or previous
// step goes to. No widgets; positions are those of the log's plain text, which are the positions of
// its document.
#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Where needle starts in text, in order, without letter case and without overlaps ("aa" occurs
// twice in "aaaa"). Nothing for an empty needle.
QList<qsizetype> FindAll(QStringView text, QStringView needle);

// The index in matches of the occurrence a step from the cursor goes to: forward, the first that
// starts at or after from; backward, the last that starts before from; past either end it wraps
// around. -1 when there is none.
qsizetype StepTo(const QList<qsizetype>& matches, qsizetype from, bool backward);

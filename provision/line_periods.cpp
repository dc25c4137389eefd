/*
 * Turns shift lists, periods and typed dates into spans of time, and moves times to and from the
 * text the records keep. Shift starts become sorted minutes of the day, which are then laid on the
 * local calendar to find the span around a given moment. Days and shifts are reckoned in local
 * time, while record text is UTC. No state is kept, so the caller passes in the current time.
 */
#include "provision/line_periods.h"

#include "link/text_codec.h"

#include <QRegularExpression>

#include <algorithm>

std::optional<ShiftStarts> ParseShifts(std::string_view text)
{
    ShiftStarts shifts;
    const QStringList parts = FromUtf8(text).split(QRegularExpression(QStringLiteral("[,;\\s]+")), Qt::SkipEmptyParts);
    for (const QString& part : parts) {
        const QTime t = QTime::fromString(part, QStringLiteral("H:mm"));
        if (!t.isValid())
            return std::nullopt;
        shifts.push_back(t.hour() * 60 + t.minute());
    }
    // ShiftAround relies on this order, and a repeated start would make an empty shift:
    // "22:00,6:00,06:00" becomes 360, 1320.
    std::sort(shifts.begin(), shifts.end());
    shifts.erase(std::unique(shifts.begin(), shifts.end()), shifts.end());
    // Text holding nothing but separators passes the loop without a part and ends here.
    if (shifts.empty())
        return std::nullopt;
    return shifts;
}

std::string ShiftsText(const ShiftStarts& shifts)
{
    QStringList parts;
    for (const int m : shifts)
        parts << QTime(m / 60, m % 60).toString(QStringLiteral("HH:mm"));
    return ToUtf8(parts.join(u','));
}

namespace {

// The local time of a shift start on a day; a start that a clock change skips is an hour later.
QDateTime At(QDate day, int minutes)
{
    QDateTime t(day, QTime(minutes / 60, minutes % 60));
    if (!t.isValid())
        t = QDateTime(day, QTime(minutes / 60, minutes % 60)).addSecs(3600);
    return t;
}

}  // namespace

// Needs at least one shift start, which ParseShifts ensures. With 08:00 and 20:00, a now of 03:00
// gives yesterday 20:00 to today 08:00, and 21:00 gives today 20:00 to tomorrow 08:00.
std::pair<QDateTime, QDateTime> ShiftAround(const ShiftStarts& shifts, const QDateTime& now)
{
    const QDateTime local = now.toLocalTime();
    const QDate today = local.date();
    // The starts of yesterday, today and tomorrow, in order: now lies between two of them.
    std::vector<QDateTime> starts;
    for (const QDate day : {today.addDays(-1), today, today.addDays(1)})
        for (const int m : shifts)
            starts.push_back(At(day, m));
    // Walks back from the last start but one, since the last has no successor to end a shift; the
    // first hit is the latest start not after now.
    for (std::size_t i = starts.size() - 1; i-- > 0;)
        if (starts[i] <= local)
            return {starts[i], starts[i + 1]};
    return {starts.front(), starts[1]};
}

std::pair<QDateTime, QDateTime> PeriodSpan(LinePeriod period, const ShiftStarts& shifts, const QDateTime& now,
                                           const QDateTime& from, const QDateTime& until)
{
    const QDateTime local = now.toLocalTime();
    switch (period) {
        case LinePeriod::Shift:
            return ShiftAround(shifts, now);
        case LinePeriod::Today:
            // The end is the next local midnight, not 24 hours on, because a day with a clock
            // change is shorter or longer.
            return {QDateTime(local.date(), QTime(0, 0)), QDateTime(local.date().addDays(1), QTime(0, 0))};
        case LinePeriod::Week:
            return {local.addDays(-7), local};
        case LinePeriod::Custom:
            break;
    }
    return {from, until};
}

std::string RecordTime(const QDateTime& t)
{
    // An empty text means no bound in FiguresQuery, so an invalid end of a custom span leaves that
    // side open.
    return t.isValid() ? ToUtf8(t.toUTC().toString(Qt::ISODateWithMs)) : std::string();
}

QDateTime ParseRecordTime(const std::string& utc)
{
    const QDateTime t = QDateTime::fromString(FromUtf8(utc), Qt::ISODateWithMs);
    return t.isValid() ? t.toUTC() : t;
}

QString LocalRecordTime(const std::string& utc, const QString& format, const QString& dash)
{
    const QDateTime t = ParseRecordTime(utc);
    return t.isValid() ? t.toLocalTime().toString(format) : dash;
}

std::optional<QDateTime> ParseGivenTime(std::string_view text)
{
    const QString s = FromUtf8(text).trimmed();
    // The length check keeps a longer text, such as a date with a time, from being taken as its
    // date alone. A bare date means its local midnight, so as an exclusive end it leaves that day
    // out.
    const QDate day = QDate::fromString(s, Qt::ISODate);
    if (day.isValid() && s.size() == 10)
        return QDateTime(day, QTime(0, 0));
    for (const QString& format : {QStringLiteral("yyyy-MM-dd HH:mm"), QStringLiteral("yyyy-MM-dd HH:mm:ss")}) {
        const QDateTime t = QDateTime::fromString(s, format);
        if (t.isValid())
            return t;
    }
    QDateTime t = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (!t.isValid())
        t = QDateTime::fromString(s, Qt::ISODate);
    if (t.isValid())
        return t;
    return std::nullopt;
}

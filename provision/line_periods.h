// The spans of time the line's figures are asked for: this shift, today, the last 7 days, or
// from - to; and the shifts, set as the local start times of the day ("06:00,14:00,22:00").
// Qt Core only.
#pragma once

#include <QDateTime>

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

enum class LinePeriod { Shift, Today, Week, Custom };

// Minutes after local midnight, ascending, no repeats.
using ShiftStarts = std::vector<int>;

inline constexpr std::string_view kDefaultShifts = "08:00,20:00";

// "06:00,14:00,22:00" (commas or spaces between); nullopt for anything else or no start at all.
std::optional<ShiftStarts> ParseShifts(std::string_view text);
std::string ShiftsText(const ShiftStarts& shifts);

// The shift that holds the local time now: [start, next start).
std::pair<QDateTime, QDateTime> ShiftAround(const ShiftStarts& shifts, const QDateTime& now);

// The span [from, until) of a period; for Custom, the given bounds.
std::pair<QDateTime, QDateTime> PeriodSpan(LinePeriod period, const ShiftStarts& shifts, const QDateTime& now,
                                           const QDateTime& from = {}, const QDateTime& until = {});

// A time as the records keep it: UTC, ISO 8601 with milliseconds; empty for an invalid one.
std::string RecordTime(const QDateTime& t);
// And back (UTC); invalid for anything else.
QDateTime ParseRecordTime(const std::string& utc);
// A record's time in local time ("yyyy-MM-dd HH:mm"), or dash for none.
QString LocalRecordTime(const std::string& utc, const QString& format = QStringLiteral("yyyy-MM-dd HH:mm"),
                        const QString& dash = QStringLiteral("-"));
// A time as given on a command line: "2025-01-31", "2025-01-31 08:00", ISO 8601 with or without
// an offset (local time without one). nullopt for anything else.
std::optional<QDateTime> ParseGivenTime(std::string_view text);

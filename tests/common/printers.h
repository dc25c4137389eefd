// Readable gtest output for the Qt and time types the tests compare: a failing EXPECT_EQ shows
// "MQTT密码：" and "1500 ms" instead of raw bytes.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <ostream>

inline void PrintTo(const QString& text, std::ostream* os) { *os << '"' << text.toStdString() << '"'; }

inline void PrintTo(const QStringList& list, std::ostream* os)
{
    *os << '{';
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (i)
            *os << ", ";
        PrintTo(list[i], os);
    }
    *os << '}';
}

// gtest finds a printer by argument-dependent lookup, so the printers of the clock types stand in
// their own namespace.
namespace std::chrono {

template <class Rep, class Period>
void PrintTo(const duration<Rep, Period>& d, std::ostream* os)
{
    *os << duration_cast<duration<double, std::milli>>(d).count() << " ms";
}

// A steady clock has no calendar: its time points print as the time since the clock's start.
template <class Clock, class Duration>
void PrintTo(const time_point<Clock, Duration>& t, std::ostream* os)
{
    *os << "time point ";
    PrintTo(t.time_since_epoch(), os);
}

}  // namespace std::chrono

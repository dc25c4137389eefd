// The station window's rules, with no widget in sight: what a port's tile shows for the engine's
// state of that port, the session's counters and units per hour, and the rows of the records
// table.
#pragma once

#include "provision/provision_run.h"
#include "provision/records.h"

#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <string_view>

// The tile's colour: grey while it waits, blue at work, green done, red failed.
enum class TileLook { Waiting, Working, Done, Failed, Interrupted, PortProblem };

struct TileView {
    TileLook look = TileLook::Waiting;
    QString state;       // in large text: 等待设备, the stage, 完成, 失败
    QString countdown;   // while the unit restarts: "23 秒"; else empty
    int progress = -1;   // 0 to 100 while a unit is at work; -1: no bar
    QString imei;        // "IMEI 861234567890001"; empty before a unit answered
    QString detail;      // done: when and how long; failed: the reason, short enough for the tile
    QString stage;       // failed: "失败阶段：回读校验", on a line of its own that always shows
    QString reason;      // the whole reason, where the tile shows a short one
    QString next;        // what to do now: 请放入设备, 请更换设备, ...
    QString recordNote;  // the record waits on this computer for the database
};

// The tile of a port. A port whose last unit finished keeps showing it while it waits: until
// another unit answers, the engine's state holds that unit's result.
TileView TileFor(const PortState& state);

// A unit's reason short enough for a tile read from two metres: a verification's count and first
// two fields, a long text cut; either then ends in "详见记录".
QString ShortReason(std::string_view english);

// The strip over a port's tile after its unit was swapped for another during its restart: the
// first unit failed and must be found and redone. Empty for any other end.
QString SwappedOutStrip(const UnitReport& report);

// "14:22:03" for an ISO 8601 UTC time, in the computer's time zone; empty when it is none.
QString LocalClockTime(std::string_view isoUtc);
// "35.4 秒".
QString DurationText(std::int64_t ms);

// The units of a session (from the window's opening): how many came to each result, and units
// per hour over the time the station ran.
class SessionCounters {
public:
    using Clock = std::chrono::steady_clock;

    void Started(Clock::time_point at);
    void Stopped(Clock::time_point at);
    // A unit's result: done, failed, skipped or interrupted.
    void Count(std::string_view result);

    int Done() const { return done_; }
    int Failed() const { return failed_; }
    int Skipped() const { return skipped_; }
    int Interrupted() const { return interrupted_; }
    // Units finished (done, failed or skipped) per hour of running, rounded; none before the
    // first of them, and none before the station ran kRateAfter (a few quick failures would
    // make thousands an hour).
    static constexpr Clock::duration kRateAfter = std::chrono::minutes(1);
    std::optional<int> UnitsPerHour(Clock::time_point now) const;

private:
    Clock::duration ran_{};
    std::optional<Clock::time_point> since_;
    int done_ = 0, failed_ = 0, skipped_ = 0, interrupted_ = 0;
};

// The records table: its column headers, and one record's cells (times local, result, stage
// and reason in Chinese). atWork: the record is the row a unit at work on this station has
// before it ends (kept as "interrupted" should the station die), shown as in progress.
QStringList RecordHeaders();
QStringList RecordCells(const UnitRecord& record, bool atWork = false);
// Whether the record is such a row of a unit that has not ended: the unit at hand of a port, or
// one a station left behind when it died.
bool Unended(const UnitRecord& record);

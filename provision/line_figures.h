// The line's figures from the shared records, in one place for the overview window and
// `kx9ctl records --summary`: each station's state, the units done and failed, units per hour,
// the true first-pass yield and the failures by stage and by reason, for a span of time, a work
// order and a station. Computed by the database (the same SQL in SQLite and PostgreSQL, every
// value bound), so a year of records is never read row by row.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

class RecordStore;

// Which records the figures take. Times are UTC, ISO 8601 with milliseconds, as the records
// keep them; since is inclusive, until exclusive, empty for no bound.
struct FiguresQuery {
    std::string since, until;
    std::optional<std::string> workOrder, station;
    std::string now;  // the reference for "the last hour", the hourly bars and a station's idleness
};

enum class StationState { Working, Idle, Failing };

inline constexpr std::int64_t kIdleAfterSeconds = 5 * 60;
inline constexpr int kFailingAfter = 3;  // units in a row
inline constexpr int kHourlyBars = 24;
inline constexpr int kTopReasons = 10;

struct StationFigures {
    std::string station;
    std::string lastImei, lastAt;  // the newest unit (when it ended, else when it started)
    std::int64_t units = 0;        // attempts in the span
    StationState state = StationState::Idle;
};

struct FigureCount {
    std::string name;
    std::int64_t count = 0;
};

struct LineFigures {
    std::vector<StationFigures> stations;  // by name
    std::int64_t attempts = 0, done = 0, failed = 0, interrupted = 0;
    std::int64_t lastHour = 0;          // units done in the hour before the reference
    std::vector<std::int64_t> hourly;   // units done per clock hour, oldest first, kHourlyBars
    std::string hourlyFrom;             // the first bar's hour, UTC
    std::int64_t firstUnits = 0;        // units whose first attempt ever lies in the span
    std::int64_t firstPassDone = 0;     // of those, done at that first attempt
    std::vector<FigureCount> byStage;   // failures, most frequent first
    std::vector<FigureCount> byReason;  // failures, the kTopReasons most frequent

    // firstPassDone / firstUnits; nullopt without a unit.
    std::optional<double> FirstPassYield() const;
};

// A station's state from its newest results (newest first) and how long ago its newest unit was.
StationState StationStateOf(const std::vector<std::string>& newestResults, std::int64_t secondsSinceLast);
const char* StationStateName(StationState state);  // working, idle, failing

// nullopt with error set when the store does not answer. A store without a table has no figure.
std::optional<LineFigures> ComputeLineFigures(RecordStore& store, const FiguresQuery& query, std::string& error);

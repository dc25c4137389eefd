// records --summary: the line's figures (the same as the overview window's) for scripts.
#include "cli/commands.h"
#include "cli/options.h"
#include "cli/text.h"
#include "provision/line_figures.h"
#include "provision/line_periods.h"
#include "provision/records.h"

#include <QDateTime>

#include <array>
#include <cstdio>
#include <string>

namespace {

// Record times are kept as UTC text; the printed report shows them in local time, while the JSON
// passes on the UTC text.
std::string Local(const std::string& utc) { return ToUtf8(LocalRecordTime(utc)); }

Json CountsJson(const std::vector<FigureCount>& counts)
{
    // Json::array() makes an empty list come out as [], where a default Json would be null. Each
    // pushed brace list of name and value pairs becomes one object.
    Json list = Json::array();
    for (const FigureCount& c : counts)
        list.push_back({{"name", c.name}, {"count", c.count}});
    return list;
}

Json FiguresJson(const LineFigures& f, const FiguresQuery& query)
{
    Json stations = Json::array();
    // A default Json() is null: a station without a last unit gets null for last_imei and last_at,
    // which a script can tell from an empty text.
    for (const StationFigures& s : f.stations)
        stations.push_back({{"station", s.station},
                            {"state", StationStateName(s.state)},
                            {"last_imei", s.lastImei.empty() ? Json() : Json(s.lastImei)},
                            {"last_at", s.lastAt.empty() ? Json() : Json(s.lastAt)},
                            {"units", s.units}});
    // The yield is an optional fraction: 0.95 goes out as 0.95 here but as 95.0% in PrintFigures,
    // and no value gives null. A since, until, work order or station that does not limit the query
    // is null too.
    const auto yield = f.FirstPassYield();
    return {{"since", query.since.empty() ? Json() : Json(query.since)},
            {"until", query.until.empty() ? Json() : Json(query.until)},
            {"work_order", query.workOrder ? Json(*query.workOrder) : Json()},
            {"station", query.station ? Json(*query.station) : Json()},
            {"attempts", f.attempts},
            {"done", f.done},
            {"failed", f.failed},
            {"interrupted", f.interrupted},
            {"units_last_hour", f.lastHour},
            {"hourly_from", f.hourlyFrom},
            {"hourly", f.hourly},
            {"first_units", f.firstUnits},
            {"first_pass_done", f.firstPassDone},
            {"first_pass_yield", yield ? Json(*yield) : Json()},
            {"failures_by_stage", CountsJson(f.byStage)},
            {"failures_by_reason", CountsJson(f.byReason)},
            {"stations", stations}};
}

// The cast matches %lld whatever integer type the count has. An empty name prints as "-", while
// CountsJson keeps it empty.
void PrintCounts(const char* title, const std::vector<FigureCount>& counts)
{
    std::printf("%s:%s\n", title, counts.empty() ? " none" : "");
    for (const FigureCount& c : counts)
        std::printf("  %6lld  %s\n", static_cast<long long>(c.count),
                    EscapeControls(c.name.empty() ? "-" : c.name).c_str());
}

void PrintFigures(const LineFigures& f, const FiguresQuery& query, const std::string& where)
{
    std::printf("Records: %s\n", where.c_str());
    // This line stays open while the filters in use are added to it; the "\n" that starts the
    // Attempts text ends it. Each Local() temporary lives until its printf returns, so its c_str()
    // stays valid through the call.
    std::printf("From %s to %s (local time)", query.since.empty() ? "the first record" : Local(query.since).c_str(),
                query.until.empty() ? "now" : Local(query.until).c_str());
    if (query.workOrder)
        std::printf(", work order %s", EscapeControls(*query.workOrder).c_str());
    if (query.station)
        std::printf(", station %s", EscapeControls(*query.station).c_str());
    std::printf("\nAttempts: %lld (done %lld, failed %lld, interrupted %lld)\n", static_cast<long long>(f.attempts),
                static_cast<long long>(f.done), static_cast<long long>(f.failed),
                static_cast<long long>(f.interrupted));
    std::printf("Units done in the last hour: %lld\n", static_cast<long long>(f.lastHour));
    // Without a first attempt in the span there is no ratio, and the text says so where 0% would
    // mislead.
    if (const auto yield = f.FirstPassYield())
        std::printf("First-pass yield: %.1f%% (%lld of %lld units done at their first attempt)\n", *yield * 100,
                    static_cast<long long>(f.firstPassDone), static_cast<long long>(f.firstUnits));
    else
        std::printf("First-pass yield: - (no unit had its first attempt here)\n");
    std::printf("Units done per hour, from %s:", Local(f.hourlyFrom).c_str());
    for (const std::int64_t n : f.hourly)
        std::printf(" %lld", static_cast<long long>(n));
    std::printf("\nStations:%s\n", f.stations.empty() ? " none" : "");
    for (const StationFigures& s : f.stations)
        std::printf("  %-16s %-8s units %-6lld last %s at %s\n", EscapeControls(s.station).c_str(),
                    StationStateName(s.state), static_cast<long long>(s.units),
                    s.lastImei.empty() ? "-" : EscapeControls(s.lastImei).c_str(), Local(s.lastAt).c_str());
    PrintCounts("Failures by stage", f.byStage);
    PrintCounts("Failures by reason (the most frequent)", f.byReason);
}

}  // namespace

int RunRecordsSummary(Args args)
{
    const Subcommand& command = *FindSubcommand("records");
    const std::array<KnownOption, 7> known = {
        KnownOption{"--records", true}, KnownOption{"--summary"},          KnownOption{"--since", true},
        KnownOption{"--until", true},   KnownOption{"--work-order", true}, KnownOption{"--station", true},
        KnownOption{"--json"}};
    ParsedArgs parsed;
    RecordsLocation where;
    if (const auto status = TakeRecordsArgs(command, args, known, parsed, where))
        return *status;

    // One reading of the clock serves both the query and the start of today, so the two cannot
    // fall on different sides of midnight.
    const QDateTime now = QDateTime::currentDateTimeUtc();
    FiguresQuery query;
    query.now = RecordTime(now);
    // Today, unless a span is given.
    const auto today = PeriodSpan(LinePeriod::Today, {}, now);
    query.since = RecordTime(today.first);
    // Each option given replaces its default: --since the start of today, --until the open end.
    // With --until alone the span still begins today, so an --until of yesterday is refused below.
    for (const char* option : {"--since", "--until"}) {
        const auto value = parsed.Value(option);
        if (!value)
            continue;
        const auto t = ParseGivenTime(*value);
        if (!t)
            return UsageError(command, std::string(option) +
                                           " needs a time such as 2025-01-31 or 2025-01-31 08:00, not '" +
                                           std::string(*value) + "'");
        (std::string_view(option) == "--since" ? query.since : query.until) = RecordTime(*t);
    }
    // The times compare as text, which works because a record time is UTC in a fixed ISO 8601
    // layout: "2025-01-31T08:00:00.000Z" sorts before "2025-01-31T09:00:00.000Z". An equal pair is
    // refused as an empty span.
    if (!query.since.empty() && !query.until.empty() && query.until <= query.since)
        return UsageError(command, "--until must come after --since");
    if (const auto v = parsed.Value("--work-order"))
        query.workOrder = std::string(*v);
    if (const auto v = parsed.Value("--station"))
        query.station = std::string(*v);

    std::string error;
    // create is false, so a mistyped path ends in an error and leaves no new empty database
    // behind.
    std::unique_ptr<RecordStore> store = RecordStore::Open(where, false, error);
    if (!store) {
        std::fprintf(stderr, "kx9ctl records: %s\n", EscapeControls(error).c_str());
        return kExitFile;
    }
    const auto figures = ComputeLineFigures(*store, query, error);
    if (!figures) {
        std::fprintf(stderr, "kx9ctl records: %s\n", EscapeControls(error).c_str());
        return kExitFile;
    }
    if (parsed.Has("--json"))
        return PrintJson(FiguresJson(*figures, query));
    PrintFigures(*figures, query, where.Display());
    return FinishOutput();
}

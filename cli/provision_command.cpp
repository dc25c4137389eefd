// provision and records: a template with per-unit values onto units, each verified and recorded;
// and the listing of those records.
#include "cli/commands.h"
#include "cli/config_file.h"
#include "cli/field_diff.h"
#include "cli/hand_over_option.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/port_options.h"
#include "cli/text.h"
#include "document/document.h"
#include "document/file_io.h"
#include "link/port_locks.h"
#include "provision/device_link.h"
#include "provision/plan.h"
#include "provision/provision_run.h"
#include "provision/records.h"
#include "provision/values_file.h"
#include "sim/demo_ports.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QEventLoop>
#include <QSysInfo>
#include <QTimer>

#include <algorithm>
#include <array>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

namespace {

volatile std::sig_atomic_t gStopRequested = 0;  // the signal that asks, or 0
// The run that takes the labels read from standard input; used on the main thread only.
ProvisionRun* gLabelRun = nullptr;

// The label IMEIs of a file, one a line (blank lines skipped); nullopt with error when a line is
// no IMEI.
std::optional<std::vector<std::string>> LabelLines(const std::string& text, std::string& error)
{
    std::vector<std::string> labels;
    std::size_t at = 0, line = 0;
    while (at < text.size()) {
        const std::size_t end = std::min(text.find('\n', at), text.size());
        ++line;
        std::string label = text.substr(at, end - at);
        while (!label.empty() && std::isspace(static_cast<unsigned char>(label.back())))
            label.pop_back();
        label.erase(0, label.find_first_not_of(" \t"));
        at = end + 1;
        if (label.empty())
            continue;
        if (!IsImei(label)) {
            error = "line " + std::to_string(line) + ": '" + label + "' is not an IMEI (15 digits)";
            return std::nullopt;
        }
        labels.push_back(label);
    }
    return labels;
}

// Labels as a script gives them, a line at a time, while the run goes on: read on a thread of
// their own (blocked in the read), handed to the run on the main thread. The end of the input
// ends the labels.
void ReadLabelsFromStandardInput()
{
    std::thread([] {
        std::string line;
        while (std::getline(std::cin, line)) {
            while (!line.empty() && std::isspace(static_cast<unsigned char>(line.back())))
                line.pop_back();
            if (line.empty())
                continue;
            QMetaObject::invokeMethod(QCoreApplication::instance(), [line] {
                if (!IsImei(line))
                    std::fprintf(stderr, "kx9ctl provision: label '%s' is not an IMEI (15 digits); ignored\n",
                                 EscapeControls(line).c_str());
                else if (gLabelRun)
                    gLabelRun->AddLabel(line);
            });
        }
        QMetaObject::invokeMethod(QCoreApplication::instance(), [] {
            if (gLabelRun)
                gLabelRun->EndLabels();
        });
    }).detach();
}

extern "C" void OnStopSignal(int signal)
{
    gStopRequested = signal;
    // A second Ctrl+C ends the program at once (its ports' lock files go with it).
    std::signal(signal, PortLockSignalHandler);
}

// Empty parts are left out together with their colon: port COM3 in stage query with no IMEI yet
// gives "COM3: query: text". Standard error keeps these lines out of the JSON or table on standard
// output.
void PrintProgress(const std::string& port, const std::string& imei, std::string_view stage, const std::string& text)
{
    std::string line = port + ": ";
    if (!imei.empty())
        line += imei + ": ";
    if (!stage.empty())
        line += std::string(stage) + ": ";
    line += text;
    std::fprintf(stderr, "%s\n", line.c_str());
    std::fflush(stderr);
}

Json ReportJson(const UnitReport& report)
{
    const UnitRecord& r = report.record;
    const auto orNull = [](const std::string& s) { return s.empty() ? Json(nullptr) : Json(s); };
    Json j = {{"port", r.port},
              {"imei", orNull(r.imei)},
              {"iccid", orNull(r.iccid)},
              {"firmware", orNull(r.firmware)},
              {"result", r.result},
              {"stage", orNull(r.stage)},
              {"reason", orNull(r.reason)},
              {"started", r.started},
              {"ended", r.ended},
              {"duration_ms", r.durationMs},
              {"attempt", r.attempt},
              {"template_sha256", r.templateSha256},
              {"document_sha256", orNull(r.documentSha256)},
              {"work_order", orNull(r.workOrder)},
              {"operator", orNull(r.operatorName)},
              {"record_stored", report.recordStored},
              {"record_spooled",
               report.recordOutcome == RecordOutcome::Spooled || report.recordOutcome == RecordOutcome::Refused},
              {"record_refused", report.recordOutcome == RecordOutcome::Refused}};
    if (!report.differences.empty()) {
        Json diffs = Json::array();
        for (const FieldDifference& d : report.differences)
            diffs.push_back(DifferenceJson(d));
        j["differences"] = diffs;
    }
    return j;
}

// Rows of texts as columns padded to their widest cell (counted in characters); the last column
// is not padded.
void PrintTable(const std::vector<std::vector<std::string>>& rows)
{
    const auto width = [](const std::string& s) {
        // UTF-8: count the characters; a CJK character takes two columns on a terminal.
        std::size_t w = 0;
        for (std::size_t i = 0; i < s.size();) {
            // The lead byte gives the length: "é" starts with 0xC3, so two bytes and one column;
            // "中" starts with 0xE4, so three bytes and two columns. A sequence cut off at the end
            // of the text makes i pass the size, which ends the loop.
            const auto c = static_cast<unsigned char>(s[i]);
            const std::size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
            w += n >= 3 ? 2 : 1;
            i += n;
        }
        return w;
    };
    std::vector<std::size_t> widths;
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) {
            widths.resize(std::max(widths.size(), row.size()));
            widths[c] = std::max(widths[c], width(row[c]));
        }
    for (const auto& row : rows) {
        std::string line;
        for (std::size_t c = 0; c < row.size(); ++c) {
            line += row[c];
            // Two spaces part the columns: in a column of 15-digit IMEIs the heading "IMEI" is
            // followed by 15 - 4 + 2 = 13 spaces. The subtraction cannot go below zero, as widths
            // holds the maximum of the same function.
            if (c + 1 < row.size())
                line += std::string(widths[c] - width(row[c]) + 2, ' ');
        }
        // An empty last cell, such as an empty reason, would otherwise leave the padding of the
        // column before it at the end of the line.
        while (!line.empty() && line.back() == ' ')
            line.pop_back();
        std::printf("%s\n", line.c_str());
    }
}

// What an operator reads in station mode. An interrupted unit takes the last branch like a failed
// one: "COM3: IMEI unknown interrupted at query: " and then the reason.
std::string StationLine(const UnitReport& report)
{
    const UnitRecord& r = report.record;
    std::string line = r.port + ": IMEI " + (r.imei.empty() ? "unknown" : r.imei) + " ";
    if (r.result == "done")
        line += "done";
    else if (r.result == "skipped")
        line += "skipped (" + r.reason + ")";
    else
        line += r.result + " at " + r.stage + ": " + r.reason;
    return line + " — replace the unit";
}

}  // namespace

int RunProvision(Args args)
{
    const Subcommand& command = *FindSubcommand("provision");
    std::vector<KnownOption> known(kLinkKnownOptions.begin(), kLinkKnownOptions.end());
    known.insert(known.end(), {{"--port", true, true},
                               {"--values", true},
                               {"--records", true},
                               {"--restart-wait", true},
                               {"--no-verify"},
                               {"--station"},
                               {"--skip-done"},
                               {"--work-order", true},
                               {"--operator", true},
                               {"--spool-if-unreachable"},
                               {"--label-imei-from", true},
                               {"--hand-over", true},
                               {"--json"}});
    ParsedArgs parsed;
    if (const auto status = ParseArguments(command, args, known, parsed))
        return *status;
    ProvisionPlan plan;
    if (const auto problem = TakeLinkOptions(parsed, plan.link))
        return UsageError(command, *problem);
    if (parsed.positional.size() != 1)
        return UsageLine(command);
    const std::string templateName(parsed.positional[0]);
    const std::vector<std::string_view> portArgs = parsed.Values("--port");
    if (portArgs.empty())
        return UsageError(command, "--port P is needed, once per station port (kx9ctl ports lists the ports)");
    if (const auto problem = CheckPortNames(portArgs))
        return UsageError(command, *problem);
    if (const auto problem = RegisterDemoPorts(portArgs))
        return UsageError(command, *problem);
    const std::vector<std::string> ports(portArgs.begin(), portArgs.end());
    for (const char* option : {"--work-order", "--operator"}) {
        const auto text = parsed.Value(option);
        if (!text)
            continue;
        if (!IsStationText(*text))
            return UsageError(command, std::string(option) + " needs a line of printable text of at most " +
                                           std::to_string(kMaxStationTextBytes) + " bytes");
        (std::string_view(option) == "--work-order" ? plan.workOrder : plan.operatorName) = std::string(*text);
    }
    plan.verify = !parsed.Has("--no-verify");
    plan.station = parsed.Has("--station");
    plan.skipDone = parsed.Has("--skip-done");
    if (const auto wait = parsed.Value("--restart-wait")) {
        if (!plan.verify)
            return UsageError(command, "--restart-wait goes with the read-back, which --no-verify leaves out");
        const auto seconds = ParseSeconds(*wait, 600);
        if (!seconds)
            return UsageError(command,
                              "--restart-wait needs a number of seconds (0 to 600), not '" + std::string(*wait) + "'");
        plan.policy.restartWait = *seconds;
    }
    std::string error;
    const auto where = ParseRecordsLocation(parsed.Value("--records").value_or(kDefaultRecordsFile), error);
    if (!where)
        return UsageError(command, error);
    const bool json = parsed.Has("--json");

    // Everything that can be checked before a port opens is checked now.
    const InputText templ = ReadInput(templateName);
    if (!templ.ok()) {
        std::fprintf(stderr, "kx9ctl provision: %s\n", EscapeControls(templ.error).c_str());
        return kExitFile;
    }
    try {
        SetPlanTemplate(plan, templ.bytes);
    } catch (const ReadError& e) {
        std::fprintf(stderr, "kx9ctl provision: %s: %s\n", EscapeControls(templateName).c_str(),
                     ReadErrorText(e).c_str());
        return kExitFailed;
    }
    if (const auto values = parsed.Value("--values")) {
        plan.valuesName = std::string(*values);
        const InputText in = ReadInput(*values, kMaxValuesFileBytes);
        if (!in.ok()) {
            std::fprintf(stderr, "kx9ctl provision: %s\n", EscapeControls(in.error).c_str());
            return kExitFile;
        }
        ValuesParse parse = ParseValues(in.bytes);
        if (!parse.table) {
            std::fprintf(stderr, "kx9ctl provision: %s: %s\n", EscapeControls(plan.valuesName).c_str(),
                         EscapeControls(parse.error).c_str());
            return kExitFailed;
        }
        plan.values = std::move(parse.table);
    }
    std::optional<std::vector<std::string>> labels;
    const auto labelsFrom = parsed.Value("--label-imei-from");
    if (labelsFrom) {
        plan.labelGate = true;
        if (*labelsFrom == "-" && templateName == "-")
            return UsageError(command, "--label-imei-from - and the template cannot both come from standard input");
        if (*labelsFrom != "-") {
            const InputText in = ReadInput(*labelsFrom);
            if (!in.ok()) {
                std::fprintf(stderr, "kx9ctl provision: %s\n", EscapeControls(in.error).c_str());
                return kExitFile;
            }
            labels = LabelLines(in.bytes, error);
            if (!labels) {
                std::fprintf(stderr, "kx9ctl provision: %s: %s\n", EscapeControls(std::string(*labelsFrom)).c_str(),
                             EscapeControls(error).c_str());
                return kExitFailed;
            }
        }
    }
    // Everything that does not depend on a unit: placeholders, and fields refused for all of them.
    const std::vector<std::string> refusals = CheckPlan(plan);
    if (!refusals.empty()) {
        std::fprintf(stderr, "kx9ctl provision: %s cannot be provisioned; nothing sent:\n",
                     EscapeControls(templateName).c_str());
        for (const std::string& r : refusals)
            std::fprintf(stderr, "  %s\n", r.c_str());
        return 1;
    }

    if (where->postgres && !where->password.empty())
        std::fprintf(stderr,
                     "kx9ctl provision: notice: a password on the command line can be seen by other users "
                     "of this computer; PGPASSWORD or ~/.pgpass keep it out of sight\n");
    const bool spoolIfUnreachable = parsed.Has("--spool-if-unreachable");
    bool unreachable = false;
    std::unique_ptr<RecordWriter> records = RecordWriter::Open(*where, error, spoolIfUnreachable, &unreachable);
    if (!records) {
        std::fprintf(stderr, "kx9ctl provision: records: %s\n", EscapeControls(error).c_str());
        if (unreachable)
            std::fprintf(stderr,
                         "kx9ctl provision: the database does not answer; --spool-if-unreachable starts all the same "
                         "and keeps the records in the spool %s until it is back\n",
                         SpoolPathFor(*where).c_str());
        return kExitFile;
    }
    std::unique_ptr<HandOver> handOver;
    if (const auto status = OpenHandOver(command, parsed, *where, handOver))
        return *status;
    plan.stationName = QSysInfo::machineHostName().toStdString();
    std::fprintf(stderr, "kx9ctl provision: records go to %s\n", where->Display().c_str());
    if (records->Unreached())
        std::fprintf(stderr,
                     "kx9ctl provision: the database does not answer: the records wait in the spool %s and go to it "
                     "once it answers\n",
                     records->SpoolPath().c_str());
    if (const std::size_t waiting = records->Waiting())
        std::fprintf(stderr, "kx9ctl provision: the records of %zu unit%s wait in the spool %s for the database\n",
                     waiting, waiting == 1 ? "" : "s", records->SpoolPath().c_str());

    std::vector<UnitReport> reports;
    ProvisionCallbacks callbacks;
    callbacks.progress = PrintProgress;
    callbacks.mismatch = [](const std::string& port, const std::string& imei,
                            const std::vector<FieldDifference>& differences) {
        for (const FieldDifference& d : differences)
            PrintProgress(port, imei, kStageVerify, "mismatch: " + DifferenceText(d, "written", "read back"));
    };
    callbacks.unitDone = [&](const UnitReport& report) {
        reports.push_back(report);
        if (handOver && report.record.result != "skipped")
            handOver->Give(report.record);
        if (json) {
            const std::string line = ReportJson(report).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
            std::printf("%s\n", line.c_str());
        } else if (plan.station) {
            std::printf("%s\n", StationLine(report).c_str());
        }
        std::fflush(stdout);
    };

    ProvisionRun run(plan, ports, *records, callbacks);
    if (labels) {
        for (const std::string& label : *labels)
            run.AddLabel(label);
        run.EndLabels();
    } else if (labelsFrom) {
        gLabelRun = &run;
        ReadLabelsFromStandardInput();
    }
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&run, &ProvisionRun::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    gStopRequested = 0;
    std::signal(SIGINT, OnStopSignal);
    std::signal(SIGTERM, OnStopSignal);
    QTimer stopWatch;
    bool interrupted = false;
    QObject::connect(&stopWatch, &QTimer::timeout, &run, [&] {
        if (gStopRequested && !interrupted) {
            interrupted = true;
            const std::string why = gStopRequested == SIGTERM ? "SIGTERM" : "Ctrl+C";
            std::fprintf(stderr, "kx9ctl provision: stopping (%s): the units at hand are recorded as interrupted\n",
                         why.c_str());
            run.Interrupt(why);
        }
    });
    stopWatch.start(100);
    run.Start();
    if (!finished)
        loop.exec();
    gLabelRun = nullptr;
    std::signal(SIGINT, PortLockSignalHandler);
    std::signal(SIGTERM, PortLockSignalHandler);

    if (!plan.station)
        std::stable_sort(reports.begin(), reports.end(), [&](const UnitReport& a, const UnitReport& b) {
            const auto at = [&](const UnitReport& r) { return std::find(ports.begin(), ports.end(), r.record.port); };
            return at(a) < at(b);
        });
    std::size_t done = 0, failed = 0;
    for (const UnitReport& r : reports) {
        if (r.record.result == "done" || r.record.result == "skipped")
            ++done;
        else
            ++failed;
    }
    if (!json) {
        std::printf("summary: %zu unit%s, %zu done or skipped, %zu not\n", reports.size(),
                    reports.size() == 1 ? "" : "s", done, failed);
        std::vector<std::vector<std::string>> rows = {{"PORT", "IMEI", "RESULT", "STAGE", "REASON"}};
        for (const UnitReport& r : reports)
            rows.push_back({r.record.port, r.record.imei.empty() ? "-" : r.record.imei, r.record.result,
                            r.record.stage.empty() ? "-" : r.record.stage, r.record.reason});
        PrintTable(rows);
    }
    if (const std::size_t waiting = records->Waiting()) {
        const std::string refusal = records->Refusal();
        if (refusal.empty())
            std::fprintf(stderr,
                         "kx9ctl provision: the records of %zu unit%s wait in the spool %s: the database did not "
                         "answer; the next program that opens the records delivers them\n",
                         waiting, waiting == 1 ? "" : "s", records->SpoolPath().c_str());
        else
            std::fprintf(stderr,
                         "kx9ctl provision: the records of %zu unit%s wait in the spool %s: %s; they are not "
                         "delivered until that is mended\n",
                         waiting, waiting == 1 ? "" : "s", records->SpoolPath().c_str(),
                         EscapeControls(refusal).c_str());
    }
    FinishHandOver(handOver.get());
    const int output = FinishOutput();
    if (plan.station && interrupted)
        return output;
    return failed == 0 && output == 0 ? 0 : 1;
}

namespace {

// Records that a station could not store yet go to the store first; what it still does not take
// is said.
void DeliverSpool(const RecordsLocation& where)
{
    std::string error;
    const std::string path = SpoolPathFor(where);
    // Opened to be emptied, so not read-only.
    auto spool = QFileInfo::exists(QString::fromStdString(path)) ? RecordSpool::Open(path, where.Display(), true, error)
                                                                 : nullptr;
    const std::size_t waiting = spool ? spool->Pending(error).value_or(0) : 0;
    if (waiting == 0)
        return;
    std::size_t left = waiting;
    if (auto store = RecordStore::Open(where, true, error)) {
        spool->Deliver(*store, error);
        std::string countError;
        left = spool->Pending(countError).value_or(waiting);
    }
    if (left < waiting)
        std::fprintf(stderr, "kx9ctl records: the records of %zu unit%s delivered from the spool %s\n", waiting - left,
                     waiting - left == 1 ? "" : "s", spool->Path().c_str());
    if (left > 0)
        std::fprintf(stderr,
                     "kx9ctl records: the records of %zu more unit%s wait in the spool %s, not in this list: %s\n",
                     left, left == 1 ? "" : "s", spool->Path().c_str(), EscapeControls(error).c_str());
}

}  // namespace

int RunRecords(Args args)
{
    if (std::find(args.begin(), args.end(), std::string_view("--summary")) != args.end())
        return RunRecordsSummary(args);
    const Subcommand& command = *FindSubcommand("records");
    const std::array<KnownOption, 4> known = {KnownOption{"--records", true}, KnownOption{"--imei", true},
                                              KnownOption{"--csv"}, KnownOption{"--output", true, false, "-o"}};
    ParsedArgs parsed;
    RecordsLocation where;
    if (const auto status = TakeRecordsArgs(command, args, known, parsed, where))
        return *status;
    const auto imei = parsed.Value("--imei");
    if (imei && !IsImei(*imei))
        return UsageError(command, "--imei needs the 15 digits of an IMEI, not '" + std::string(*imei) + "'");
    const auto output = parsed.Value("--output");
    if (output && !parsed.Has("--csv"))
        return UsageError(command, "-o goes with --csv");
    if (output && output->empty())
        return UsageError(command, "-o needs a file name");
    const std::string file = output && *output != "-" ? std::string(*output) : std::string();
    if (!file.empty()) {
        const std::string problem = ExportTargetProblem(FilePath(file), {"记录"});
        if (!problem.empty()) {
            std::fprintf(stderr, "kx9ctl records: %s\n", problem.c_str());
            return kExitFile;
        }
    }

    DeliverSpool(where);
    std::string error;
    std::unique_ptr<RecordStore> store = RecordStore::Open(where, false, error);
    if (!store) {
        std::fprintf(stderr, "kx9ctl records: %s\n", EscapeControls(error).c_str());
        return kExitFile;
    }
    const auto list = store->List(imei, error);
    if (!list) {
        std::fprintf(stderr, "kx9ctl records: %s\n", EscapeControls(error).c_str());
        return kExitFile;
    }
    if (parsed.Has("--csv")) {
        const std::string text = RecordsCsv(*list);
        if (!file.empty()) {
            // With the byte order mark; the file is replaced in one step, as an export.
            const ExportResult saved =
                ExportConfigFile(FilePath(file), std::string(kUtf8ByteOrderMark) + text, {"记录"});
            if (!saved.ok()) {
                std::fprintf(stderr, "kx9ctl records: %s\n", saved.error.c_str());
                return kExitFile;
            }
            std::fprintf(stderr, "kx9ctl records: %zu record%s saved to %s\n", list->size(),
                         list->size() == 1 ? "" : "s", file.c_str());
            return kExitOk;
        }
        std::fwrite(text.data(), 1, text.size(), stdout);
        return FinishOutput();
    }
    if (list->empty()) {
        std::fprintf(stderr, "kx9ctl records: no record%s in %s\n",
                     imei ? (" of IMEI " + std::string(*imei)).c_str() : "", where.Display().c_str());
        return FinishOutput();
    }
    std::vector<std::vector<std::string>> rows = {{"STARTED (UTC)", "STATION", "PORT", "IMEI", "ICCID", "FIRMWARE",
                                                   "RESULT", "STAGE", "TIME", "WORK ORDER", "OPERATOR", "REASON"}};
    for (const UnitRecord& r : *list) {
        const auto dash = [](const std::string& s) { return s.empty() ? std::string("-") : s; };
        rows.push_back({r.started, dash(r.station), dash(r.port), dash(r.imei), dash(r.iccid), dash(r.firmware),
                        r.result, dash(r.stage), SecondsText(std::chrono::milliseconds(r.durationMs)),
                        dash(r.workOrder), dash(r.operatorName), dash(r.reason)});
    }
    PrintTable(rows);
    return FinishOutput();
}

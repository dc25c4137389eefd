// write: one configuration file to one or more devices at once, each on its own port and serial
// component, all driven by one event loop; optionally read back and compared.
#include "cli/commands.h"
#include "cli/config_file.h"
#include "cli/field_diff.h"
#include "cli/options.h"
#include "cli/port_options.h"
#include "cli/text.h"
#include "document/document.h"
#include "document/fields.h"
#include "document/text_rules.h"
#include "provision/device_answers.h"
#include "provision/device_link.h"
#include "provision/plan.h"
#include "provision/verified_write.h"

#include <QEventLoop>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

using std::chrono::milliseconds;

// What all devices share. ParallelWrite keeps a reference to it, so it must be complete before Run
// and outlive it; command is composed from config, so the two must not be changed apart.
struct Plan {
    Configuration config;  // what the document carries, time-out raised
    QByteArray command;    // the write command, sent without a line end
    bool verify = false;
    ReadBackPolicy policy;
    // RunWrite replaces this default with the time-out of the link options.
    milliseconds timeout{5000};
};

// The state and outcome of one port. The callbacks hold references to a Device, so the vector that
// owns it must not grow while a run is on. write is declared after link and so destroyed before
// the link it was built on.
struct Device {
    std::string port;
    std::unique_ptr<DeviceLink> link;
    std::unique_ptr<VerifiedWrite> write;
    bool finished = false;
    bool ok = false;
    bool portTrouble = false;  // the port failed, not the device
    std::string error;
    std::vector<FieldDifference> differences;
};

// Progress goes to standard error, so that standard output carries just the summary or the JSON.
// The port in front tells apart the lines of devices that run at the same time.
void Progress(const Device& d, const std::string& text)
{
    std::fprintf(stderr, "%s: %s\n", d.port.c_str(), text.c_str());
    std::fflush(stderr);
}

// Writes to every device in parallel; returns when all of them are done or failed. With verify,
// each device's IMEI is asked first, so that its read-back is tied to it.
class ParallelWrite {
public:
    ParallelWrite(const Plan& plan, std::vector<Device>& devices) : plan_(plan), devices_(devices) {}

    void Run()
    {
        // A port that will not open ends its device inside Start, before the loop runs, where
        // quit() has no effect. If every port fails so, remaining_ is back at 0 and exec() must be
        // skipped, as nothing would ever end it. With two ports and one such failure it is 1, and
        // the last End quits the loop.
        for (Device& d : devices_)
            Start(d);
        if (remaining_ > 0)
            loop_.exec();
    }

private:
    void Start(Device& d)
    {
        // Counted before the first step that can fail, since a failure goes through End, which
        // counts down.
        ++remaining_;
        std::string error;
        if (!d.link->Open(error))
            return Fail(d, error, true);
        d.write = std::make_unique<VerifiedWrite>(*d.link, plan_.timeout, plan_.policy);
        // Without verify there is no read-back to tie to a unit, so no IMEI is asked and an empty
        // one is passed on.
        if (!plan_.verify)
            return Write(d, {});
        // The predicate accepts only a line in which an IMEI is found, so other device output is
        // not taken for the answer. The write starts from the callback, which keeps the order:
        // IMEI first, configuration second.
        d.link->Ask(
            CommandLine("rrpc,getimei"), [](std::string_view line) { return ImeiInAnswer(line).has_value(); },
            plan_.timeout,
            [this, &d](DeviceLink::Result r) {
                if (!r.ok)
                    return Fail(d, "IMEI: " + r.error, r.portTrouble);
                Write(d, *ImeiInAnswer(r.bytes));
            });
    }

    void Write(Device& d, const std::string& imei)
    {
        const ReadBackPolicy& p = plan_.policy;
        d.write->Run(
            plan_.command, plan_.config, imei, plan_.verify,
            [this, &d, &p](VerifiedWrite::Event event, int) {
                switch (event) {
                    case VerifiedWrite::Event::Sent:
                        Progress(d, "sending the configuration (" + std::to_string(plan_.command.size()) + " bytes)");
                        Progress(d, "waiting for OK");
                        break;
                    case VerifiedWrite::Event::Ok:
                        Progress(d, "OK; restarting, reading back in " + SecondsText(p.restartWait) + ", then every " +
                                        SecondsText(p.retryAfter) + " of silence for up to " + SecondsText(p.readFor) +
                                        " more");
                        break;
                    case VerifiedWrite::Event::Reading:
                        Progress(d, "verifying: reading the configuration back");
                        break;
                    // No progress line for these two; with no default in the switch, a compiler
                    // can warn about an event added later.
                    case VerifiedWrite::Event::Countdown:
                    case VerifiedWrite::Event::Confirming:
                        break;
                }
            },
            [this, &d](VerifiedWriteResult result) {
                if (result.ok)
                    return Succeed(d);
                // Differences mean that the read-back arrived but does not match. They are moved
                // into the device for the JSON listing, and portTrouble stays false, so this
                // counts as a device failure. One difference reads "1 field differs from the file
                // after the write".
                if (!result.differences.empty()) {
                    d.differences = std::move(result.differences);
                    for (const FieldDifference& diff : d.differences)
                        Progress(d, "mismatch: " + DifferenceText(diff, "written", "read back"));
                    return Fail(d, std::to_string(d.differences.size()) +
                                       (d.differences.size() == 1 ? " field differs" : " fields differ") +
                                       " from the file after the write");
                }
                // A failure in another stage than the write gets a prefix, so that the reader can
                // tell a failed read-back from a failed write.
                if (result.stage != UnitStage::Write)
                    result.reason = "reading back: " + result.reason;
                Fail(d, result.reason, result.portTrouble);
            });
    }

    void Succeed(Device& d)
    {
        d.ok = true;
        Progress(d, plan_.verify ? "done, verified" : "done");
        End(d);
    }

    void Fail(Device& d, const std::string& error, bool portTrouble = false)
    {
        d.error = error;
        d.portTrouble = portTrouble;
        Progress(d, "failed: " + error);
        End(d);
    }

    // Must run exactly once per started device: a missed call leaves the loop running for good, a
    // second one ends it while another device is still busy.
    void End(Device& d)
    {
        d.finished = true;
        if (--remaining_ == 0)
            loop_.quit();
    }

    const Plan& plan_;
    std::vector<Device>& devices_;
    QEventLoop loop_;
    int remaining_ = 0;
};

// The frame time-out rules of a write, on the file's own settings: the slow-baud rule over both
// ports, then the minimum for port 1's baud. A raise never lowers what an earlier rule raised.
// Returns false (message printed) when a baud text does not convert.
bool ApplyTimeoutRules(Configuration& config, std::vector<std::string>& notices)
{
    std::string badBaud;
    if (ApplyFrameTimeoutRules(config, notices, &badBaud))
        return true;
    std::fprintf(stderr, "kx9ctl write: device port baud rate: %s\n", NotAnIntegerText(badBaud).toStdString().c_str());
    return false;
}

}  // namespace

int RunWrite(Args args)
{
    const Subcommand& command = *FindSubcommand("write");
    std::vector<KnownOption> known(kLinkKnownOptions.begin(), kLinkKnownOptions.end());
    known.insert(known.end(),
                 {{"--port", true, true}, {"--verify"}, {"--restart-wait", true}, {"--allow-port1-off"}, {"--json"}});
    ParsedArgs parsed;
    if (const auto status = ParseArguments(command, args, known, parsed))
        return *status;
    LinkOptions link;
    if (const auto problem = TakeLinkOptions(parsed, link))
        return UsageError(command, *problem);
    if (parsed.positional.size() != 1)
        return UsageLine(command);
    const std::string_view file = parsed.positional[0];
    const std::vector<std::string_view> ports = parsed.Values("--port");
    if (ports.empty())
        return UsageError(command, "--port P is needed, once per device (kx9ctl ports lists the ports)");
    if (const auto problem = CheckPortNames(ports))
        return UsageError(command, *problem);
    if (const auto problem = RegisterDemoPorts(ports))
        return UsageError(command, *problem);
    Plan plan;
    plan.verify = parsed.Has("--verify");
    plan.timeout = link.timeout;
    if (const auto wait = parsed.Value("--restart-wait")) {
        // The wait belongs to the read-back, so it is refused where none is asked for.
        if (!plan.verify)
            return UsageError(command, "--restart-wait goes with --verify");
        const auto seconds = ParseSeconds(*wait, 600);
        if (!seconds)
            return UsageError(command,
                              "--restart-wait needs a number of seconds (0 to 600), not '" + std::string(*wait) + "'");
        plan.policy.restartWait = *seconds;
    }
    const bool json = parsed.Has("--json");
    Json result = {{"file", file}};
    // Ends the run before anything is sent. Under --json it prints the one result object, with
    // extra fields such as the problem list merged in; the message for standard error is left to
    // the caller.
    const auto refuse = [&](const std::string& error, Json extra = Json::object()) {
        if (json) {
            result["ok"] = false;
            result["error"] = error;
            result.update(extra);
            PrintJson(result);
        }
        return kExitFailed;
    };

    std::string error;
    int status = kExitOk;
    std::optional<Configuration> config = ReadConfigFile(file, error, &status);
    if (!config) {
        std::fprintf(stderr, "%s\n", error.c_str());
        // The status of refuse is dropped here: ReadConfigFile has set the exit status that fits
        // the reason.
        refuse(error);
        return status;
    }
    std::vector<std::string> notices;
    // The rules run before CheckConfiguration and before the command is composed, so the raised
    // values are the ones checked, sent and compared on read-back.
    if (!ApplyTimeoutRules(*config, notices))
        return refuse("a device port's baud rate is not a number");
    for (const std::string& n : notices)
        std::fprintf(stderr, "kx9ctl: notice: %s\n", n.c_str());
    // Stored before the remaining checks, so a refusal below carries the notices too.
    result["notices"] = notices;

    // ComPar[0] is device port 1. The check comes before any port is opened, so a refused file
    // leaves every device untouched.
    if (config->ComPar[0].Enable == 0 && !parsed.Has("--allow-port1-off")) {
        const std::string why =
            "device port 1 is disabled in this file: the device may no longer be "
            "configurable afterwards; nothing sent (--allow-port1-off writes it anyway)";
        std::fprintf(stderr, "kx9ctl write: %s\n", why.c_str());
        return refuse(why);
    }
    const std::vector<Problem> problems = CheckConfiguration(*config);
    if (!problems.empty()) {
        std::fprintf(stderr, "kx9ctl write: the file would give a corrupt document; nothing sent:\n");
        Json list = Json::array();
        for (const Problem& p : problems) {
            std::fprintf(stderr, "  %s\n", p.Text().c_str());
            list.push_back({{"page", p.location.page},
                            {"tab", p.location.tab},
                            {"label", p.location.label},
                            {"field", p.id},
                            {"problem", p.what}});
        }
        return refuse("the file would give a corrupt document", {{"problems", list}});
    }

    // The command must be composed before the configuration is moved into the plan.
    const std::string text = ComposeWriteConfigCommand(*config);
    plan.command = ToByteArray(text);
    plan.config = std::move(*config);

    std::vector<Device> devices(ports.size());
    for (std::size_t i = 0; i < ports.size(); ++i) {
        devices[i].port = std::string(ports[i]);
        devices[i].link = std::make_unique<DeviceLink>(ports[i], link);
    }
    ParallelWrite(plan, devices).Run();

    std::size_t succeeded = 0;
    bool deviceFailed = false;
    for (const Device& d : devices) {
        succeeded += d.ok ? 1 : 0;
        deviceFailed = deviceFailed || (!d.ok && !d.portTrouble);
    }
    const bool allOk = succeeded == devices.size();
    if (json) {
        Json list = Json::array();
        for (const Device& d : devices) {
            Json entry = {{"port", d.port}, {"ok", d.ok}};
            if (plan.verify)
                entry["verified"] = d.ok;
            if (!d.ok)
                entry["error"] = d.error;
            if (!d.differences.empty()) {
                Json diffs = Json::array();
                for (const FieldDifference& diff : d.differences)
                    diffs.push_back(DifferenceJson(diff));
                entry["differences"] = diffs;
            }
            list.push_back(entry);
        }
        result["ok"] = allOk;
        result["devices"] = list;
        status = PrintJson(result);
    } else {
        std::printf("summary: %zu of %zu device%s written%s\n", succeeded, devices.size(),
                    devices.size() == 1 ? "" : "s", plan.verify ? " and verified" : "");
        for (const Device& d : devices) {
            if (d.ok)
                std::printf("  done    %s\n", d.port.c_str());
            else
                std::printf("  FAILED  %s: %s\n", d.port.c_str(), d.error.c_str());
        }
        status = FinishOutput();
    }
    // A device that failed weighs more than a port that would not open.
    if (allOk)
        return status;
    // Example: of three ports one is written, one will not open and one differs on read-back,
    // which gives kExitFailed; without the third it is kExitFile. The status of the output itself
    // counts only when all succeeded.
    return deviceFailed ? kExitFailed : kExitFile;
}

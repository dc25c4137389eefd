// ports, query, read and reset: one device, one exchange each.
#include "cli/commands.h"
#include "cli/config_file.h"
#include "provision/device_link.h"
#include "cli/input.h"
#include "cli/options.h"
#include "cli/port_options.h"
#include "cli/text.h"
#include "document/document.h"
#include "document/file_io.h"
#include "document/redact.h"
#include "link/serial_component.h"
#include "sim/demo_ports.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

// The options of a subcommand that talks to one device, plus its own.
template <std::size_t N>
std::vector<KnownOption> WithLinkOptions(const std::array<KnownOption, N>& own)
{
    // The result is a fresh vector for each call, since kLinkKnownOptions is shared and must stay
    // as it is. --port is added here, once, so a command lists only its own options.
    std::vector<KnownOption> all(kLinkKnownOptions.begin(), kLinkKnownOptions.end());
    all.insert(all.end(), own.begin(), own.end());
    all.push_back({"--port", true});
    return all;
}

// The parsed --port and line settings, or the usage status.
std::optional<int> TakeDevice(const Subcommand& command, const ParsedArgs& args, std::string_view& port,
                              LinkOptions& link)
{
    // The line settings are checked first, then the port, and port is set only after the last
    // check passes. On a refusal link may already be partly filled, so the caller must use
    // neither.
    if (const auto problem = TakeLinkOptions(args, link))
        return UsageError(command, *problem);
    const auto given = args.Value("--port");
    if (!given)
        return UsageError(command, "--port P is needed (kx9ctl ports lists the ports)");
    if (const auto problem = CheckPortName(*given))
        return UsageError(command, *problem);
    if (const auto problem = RegisterDemoPorts({*given}))
        return UsageError(command, *problem);
    port = *given;
    return std::nullopt;
}

// A device command's arguments: its own options and the line settings parsed, the port named.
struct DeviceArgs {
    ParsedArgs parsed;
    // A view, not a copy: the argument text behind it must stay alive until the command's last
    // message.
    std::string_view port;
    LinkOptions link;
};

// What every device command does first; the usage status when the arguments are refused.
template <std::size_t N>
std::optional<int> TakeDeviceArgs(const Subcommand& command, Args args, const std::array<KnownOption, N>& own,
                                  DeviceArgs& out)
{
    const auto known = WithLinkOptions(own);
    if (const auto status = ParseArguments(command, args, known, out.parsed))
        return status;
    return TakeDevice(command, out.parsed, out.port, out.link);
}

// One failure of a device command: one line on standard error, the same in JSON when asked.
// Returns status.
int Fail(bool json, Json result, std::string_view port, const std::string& error, int status = kExitFailed)
{
    // A string_view promises no terminator, so the length goes along through %.*s. The line goes
    // to standard error with --json too, which leaves standard output to the JSON alone.
    std::fprintf(stderr, "kx9ctl: %.*s: %s\n", int(port.size()), port.data(), error.c_str());
    if (json) {
        // result came by value with the members the caller had set, such as port and query, and
        // these stay beside ok and error. What PrintJson returns is dropped, because the status to
        // report is that of the failure.
        result["ok"] = false;
        result["error"] = error;
        PrintJson(result);
    }
    return status;
}

// A file that could not be written: its message names the file.
int FailFile(bool json, Json result, const std::string& error)
{
    std::fprintf(stderr, "kx9ctl: %s\n", error.c_str());
    if (json) {
        result["ok"] = false;
        result["error"] = error;
        PrintJson(result);
    }
    return kExitFile;
}

// A failed exchange: the port's trouble or the device's.
int Fail(bool json, Json result, std::string_view port, const DeviceLink::Result& failed)
{
    // Hands over to the overload that takes the message as text. With portTrouble set the status
    // is kExitFile (3), without it kExitFailed (1), so a script can tell the port from the device.
    return Fail(json, std::move(result), port, failed.error, failed.portTrouble ? kExitFile : kExitFailed);
}

}  // namespace

// The notice about missing ports goes to standard error, the list to standard output. The demo
// port is appended after the isEmpty check, so the notice still appears when the demo port is the
// only one listed.
int RunPorts(Args args)
{
    // The result is dereferenced directly, so the table in main.cpp must hold an entry under
    // exactly this name. The other commands here rely on the same rule.
    const Subcommand& command = *FindSubcommand("ports");
    ParsedArgs parsed;
    if (const auto status = ParseArguments(command, args, {}, parsed))
        return *status;
    if (!parsed.positional.empty())
        return UsageLine(command);
    QList<PortInfo> ports = TYbCommDevice::EnumeratePorts();
    if (ports.isEmpty())
        std::fprintf(stderr, "kx9ctl: no serial port is present\n");
    // The simulated unit inside kx9ctl is always there, under any IMEI.
    PortInfo demo;
    demo.systemName = FromUtf8(kDemoPortExample);
    demo.displayName = DemoPortDescription();
    demo.isVirtual = true;
    ports.append(demo);
    int width = 0;
    for (const PortInfo& p : ports)
        width = std::max(width, int(ToUtf8(p.systemName).size()));
    for (const PortInfo& p : ports)
        std::printf("%-*s  %s\n", width, EscapeControls(ToUtf8(p.systemName)).c_str(),
                    EscapeControls(ToUtf8(p.displayName)).c_str());
    return FinishOutput();
}

// Whatever can be refused from the arguments alone is settled before the port is opened, so a
// misspelt query sends nothing to the device.
int RunQuery(Args args)
{
    const Subcommand& command = *FindSubcommand("query");
    DeviceArgs given;
    if (const auto status = TakeDeviceArgs(command, args, std::array{KnownOption{"--json"}}, given))
        return *status;
    const ParsedArgs& parsed = given.parsed;
    const std::string_view port = given.port;
    const LinkOptions& link = given.link;
    if (parsed.positional.size() != 1)
        return UsageError(command, "name one thing to query: imei, csq, ver, iccid, project, location or vbatt");
    const std::optional<DeviceQuery> query = FindDeviceQuery(parsed.positional[0]);
    if (!query)
        return UsageError(command, "cannot query '" + std::string(parsed.positional[0]) +
                                       "'; one of imei, csq, ver, iccid, project, location, vbatt");
    const DeviceQueryInfo& info = QueryInfo(*query);
    const bool json = parsed.Has("--json");
    // Built before the port is opened, so that a failure to open it is also reported with the
    // port, the query and its command.
    Json result = {{"port", port}, {"query", info.name}, {"command", info.command}};

    DeviceLink device(port, link);
    std::string error;
    if (!device.Open(error))
        return Fail(json, result, port, error, kExitFile);
    const auto reply = QueryAndWait(device, *query, link.timeout);
    if (!reply.ok)
        return Fail(json, result, port, reply);
    if (json) {
        // JSON escapes what a terminal must not see raw.
        const std::string shown = RedactCredentials(reply.bytes);
        result["ok"] = true;
        result["reply"] = GbkToUtf8(shown);
        // The value is picked from the redacted text, not from reply.bytes, so it passes through
        // the same redaction as reply. When no value is found the member is still there, as an
        // empty string.
        result["value"] = GbkToUtf8(QueryAnswerValue(*query, shown).value_or(""));
        return PrintJson(result);
    }
    std::printf("%s\n", DeviceText(reply.bytes).c_str());
    return FinishOutput();
}

// The output is not the received bytes: they are read into a Configuration, and
// ComposeWriteConfigCommand writes that out anew as a command. An entry of a kind the reader does
// not know never gets into the Configuration, which is why WarnUnreadEntries reports it.
int RunRead(Args args)
{
    const Subcommand& command = *FindSubcommand("read");
    DeviceArgs given;
    if (const auto status = TakeDeviceArgs(
            command, args,
            std::array{KnownOption{"--json"}, KnownOption{"--output", true, false, "-o"}, KnownOption{"--force"}},
            given))
        return *status;
    const ParsedArgs& parsed = given.parsed;
    const std::string_view port = given.port;
    const LinkOptions& link = given.link;
    if (!parsed.positional.empty())
        return UsageError(command, "unexpected argument '" + std::string(parsed.positional[0]) + "'");
    const ExportOptions saving{"配置", parsed.Has("--force")};
    const auto output = parsed.Value("--output");
    // An empty name must stop here, because an empty file stands for standard output further down.
    if (output && output->empty())
        return UsageError(command, "-o needs a file name");
    // Empty: standard output, without -o or with "-o -".
    const std::string file = output && *output != "-" ? std::string(*output) : std::string();
    const bool json = parsed.Has("--json");
    Json result = {{"port", port}};
    // A target that would be refused is refused before the device is asked.
    if (!file.empty()) {
        // Passing this check does not make the one on saved needless: the export can still fail
        // after the device has answered.
        const std::string problem = ExportTargetProblem(FilePath(file), saving);
        if (!problem.empty())
            return FailFile(json, result, problem);
    }

    DeviceLink device(port, link);
    std::string error;
    if (!device.Open(error))
        return Fail(json, result, port, error, kExitFile);
    const auto reply =
        ExchangeAndWait(device, CommandLine("config,readconfig"), DeviceLink::Expect::Document, link.timeout);
    if (!reply.ok)
        return Fail(json, result, port, reply);

    Configuration config;
    // The same starting state as in ReadConfigFile, set before the reader fills it. Unlike a
    // file's text, the device's bytes then go to the reader without the line break step.
    ResetChannels(config);
    try {
        ReadConfigDocument(reply.bytes, config);
    } catch (const ReadError& e) {
        return Fail(json, result, port, ReadErrorText(e));
    }
    WarnUnreadEntries(reply.bytes);
    // What an export from the window saves after this read: the writer's text, no line end.
    const std::string text = ComposeWriteConfigCommand(config);

    if (!file.empty()) {
        const ExportResult saved = ExportConfigFile(FilePath(file), text, saving);
        if (!saved.ok())
            return FailFile(json, result, saved.error);
        if (json) {
            result["ok"] = true;
            result["file"] = file;
            result["bytes"] = text.size();
            return PrintJson(result);
        }
        std::printf("saved the configuration of %.*s to %s (%zu bytes)\n", int(port.size()), port.data(), file.c_str(),
                    text.size());
        return FinishOutput();
    }
    if (json) {
        result["ok"] = true;
        // JSON needs UTF-8, so the text is converted from GBK here, while PrintData below gets the
        // unconverted bytes.
        result["command"] = GbkToUtf8(text);
        return PrintJson(result);
    }
    return PrintData(text);
}

int RunReset(Args args)
{
    const Subcommand& command = *FindSubcommand("reset");
    DeviceArgs given;
    if (const auto status = TakeDeviceArgs(command, args, std::array{KnownOption{"--yes"}}, given))
        return *status;
    const ParsedArgs& parsed = given.parsed;
    const std::string_view port = given.port;
    const LinkOptions& link = given.link;
    if (!parsed.positional.empty())
        return UsageError(command, "unexpected argument '" + std::string(parsed.positional[0]) + "'");
    // Tested before the DeviceLink is made: without --yes nothing is sent, and the command ends as
    // a usage error.
    if (!parsed.Has("--yes"))
        return UsageError(command,
                          "this restores the factory settings and erases the device's configuration; "
                          "add --yes to do it");

    DeviceLink device(port, link);
    std::string error;
    if (!device.Open(error))
        return Fail(false, {}, port, error, kExitFile);
    // Success rests on the OK reply alone; ERROR or silence goes through Fail. The command does
    // not wait for the restart, so the message leaves the 30 s to the user.
    const auto reply = ExchangeAndWait(device, CommandLine("+++"), DeviceLink::Expect::Ok, link.timeout);
    if (!reply.ok)
        return Fail(false, {}, port, reply);
    std::printf("%.*s: factory settings restored; the device restarts now: leave it alone for 30 s\n", int(port.size()),
                port.data());
    return FinishOutput();
}

// kx9ctl: the command-line companion of the configuration tool. main only finds the subcommand
// in the table below; each subcommand parses its own arguments.
#include "cli/commands.h"
#include "cli/options.h"
#include "cli/port_options.h"
#include "link/port_locks.h"
#include "kx9_version.h"

#include <QCoreApplication>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

#ifdef _WIN32
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <shellapi.h>  // after windows.h
#endif

namespace {

// These shared texts are macros rather than constants because adjacent string literals join only
// at compile time, and they are spliced into the help literals of kSubcommands. PrintProgramHelp
// also splices them into a printf format string. Keep percent signs out of them: a single one
// would be taken there for a conversion, and a doubled one would show twice in a command's own
// help, which is printed through "%.*s".
#define KX9_FILE_NOTE                                                                     \
    "FILE is a configuration file: the write command or the bare document. \"-\" reads\n" \
    "standard input. Files over 1 MiB are refused.\n"

// Like the other shared texts, this one ends with a line break, so whatever follows it in a help
// literal starts on a line of its own. The place of use supplies any blank line in front of it,
// which is why a "\n" stands before it in most entries. An example put here should be one that a
// user can type as it stands: the demo IMEI, for instance, has the full 15 digits.
#define KX9_PORT_NOTE                                                                           \
    "P is the port's system name as `kx9ctl ports` shows it (COM3, /dev/ttyUSB0) or any\n"      \
    "path that is a serial port (a pseudo-terminal of the simulated device). demo:IMEI is a\n"  \
    "simulated unit inside kx9ctl with that IMEI (15 digits); :silent, :error, :store-other,\n" \
    ":restart=S or :swap=IMEI after it give it a fault (demo:861234567890001:restart=2).\n"     \
    "tcp://HOST:PORT is a serial device server on the network (raw TCP; the line settings\n"    \
    "are the server's), rfc2217://HOST:PORT one that takes the line settings (RFC 2217);\n"     \
    "an IPv6 address goes in brackets (tcp://[::1]:4001).\n"

// The limits here are written by hand. TakeLinkOptions enforces them and names them again in its
// error messages, so a change to a range or a choice has to be made in both places. The defaults
// are not set there either: an option that is not given leaves its LinkOptions field alone, so the
// defaults quoted here must match what that structure starts with. The lines are indented as
// option lines because they continue the "Options:" list of each command that uses them.
#define KX9_LINK_HELP                                                                                 \
    "  --baud N          baud rate, a whole number from 50 to 4000000 (default 9600)\n"               \
    "  --data N          data bits, 5 to 8 (default 8)\n"                                             \
    "  --parity P        NONE, ODD or EVEN (default NONE)\n"                                          \
    "  --stop N          stop bits, 1, 1.5 or 2 (default 1)\n"                                        \
    "  --timeout S       seconds to wait for the device's reply, on top of the time the line\n"       \
    "                    takes to carry the bytes at the baud rate (default 5; fractions allowed).\n" \
    "                    A reply still arriving is waited for, but no command waits longer than\n"    \
    "                    S plus the line time of 64 KiB.\n"

// Each entry holds the name, the synopsis, the one-line summary, the full help and the function to
// run, in that order. The array takes its size from the list, so a new entry is listed and
// dispatched without further changes. Names must differ, since FindSubcommand stops at the first
// match. The synopsis is printed after "usage: kx9ctl ", so a second line in it, as for records,
// brings its own program name and seven spaces to line up under the first.
const std::array kSubcommands = {
    Subcommand{"ports", "ports", "list the serial ports present",
               "Lists the serial ports present now, in the order the window lists them: the system\n"
               "name (what --port takes), then the name the system gives the device; last, the\n"
               "simulated unit inside kx9ctl (demo:IMEI, any IMEI).\n"
               "Exit status: 0 listed (also when there is none), 2 usage error, 3 standard output\n"
               "could not be written.\n",
               RunPorts},
    Subcommand{"query", "query WHAT --port P [--json] [line options]", "ask the device one fact",
               "Sends the query command for WHAT and prints the line of the device's reply that\n"
               "answers it: the line that carries WHAT's keyword (\"+IMEI: ...\", \"rrpc,getimei,...\");\n"
               "other lines the device sends meanwhile are passed over. The answer must be one line\n"
               "of printable text of at most 4 KiB. Control characters are shown escaped (\\x1b).\n"
               "WHAT: imei, csq (signal strength), ver (firmware), iccid (SIM), project,\n"
               "location (cell position) or vbatt (supply voltage).\n\n"
               "Options:\n"
               "  --port P          the device's port\n"
               "  --json            print {\"port\", \"query\", \"command\", \"ok\", \"reply\", \"value\"}\n"
               "                    (\"value\": the answer without its prefix), or \"error\" in place\n"
               "                    of the last two\n" KX9_LINK_HELP "\n" KX9_PORT_NOTE
               "Exit status: 0 answered; 1 no answer, \"ERROR\", or not a reply; 2 usage error;\n"
               "3 the port could not be opened or written, or was lost.\n",
               RunQuery},
    Subcommand{
        "read", "read --port P [-o FILE [--force]] [--json] [line options]",
        "read the device's configuration into a file",
        "Reads the device's configuration and prints the configuration file for it: exactly\n"
        "what an export from the window saves (the write command, no line end).\n\n"
        "Options:\n"
        "  --port P          the device's port\n"
        "  -o, --output FILE save to FILE instead (replaced in one step; a new file is\n"
        "                    readable by you only, a replaced one keeps its mode); FILE\n"
        "                    must be a regular file or a new name, a link to one is\n"
        "                    written through; - is standard output\n"
        "  --force           replace FILE even when it is read-only\n"
        "  --json            print {\"port\", \"ok\", \"command\"} (or \"file\" and \"bytes\" with -o)\n" KX9_LINK_HELP
        "\n" KX9_PORT_NOTE "The file holds the configuration's passwords and keys: keep it safe.\n"
        "Exit status: 0 read; 1 no reply, \"ERROR\", an incomplete or unreadable document;\n"
        "2 usage error; 3 the port could not be opened, written or was lost, or FILE could\n"
        "not be written.\n",
        RunRead},
    Subcommand{
        "write", "write FILE --port P [--port P2 ...] [--verify] [--restart-wait S] [--allow-port1-off] [--json]",
        "write a configuration file to one or more devices",
        "Writes the configuration in FILE to every device given with --port, all at once.\n"
        "First, as the window does: a serial frame time-out below the minimum for slow baud\n"
        "rates is raised (a notice says so); a file with device port 1 disabled is refused;\n"
        "a configuration that would give a corrupt document is refused, field by field.\n"
        "Then each device gets the write command and must answer \"OK\". One progress line\n"
        "per device and step goes to standard error, the summary to standard output.\n\n"
        "Options:\n"
        "  --port P          a device's port; repeat for more devices (written in parallel)\n"
        "  --verify          after the OK, wait for the restart, read the configuration\n"
        "                    back and compare every field; differences are listed by page,\n"
        "                    tab and field label (passwords and keys only as \"differs\")\n"
        "  --restart-wait S  seconds to wait for the restart before reading back (default 35)\n"
        "  --allow-port1-off write a file whose device port 1 is disabled (the device may\n"
        "                    then be unreachable for the next configuration)\n"
        "  --json            print the results as one JSON object\n" KX9_LINK_HELP "\n" KX9_FILE_NOTE KX9_PORT_NOTE
        "The same device may be named once only (a link to it or its /dev/serial/by-id name\n"
        "counts as the same).\n"
        "Exit status: 0 every device succeeded; 1 the file was refused (no document, or the\n"
        "check failed) or a device failed (no OK, \"ERROR\", a field read back differently);\n"
        "2 usage error; 3 FILE could not be read, or the only failures were ports that could\n"
        "not be opened, written or were lost.\n",
        RunWrite},
    Subcommand{"provision",
               "provision TEMPLATE --port P [--port P2 ...] [--values VALUES.csv] [--records DB] "
               "[--restart-wait S] [--no-verify] [--station] [--skip-done] [--work-order TEXT] [--operator TEXT] "
               "[--spool-if-unreachable] [--label-imei-from FILE|-] [--hand-over TO] [--json]",
               "provision units with per-unit values, verify and record each",
               "Writes the configuration file TEMPLATE to the unit on each --port, with values of its\n"
               "own, reads it back after the restart, compares every field, and records the attempt.\n\n"
               "Placeholders, in any text field of TEMPLATE:\n"
               "  ${imei} ${iccid} ${ver}  the unit's own answers (IMEI, SIM ICCID, firmware version)\n"
               "  ${NAME}                  column NAME of VALUES.csv, in the unit's row\n"
               "  $$                       a literal $ (any other $, such as $IMEI of the device's\n"
               "                           data-flow templates, stays as it is)\n"
               "VALUES.csv: UTF-8 (a BOM is accepted), a header row, comma-separated, quoted as\n"
               "spreadsheets save CSV. The column imei is the key (iccid when there is no imei\n"
               "column). Columns iccid and ver, when not the key, must match what the unit reports.\n"
               "Column names and placeholders match without regard to case (IMEI is imei).\n"
               "A placeholder that is neither a unit answer nor a column refuses the whole run, and\n"
               "so does a field without a placeholder that the configuration check refuses.\n\n"
               "Each unit, in stages (each names a failure): query (IMEI, ICCID, firmware), lookup\n"
               "(its row), check (placeholders filled in as GBK, the configuration check and the\n"
               "frame time-out rules; nothing is sent when a field is refused), write (\"OK\"),\n"
               "restart (the read-back policy: the read command from --restart-wait on, again after\n"
               "every second of silence, for up to 60 s more), verify (the IMEI asked again: another\n"
               "unit fails the first one; every field compared). A unit whose IMEI is on another port\n"
               "of the run is refused as a duplicate. One progress line per stage goes to standard\n"
               "error, a summary table (port, IMEI, result, stage, reason) to standard output.\n\n"
               "Options:\n"
               "  --port P          a unit's port; repeat for more (provisioned in parallel)\n"
               "  --values FILE     the per-unit values (CSV)\n"
               "  --records DB      where every attempt is recorded: a SQLite file (default\n"
               "                    kx9-records.sqlite in the current folder) or a shared database,\n"
               "                    postgresql://user@host:port/dbname; its password comes from\n"
               "                    PGPASSWORD or ~/.pgpass and is never shown\n"
               "  --restart-wait S  seconds before the first read-back (default 35)\n"
               "  --no-verify       no restart wait and no read-back\n"
               "  --station         keep running: each port waits for a unit (asking its IMEI every\n"
               "                    second), provisions it, prints \"PORT: IMEI ... done — replace\n"
               "                    the unit\" (or the failure) and waits for a unit with another\n"
               "                    IMEI (or a failed one put back). Ctrl+C records the units at\n"
               "                    hand as interrupted and ends with status 0\n"
               "  --skip-done       leave a unit alone whose last record is \"done\" with the same\n"
               "                    configuration, passwords and keys included\n"
               "  --work-order TEXT the work order, stored with every record\n"
               "  --operator TEXT   who runs the station, stored with every record\n"
               "  --label-imei-from FILE|-\n"
               "                    the IMEIs on the units' labels, one a line, in the order the\n"
               "                    units come (- : standard input, read as the run goes): a unit\n"
               "                    waits for its label and fails at query, untouched, when the\n"
               "                    label's IMEI is not its own or no label is left\n"
               "  --spool-if-unreachable\n"
               "                    start even when the database does not answer: the records wait\n"
               "                    in the spool until it does (without it, such a start is refused)\n"
               "  --hand-over TO    every finished attempt also as JSON (docs/hand-over-schema.json) to\n"
               "                    TO: a folder (one file per attempt, named by its start time) or an\n"
               "                    http:// or https:// URL (POST, 2xx counts as delivered); what is not\n"
               "                    delivered waits in the spool and goes in order, later or next time\n"
               "  --json            one JSON object per unit, one per line, instead of the table\n" KX9_LINK_HELP
               "\n" KX9_PORT_NOTE "Records hold no password or key: the configuration is kept as the SHA-256 of its\n"
               "document with those values masked, the credentials as a salted PBKDF2 fingerprint.\n"
               "At start the records are proven to take, change and give back a row (rolled back): a\n"
               "database that refuses (no grant, read-only, disk full) refuses the start with its\n"
               "reason. While a unit is at work its IMEI is claimed in the records: a unit another\n"
               "station holds fails at query untouched and unrecorded; a claim older than 30 minutes\n"
               "is taken over. A record the database does not take waits in kx9-records-spool.sqlite\n"
               "(in the current folder, or beside an SQLite records file) and goes to the database, in\n"
               "order, once it takes it; the next program that opens the records (provision, records,\n"
               "the station window) delivers it too. A refused record is said as refused.\n"
               "Exit status: 0 every unit done (or skipped), 1 the template or values were refused\n"
               "or a unit failed, 2 usage error, 3 the template, the values file or the records\n"
               "could not be read or opened.\n",
               RunProvision},
    Subcommand{"records",
               "records [--records DB] [--imei X] [--csv [-o FILE]]\n"
               "       kx9ctl records --summary [--since TIME] [--until TIME] [--work-order T] [--station S] [--json]",
               "list the provisioning records, or the line's figures",
               "Lists the records of provisioning runs, oldest first: start time (UTC), station,\n"
               "port, IMEI, ICCID, firmware, result, failed stage, time taken, work order, operator\n"
               "and reason. Records waiting in the spool (in the current folder, or beside an SQLite\n"
               "records file) are delivered to the database first; those it does not take are counted.\n\n"
               "Options:\n"
               "  --records DB      a SQLite file (default kx9-records.sqlite) or\n"
               "                    postgresql://user@host:port/dbname\n"
               "  --imei X          only the records of the unit with IMEI X\n"
               "  --csv             every column as CSV (UTF-8, a header row) for spreadsheets\n"
               "  -o, --output FILE with --csv: save to FILE (UTF-8 with its byte order mark, as\n"
               "                    spreadsheets on Chinese Windows want it), replaced in one step\n"
               "  --summary         the line's figures instead of the records (below)\n\n"
               "With --summary, the line's figures instead (the overview window shows the same):\n"
               "attempts done, failed and interrupted, units done in the last hour and in each of\n"
               "the last 24 hours, the first-pass yield (units done at their first attempt among the\n"
               "units first attempted in the span), each station's state (working, idle for over 5\n"
               "minutes, failing when its last three units failed) and the failures by stage and\n"
               "by reason.\n"
               "  --since TIME      from TIME (local: 2025-01-31, 2025-01-31 08:00, or ISO 8601\n"
               "                    with an offset); default the start of today\n"
               "  --until TIME      up to TIME (not included); default now\n"
               "  --work-order T    only the attempts of work order T\n"
               "  --station S       only the attempts of station S\n"
               "  --json            the figures as one JSON object\n\n"
               "Exit status: 0 listed, 2 usage error, 3 the records could not be read.\n",
               RunRecords},
    Subcommand{"reset", "reset --port P --yes [line options]", "restore the device's factory settings",
               "Sends the factory reset command and waits for \"OK\". The device's configuration is\n"
               "lost, so the command needs --yes.\n\n"
               "Options:\n"
               "  --port P          the device's port\n"
               "  --yes             really reset\n" KX9_LINK_HELP "\n" KX9_PORT_NOTE
               "Exit status: 0 reset; 1 no \"OK\", or \"ERROR\"; 2 usage error or no --yes; 3 the\n"
               "port could not be opened, written or was lost.\n",
               RunReset},
    Subcommand{"diff", "diff A B [--json]", "list the fields that differ between two files",
               "Reads the configuration files A and B and prints one line per field that differs,\n"
               "labelled by page, tab and field as the window shows them, with A's value, then B's.\n"
               "Passwords and keys are only reported as differing, never shown.\n\n"
               "Options:\n"
               "  --json            print {\"a\", \"b\", \"ok\", \"equal\", \"differences\": [...]}\n\n" KX9_FILE_NOTE
               "Exit status: 0 no difference; 1 differences found, or a file holds no readable\n"
               "document; 2 usage error; 3 a file could not be read.\n",
               RunDiff},
    Subcommand{"normalize", "normalize FILE", "read a document and print it exactly as the tool writes it",
               "Reads FILE into a fresh configuration and prints the write command the tool would\n"
               "send for it, with no line end. A document the tool wrote comes back byte for byte.\n"
               "Exit status: 0 printed; 1 the file holds no readable document (why on stderr);\n"
               "2 usage error; 3 the file could not be read, or standard output not written.\n"
               "\n" KX9_FILE_NOTE,
               RunNormalize},
    Subcommand{"check", "check FILE", "list the fields that would make the written document corrupt",
               "Reads FILE and prints one line per problem: page, tab and field label, then what is\n"
               "wrong. Values are never printed.\n"
               "Exit status: 0 no problem; 1 problems found, or the file holds no readable document;\n"
               "2 usage error; 3 the file could not be read.\n"
               "\n" KX9_FILE_NOTE,
               RunCheck},
};

// The stream is a parameter because the same text serves two cases. Asked for, it goes to standard
// output and counts as success; shown because no command was given, it goes to standard error, so
// a script that captures standard output gets nothing mixed into its data. Write errors are not
// looked at here: main calls FinishOutput after the first case.
void PrintProgramHelp(std::FILE* out)
{
    std::fprintf(out,
                 "usage: kx9ctl COMMAND [ARGS...]\n       kx9ctl COMMAND --help\n       kx9ctl --version\n\n"
                 "Reads, writes and checks the configuration of KX9 devices from the command line.\n\n"
                 "commands:\n");
    // The list follows the order of the table. Cutting at the first " [" works only while a
    // synopsis names its required parts before its optional ones: "query WHAT --port P [--json]
    // [line options]" is listed as "query WHAT --port P". With no bracket, as in "normalize FILE",
    // find returns npos and substr keeps the whole text. A string view need not end in a zero
    // byte, so each is printed with an explicit length, cast to the int that "%.*s" expects.
    for (const Subcommand& c : kSubcommands) {
        // The synopsis up to its first option; the rest is in the command's help.
        std::string_view shown = c.synopsis.substr(0, c.synopsis.find(" ["));
        // Both branches start the summary in the same column, after two spaces, a field of 20 and
        // one more space. "query WHAT --port P" has 19 characters and shares its line with the
        // summary. "provision TEMPLATE --port P" has 27 and would push the summary out of the
        // column, so it gets a line of its own, and an empty string padded to 20 indents the
        // summary on the next line.
        if (shown.size() < 20)
            std::fprintf(out, "  %-20.*s %.*s\n", int(shown.size()), shown.data(), int(c.summary.size()),
                         c.summary.data());
        else
            std::fprintf(out, "  %.*s\n  %-20s %.*s\n", int(shown.size()), shown.data(), "", int(c.summary.size()),
                         c.summary.data());
    }
    // The shared texts become part of the format string here, and the call passes no arguments for
    // conversions, so none of them may contain a percent sign. In a command's own help the same
    // texts are plain data.
    std::fprintf(out,
                 "\nline options of every command that opens a port:\n" KX9_LINK_HELP "\n" KX9_FILE_NOTE KX9_PORT_NOTE
                 "\nexample: copy one device's configuration to three others and check them\n"
                 "  kx9ctl ports\n"
                 "  kx9ctl read --port COM3 -o device.txt\n"
                 "  kx9ctl write device.txt --port COM4 --port COM5 --port COM6 --verify\n"
                 "\nexit status: 0 success; 1 a device or the check failed, or the files differ;\n"
                 "2 usage error; 3 a file or port could not be read, written or opened.\n");
}

// The arguments after the program name. On Windows they come from the wide command line, in
// UTF-8: argv holds them in the ANSI code page, which cannot carry every file name (配置一.txt on
// an English system). Elsewhere they are the bytes the system gave.
std::vector<std::string> CommandLineArguments(int argc, char** argv)
{
#ifdef _WIN32
    (void)argc;
    (void)argv;
    // Stays empty when the command line cannot be split, and otherwise receives UTF-8 copies that
    // do not depend on the block Windows allocates below.
    std::vector<std::string> args;
    int count = 0;
    // Splits the whole command line by the Windows quoting rules and sets count to the number of
    // parts, the program name included. The pointers and the strings they lead to share one
    // allocated block, which this function has to release.
    LPWSTR* wide = CommandLineToArgvW(GetCommandLineW(), &count);
    // A failed split looks to main like a call without arguments: it prints the program help on
    // standard error and returns kExitUsage. Nothing was allocated in that case, so there is
    // nothing to release.
    if (!wide)
        return args;
    // Starts at 1 because part 0 is the program name. For "kx9ctl read --port COM3" count is 4 and
    // the list gets "read", "--port" and "COM3". toStdString encodes in UTF-8 whatever the
    // system's code page is.
    for (int i = 1; i < count; ++i)
        args.push_back(QString::fromWCharArray(wide[i]).toStdString());
    // One call releases the array and all its strings together; they must not be freed one by one.
    // It has to come after the loop, which still reads from the block.
    LocalFree(wide);
    return args;
#else
    // Leaves out argv[0], so that on every system the first element is the subcommand or a global
    // option such as --version.
    return std::vector<std::string>(argv + 1, argv + argc);
#endif
}

}  // namespace

// Compares the whole name and minds the case, so "Read" or "rea" finds nothing and gives a null
// pointer, which callers must check before use. A match points into the constant table, so it
// stays valid for the whole run and nobody has to free it.
const Subcommand* FindSubcommand(std::string_view name)
{
    for (const Subcommand& c : kSubcommands)
        if (c.name == name)
            return &c;
    return nullptr;
}

// The order of the steps matters: the output mode is set before anything is printed, the arguments
// are converted before they are looked at, and the Qt application exists before a subcommand runs.
// The global forms (no argument, help, --version) are then dealt with, each returning its own
// status. What remains must name a subcommand, and the status that one returns becomes the exit
// status of the process.
int main(int argc, char** argv)
{
#ifdef _WIN32
    // In text mode the Windows runtime would write every "\n" as "\r\n". Commands such as
    // normalize promise their output byte for byte, so standard output is switched to binary
    // before the first write. Standard error stays in text mode, as it carries only messages.
    _setmode(_fileno(stdout), _O_BINARY);
    // Labels and device texts are printed in UTF-8.
    SetConsoleOutputCP(CP_UTF8);
#endif
    // Owns the bytes of all arguments. The views made from it, and the ones ParseArguments stores
    // in a ParsedArgs, point into these strings, so the vector has to live until the subcommand
    // has returned. It is const because adding or changing an element could move the text away
    // from under those views.
    const std::vector<std::string> argStrings = CommandLineArguments(argc, argv);
    const std::vector<std::string_view> args(argStrings.begin(), argStrings.end());
    // The serial component needs an event loop; Qt sees none of our arguments.
    int qtArgc = 1;
    // QCoreApplication keeps a reference to the count and uses the argument array for as long as
    // it lives, so these are locals of main declared before it and not temporaries. The name is a
    // writable array because the constructor takes char**, and the null pointer ends the list as
    // it does in a real argv. With only a program name to look at, Qt cannot take an option meant
    // for a subcommand as one of its own.
    char qtName[] = "kx9ctl";
    char* qtArgv[] = {qtName, nullptr};
    // Must be constructed before a subcommand runs and must outlast the clean-up at the end of
    // main, since both depend on Qt's event handling.
    QCoreApplication app(qtArgc, qtArgv);

    // Also guards the code below, which reads args[0] and cuts off the first element without
    // checking again. A call without a command counts as a usage error, hence the standard error
    // stream and the non-zero status, unlike an explicit --help.
    if (args.empty()) {
        PrintProgramHelp(stderr);
        return kExitUsage;
    }
    if (args[0] == "--help" || args[0] == "-h" || args[0] == "help") {
        // "kx9ctl help read" is handled as if "kx9ctl read --help" had been typed, so the help of
        // a command is printed in one place only, by its own argument parsing. A word after help
        // that names no command falls through to the program help below. Arguments after that word
        // are not looked at.
        if (args[0] == "help" && args.size() > 1) {
            if (const Subcommand* c = FindSubcommand(args[1])) {
                // A named array, because Args only refers to the elements: they have to exist
                // until run returns, which this local does.
                const std::string_view help[] = {"--help"};
                return c->run(Args(help));
            }
        }
        PrintProgramHelp(stdout);
        // The status depends on the flush: if the help could not be written, for example to a full
        // disk, the program reports kExitFile instead of success.
        return FinishOutput();
    }
    // Recognised only as the first argument. After a subcommand's name the same word is passed on
    // and is up to that command's own list of options.
    if (args[0] == "--version") {
        std::fputs(VersionText("kx9ctl").toUtf8().constData(), stdout);
        return FinishOutput();
    }
    const Subcommand* command = FindSubcommand(args[0]);
    // Both lines go to standard error and the full help is left out, so that the message naming
    // the mistyped word is not lost above a long listing. The name is printed with its length
    // because it is a view.
    if (!command) {
        std::fprintf(stderr, "kx9ctl: unknown command '%.*s'\n", int(args[0].size()), args[0].data());
        std::fprintf(stderr, "usage: kx9ctl COMMAND [ARGS...]  (kx9ctl --help lists the commands)\n");
        return kExitUsage;
    }
    // Comes before the subcommand runs, because that is where ports are opened. The global forms
    // above return earlier and never get here.
    RemovePortLocksOnSignals();
    // subspan(1) drops the subcommand's name, so the command sees its own arguments from index 0;
    // with no further arguments it gets an empty span. The status is kept in a variable instead of
    // being returned directly, because the pending deletions have to be carried out after the
    // command has finished and while the Qt application still exists.
    const int status = command->run(Args(args).subspan(1));
    // What the command's event loops left to delete (a unit's device link, its port) goes now:
    // a port closes, and its lock file goes, before the program ends.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}

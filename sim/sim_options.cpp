/*
 * Turns the simulator's command line into a SimOptions value, supplies the help text and reads the
 * factory document from a file. ParseSimArguments lets Qt split the arguments, then checks
 * combinations and ranges and fills in the port settings and the nested device options, stopping
 * at the first problem with a message and an empty result. The helpers for numbers and escaped
 * answer text report failure as nullopt, and their callers word the message. Parsing opens no file
 * and prints nothing: help and version come back as flags, and the factory file is read only when
 * LoadFactoryFile is called with its path.
 */
#include "sim/sim_options.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <string>
#include <vector>

namespace {

// 1,048,576 bytes, which is itself still an accepted size.
constexpr qint64 kMaxConfigFile = 1 << 20;

// A whole number within [low, high], or nullopt.
std::optional<long long> WholeNumber(const QString& text, long long low, long long high)
{
    // The conversion fails on empty text, on trailing letters as in 30s and on numbers beyond 64
    // bits, so ok covers those and the comparison the rest. Both bounds are themselves accepted.
    bool ok = false;
    const long long value = text.toLongLong(&ok);
    if (!ok || value < low || value > high)
        return std::nullopt;
    return value;
}

// TEXT of --answer: its bytes as given, escapes applied, split at \p; nullopt on a bad escape.
std::optional<std::vector<std::string>> AnswerPieces(const QString& text)
{
    // Starting with one piece keeps back() valid from the first byte on, and an empty TEXT gives
    // one empty piece, not an empty list. For example, OK\p\r\n becomes two pieces: OK, then CR
    // LF.
    std::vector<std::string> pieces(1);
    // The walk goes over bytes of the local encoding, not characters, so a character outside ASCII
    // may take several turns of the loop.
    const QByteArray bytes = text.toLocal8Bit();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\\') {
            pieces.back() += bytes[i];
            continue;
        }
        // Steps onto the byte after the backslash. A backslash at the very end has none, which
        // makes the whole text invalid.
        if (++i >= bytes.size())
            return std::nullopt;
        switch (bytes[i]) {
            case 'r':
                pieces.back() += '\r';
                break;
            case 'n':
                pieces.back() += '\n';
                break;
            case 't':
                pieces.back() += '\t';
                break;
            case '\\':
                pieces.back() += '\\';
                break;
            case 'p':
                // Adds no byte but opens a new piece that takes the bytes after it. A \p at the
                // end therefore leaves an empty last piece.
                pieces.emplace_back();
                break;
            case 'x': {
                bool ok = false;
                // i stands on the x here, so both digits exist only if i + 2 is a valid index;
                // otherwise ok stays false and the test below refuses short and non-hex input
                // alike. For \x41 alone, i is 1 and the size 4: 3 < 4 holds, and the digits give
                // 65, the letter A.
                const int value = i + 2 < bytes.size() ? bytes.mid(i + 1, 2).toInt(&ok, 16) : 0;
                if (!ok)
                    return std::nullopt;
                pieces.back() += static_cast<char>(value);
                // Passes the two digits; the loop's own ++i then moves on to the next byte.
                i += 2;
                break;
            }
            default:
                return std::nullopt;
        }
    }
    return pieces;
}

}  // namespace

// The option list is written by hand, not generated from the parser, so an option added to
// ParseSimArguments needs its entry here too. Each platform branch must define intro, portOptions
// and outro, because the shared return joins all three.
QString SimHelpText()
{
    // Windows has no pseudo-terminals: there the device answers on a COM port.
#ifdef Q_OS_WIN
    const QString intro = QStringLiteral(R"(Usage: kx9sim --port COMn [options]

A simulated KX9 cellular data-transfer unit for trying and testing kx9config without hardware.
It opens the COM port given with --port, one end of a virtual null-modem pair (com0com, say, giving
COM8 and COM9: run kx9sim on COM9), prints the port's name on the first line of its output, and
answers the device's serial protocol until Ctrl+C, Ctrl+Break or the console closes (exit 0).

Open the other end of the pair (COM8) in kx9config, with kx9ctl (--port COM8) or in any serial
terminal, at the speed of --baud with 8 data bits, no parity, 1 stop bit. Commands end with CR LF
(a lone LF is accepted):
)");
    const QString portOptions =
        QStringLiteral(R"(  --port NAME             the COM port to answer on (COM9 of a null-modem pair; needed)
)");
    // The raw literal opens with a line break, which makes the blank line between the option list
    // and the exit status.
    const QString outro = QStringLiteral(R"(
Exit status: 0 after Ctrl+C, Ctrl+Break or closing the console, 1 when the port fails, 2 for a
bad command line.

Example, with com0com's pair COM8 and COM9:
  kx9sim --port COM9
  kx9ctl query imei --port COM8 --baud 115200
)");
#else
    const QString intro = QStringLiteral(R"(Usage: kx9sim [options]

A simulated KX9 cellular data-transfer unit for trying and testing kx9config without hardware.
It opens a new pseudo-terminal (or a serial port with --port), prints the port's path on the first
line of its output, and answers the device's serial protocol until Ctrl+C or SIGTERM (exit 0).

Open the printed path in kx9config (type it into the port box) or in any serial terminal; line
settings do not matter on a pseudo-terminal. Commands end with CR LF (a lone LF is accepted):
)");
    // These entries come first under the Options heading, so they follow the same column layout as
    // the shared list after them.
    const QString portOptions =
        QStringLiteral(R"(  --link PATH             also make PATH a symbolic link to the pseudo-terminal (removed on
                          exit); an existing file other than a symbolic link is not replaced
  --port NAME             use the serial port NAME (e.g. COM5 of a null-modem pair, /dev/ttyUSB0)
                          instead of a pseudo-terminal
)");
    const QString outro = QStringLiteral(R"(
Exit status: 0 after Ctrl+C or SIGTERM, 1 when the port fails, 2 for a bad command line.

Example (Python, on the path printed first):
  import os, time; fd = os.open(PATH, os.O_RDWR | os.O_NOCTTY)
  os.write(fd, b"rrpc,getimei\r\n"); time.sleep(0.2); print(os.read(fd, 100))
)");
#endif
    // Raw literals keep line breaks and leading spaces as typed, so the columns are aligned by
    // hand, and an escape such as \r in the text is shown as a backslash and a letter.
    return intro + QStringLiteral(R"(  rrpc,getimei        +IMEI: 861234567890123
  rrpc,getcsq         +CSQ: 23,0
  rrpc,getver         +VER: KX9-LA V1.2.7
  rrpc,geticcid       +ICCID: 89860123456789012345
  rrpc,getproject     +PROJECT: KX9_DEMO
  rrpc,getlocation    +LOCATION: 121.473701,31.230416
  rrpc,getvbatt       +VBATT: 4012mV
  config,readconfig   the stored configuration document, then CR LF
  config,writeconfig,{...}
                      no line end: the command ends where the document's outer brace closes.
                      A valid document (JSON once its GBK texts are read; raw CR, LF, TAB inside
                      strings allowed) is stored as received and answered "OK"; the device then
                      restarts and ignores all input for the restart time. Otherwise "ERROR" and
                      the old document stays; also "ERROR" when the document does not close
                      within 3 s of silence or 64 KiB.
  +++                 restores the factory document, "OK"
  anything else       "ERROR" (empty lines are ignored)

Options:
)") + portOptions +
           QStringLiteral(
               R"(  --baud N                line speed for --port (default 115200; 8 data bits, no parity, 1 stop)
  --config FILE           factory document from FILE: the write command or a bare document
                          (default: a built-in device default of about 1.2 KB)
  --restart-s N           seconds of ignored input after an accepted write (default 30)
  --split-after N         pause after the first N bytes of the configuration reply, so that it
                          arrives in two packages
  --split-pause-ms M      length of that pause in ms (default 200)
  --pace BAUD             send replies no faster than BAUD allows (10 bits per byte)
  --unsolicited-ms T      send "+CSQ: 23,0" CR LF every T ms, unasked (not while restarting)
  --silent                answer nothing at all (unsolicited lines still go)
  --csq-wander            each signal answer moves the CSQ a step up or down (8 to 31), as while
                          an antenna is turned
  --store-other           answer "OK" to a valid write but keep the document held before, like a
                          unit whose store failed (to test read-back checks)
  --imei DIGITS           the IMEI to report (15 digits)
  --swap-to DIGITS        after the first accepted write, another unit is on the line: it reports
                          IMEI DIGITS and holds the factory document (a unit swapped during the
                          restart)
  --mute-after-write      after the first accepted write, answer no rrpc query (the read command
                          still answers), like a unit whose modem stopped answering
  --answer CMD=TEXT       answer CMD (a command line such as rrpc,getimei; config,writeconfig
                          for an accepted write) with TEXT in place of the device's own reply;
                          the command's effect stays. Escapes in TEXT: \r \n \t \\ \xNN, and
                          \p for a pause of 100 ms (the pieces arrive as packages of their own).
                          Repeat the option for other commands. For trying hostile units.
  --answer-repeat N       send the last piece of each --answer N times in all, back to back
  --transcript FILE       append every command received to FILE, one per line, flushed at once:
                          a line without its line end, a write command whole (raw line breaks
                          inside its strings stay as they are). The file may hold the
                          configuration's passwords: it is created readable by its owner only.
  -h, --help              this text
  --version               the program's version and the version of Qt it runs on
)") + outro;
}

// The checks run in a fixed order, not in the order the options were given, so with several
// mistakes the message names the first one this sequence meets. *error is written only on failure,
// and error must not be null.
std::optional<SimOptions> ParseSimArguments(const QStringList& args, QString* error)
{
    QCommandLineParser parser;
    // With this mode -baud 9600 means the same as --baud 9600; by default Qt would read it as a
    // cluster of the short options b, a, u and d.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    const QCommandLineOption help({"h", "help"}, "help");
    const QCommandLineOption version("version", "version");
    // The third argument, the value name, is what makes an option take a value; those declared
    // without one are plain switches. The descriptions can stay empty because the parser's own
    // help is not used.
    const QCommandLineOption link("link", "", "PATH");
    const QCommandLineOption port("port", "", "NAME");
    const QCommandLineOption baud("baud", "", "N");
    const QCommandLineOption config("config", "", "FILE");
    const QCommandLineOption restart("restart-s", "", "N");
    const QCommandLineOption splitAfter("split-after", "", "N");
    const QCommandLineOption splitPause("split-pause-ms", "", "M");
    const QCommandLineOption pace("pace", "", "BAUD");
    const QCommandLineOption unsolicited("unsolicited-ms", "", "T");
    const QCommandLineOption silent("silent", "");
    const QCommandLineOption storeOther("store-other", "");
    const QCommandLineOption muteAfterWrite("mute-after-write", "");
    const QCommandLineOption imei("imei", "", "DIGITS");
    const QCommandLineOption swapTo("swap-to", "", "DIGITS");
    const QCommandLineOption csqWander("csq-wander", "");
    const QCommandLineOption transcript("transcript", "", "FILE");
    const QCommandLineOption answer("answer", "", "CMD=TEXT");
    const QCommandLineOption answerRepeat("answer-repeat", "", "N");
    parser.addOptions({help,       version,    link,   port,         baud,      config,        restart,
                       splitAfter, splitPause, pace,   unsolicited,  silent,    imei,          swapTo,
                       transcript, storeOther, answer, answerRepeat, csqWander, muteAfterWrite});

    // The program name is not ours to see; the parser expects one.
    if (!parser.parse(QStringList{QStringLiteral("kx9sim")} + args)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    // No bare words are accepted. Without this check, port COM9 typed without its dashes would be
    // ignored silently.
    if (!parser.positionalArguments().isEmpty()) {
        *error = QStringLiteral("unexpected argument '%1'").arg(parser.positionalArguments().first());
        return std::nullopt;
    }

    SimOptions options;
    // Both flags are only recorded and the checks below still run, so --help together with an
    // invalid value returns the error, not the flag.
    options.help = parser.isSet(help);
    options.version = parser.isSet(version);
    // A repeated option takes its last value, as most programs do.
    const auto value = [&parser](const QCommandLineOption& option) { return parser.values(option).last(); };
    // Sets *error itself when the value is refused, so its callers only have to return. The text
    // in what completes the message, as in: --baud needs a baud rate (50 to 4000000), not 'fast'.
    const auto number = [&](const QCommandLineOption& option, long long low, long long high,
                            const char* what) -> std::optional<long long> {
        const auto n = WholeNumber(value(option), low, high);
        if (!n)
            *error = QStringLiteral("--%1 needs %2, not '%3'")
                         .arg(option.names().first(), QString::fromLatin1(what), value(option));
        return n;
    };

    if (parser.isSet(port) && parser.isSet(link)) {
        *error = QStringLiteral("--link makes a link to a pseudo-terminal; it cannot go with --port");
        return std::nullopt;
    }
    if (parser.isSet(port)) {
        options.port = value(port);
        // An empty port in the result stands for no --port at all, so an empty name given
        // explicitly has to be refused here.
        if (options.port.isEmpty()) {
            *error = QStringLiteral("--port needs a port name");
            return std::nullopt;
        }
    }
    if (parser.isSet(baud)) {
        // The speed is refused, not ignored, when there is no serial port for it to apply to.
        if (!parser.isSet(port)) {
            *error = QStringLiteral("--baud sets the speed of --port; a pseudo-terminal has none");
            return std::nullopt;
        }
        const auto n = number(baud, 50, 4'000'000, "a baud rate (50 to 4000000)");
        if (!n)
            return std::nullopt;
        // The range check keeps the number far below the limit of int, so the narrowing loses
        // nothing.
        options.baud = static_cast<int>(*n);
    }
    if (parser.isSet(link)) {
        options.link = value(link);
        if (options.link.isEmpty()) {
            *error = QStringLiteral("--link needs a path");
            return std::nullopt;
        }
    }
    if (parser.isSet(config))
        options.configFile = value(config);
    if (parser.isSet(transcript))
        options.transcriptFile = value(transcript);
    // Tests isSet() as well as emptiness, since an empty name is also the normal state when the
    // option is absent. Either option can cause the one message.
    if ((parser.isSet(config) && options.configFile.isEmpty()) ||
        (parser.isSet(transcript) && options.transcriptFile.isEmpty())) {
        *error = QStringLiteral("--config and --transcript need a file name");
        return std::nullopt;
    }

    // Refers into options, so whatever is set through it is returned with the result. Valued
    // options that are absent leave the defaults of DeviceOptions in place.
    kx9sim::DeviceOptions& device = options.device;
    if (parser.isSet(restart)) {
        const auto n = number(restart, 0, 3600, "a number of seconds (0 to 3600)");
        if (!n)
            return std::nullopt;
        device.restartTime = std::chrono::seconds(*n);
    }
    if (parser.isSet(splitPause) && !parser.isSet(splitAfter)) {
        *error = QStringLiteral("--split-pause-ms goes with --split-after N");
        return std::nullopt;
    }
    if (parser.isSet(splitAfter)) {
        const auto n = number(splitAfter, 1, 1 << 20, "a byte count (1 or more)");
        if (!n)
            return std::nullopt;
        device.splitAfter = static_cast<std::size_t>(*n);
        // Gives the pause its default of 200 ms. The block for --split-pause-ms must stay after
        // this one, or its value would be overwritten.
        device.splitPause = std::chrono::milliseconds(200);
    }
    if (parser.isSet(splitPause)) {
        const auto n = number(splitPause, 0, 600'000, "milliseconds (0 to 600000)");
        if (!n)
            return std::nullopt;
        device.splitPause = std::chrono::milliseconds(*n);
    }
    if (parser.isSet(pace)) {
        const auto n = number(pace, 50, 4'000'000, "a baud rate (50 to 4000000)");
        if (!n)
            return std::nullopt;
        device.paceBaud = static_cast<int>(*n);
    }
    // The lowest value is 1, so a period of zero cannot be asked for.
    if (parser.isSet(unsolicited)) {
        const auto n = number(unsolicited, 1, 3'600'000, "milliseconds (1 or more)");
        if (!n)
            return std::nullopt;
        device.unsolicitedEvery = std::chrono::milliseconds(*n);
    }
    for (const QString& given : parser.values(answer)) {
        // The first equals sign separates the two parts, so TEXT may contain more of them while
        // CMD cannot. For rrpc,getcsq=a=b the command is rrpc,getcsq and the text a=b.
        const qsizetype eq = given.indexOf(QLatin1Char('='));
        // eq is -1 without an equals sign and 0 with an empty command; both end in the same error
        // as a bad escape.
        auto pieces = eq > 0 ? AnswerPieces(given.mid(eq + 1)) : std::nullopt;
        if (!pieces) {
            *error = QStringLiteral("--answer needs CMD=TEXT with the escapes \\r \\n \\t \\\\ \\xNN \\p, not '%1'")
                         .arg(given);
            return std::nullopt;
        }
        // Assigning by key means that a command given twice keeps the later answer.
        device.answers[given.left(eq).toStdString()] = std::move(*pieces);
    }
    if (parser.isSet(answerRepeat)) {
        const auto n = number(answerRepeat, 1, 10'000'000, "a count (1 or more)");
        if (!n)
            return std::nullopt;
        device.answerRepeat = static_cast<std::size_t>(*n);
    }
    // The switches are assigned whether given or not, so for these four an absent option means
    // false whatever default DeviceOptions has.
    device.silent = parser.isSet(silent);
    device.csqWanders = parser.isSet(csqWander);
    device.storeOther = parser.isSet(storeOther);
    device.queriesMuteAfterWrite = parser.isSet(muteAfterWrite);
    // Both IMEI options follow one rule, so each is paired with the field it fills. A field whose
    // option is absent is left untouched.
    for (const auto& [option, target] : {std::pair{&imei, &device.facts.imei}, std::pair{&swapTo, &device.swapImei}}) {
        if (!parser.isSet(*option))
            continue;
        const QString digits = value(*option);
        // Compares with the ASCII digits directly because QChar::isDigit() would also accept
        // digits of other scripts.
        const bool allDigits =
            std::all_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
        // Only length and digits are tested; the last digit is not verified as a check digit.
        if (digits.size() != 15 || !allDigits) {
            *error = QStringLiteral("--%1 needs 15 digits, not '%2'").arg(option->names().first(), digits);
            return std::nullopt;
        }
        *target = digits.toStdString();
    }
    return options;
}

std::optional<std::string> LoadFactoryFile(const QString& path, QString* error)
{
    // A FIFO would block the start and a device node never end: regular files only (a symbolic
    // link to one is fine).
    if (!QFileInfo(path).isFile()) {
        *error = QStringLiteral("--config: %1 is not a regular file").arg(path);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("--config: cannot read %1: %2").arg(path, file.errorString());
        return std::nullopt;
    }
    // Reading one byte past the limit is enough to tell that a file is too long, without loading
    // all of it: 1,048,577 bytes received means over 1 MiB.
    const QByteArray content = file.read(kMaxConfigFile + 1);
    if (content.size() > kMaxConfigFile) {
        *error = QStringLiteral("--config: %1 is over 1 MiB").arg(path);
        return std::nullopt;
    }
    // The view points into content, so content has to stay alive and unchanged during this call.
    auto document =
        kx9sim::DocumentFromFile(std::string_view(content.constData(), static_cast<size_t>(content.size())));
    // Only the message is set here; the empty document then falls through to the return and
    // reports the failure.
    if (!document)
        *error = QStringLiteral(
                     "--config: %1 holds no document the device accepts (expected the "
                     "write command or a bare document)")
                     .arg(path);
    return document;
}

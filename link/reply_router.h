// What to do with each package the device sends: count it, log it, hand a configuration document
// to the reader, or start the restart countdown on an "OK" reply. A document that arrives in
// several packages is held and joined until its end arrives, or reported incomplete after 2 s
// without more data. No widgets and no clock of its own: the caller passes the time.
//
// Logging of a held document: its pieces are counted as they arrive but logged only once, as the
// joined text, when it completes, is given up or is dropped with the port. Redaction then sees the
// whole text, so a credential split across packages never shows, and the log holds the document
// in one piece. Pieces of a document that are logged on their own (the rest of one given up, the
// packages before its start showed) come with what came before them of the same document, so that
// redaction finds a credential by where it stands even in a piece of it, whatever was sent in
// between (the answer to a command sent meanwhile stands on its own: IsAnswerPackage). What still
// comes of a document past kMaxHeldBytes has no such context kept: it is logged as kRedactedValue.
//
// A document is recognised in any layout: white space may stand wherever the JSON shape allows.
#pragma once

#include "document/translatable.h"

#include <chrono>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Error box (caption "错误") for a document whose end never arrived.
inline constexpr std::string_view kDocumentIncompleteText =
    QT_TRANSLATE_NOOP("Messages", "配置数据接收不完整，未读取任何参数！");

// One thing for the caller to do, in the order given.
struct ReplyAction {
    enum class Kind {
        Log,                // LogReceive(bytes): a reply, or a whole (or given-up) document at once
        RestartCountdown,   // StartRestartCountdown()
        ReadDocument,       // ReadConfigDocument(bytes); RefreshPages() when it completes
        DocumentIncomplete  // show kDocumentIncompleteText; nothing is read
    };
    Kind kind;
    std::string bytes;  // for Log and ReadDocument
    // Log: what came before bytes of the same document (logged already), for redaction only.
    std::string context = {};
    bool operator==(const ReplyAction&) const = default;
};

struct ReplyOutcome {
    // Add to RxByteCount: the real bytes of the package taken, logged now or later. Never the
    // redacted length of what the log shows.
    std::size_t countBytes = 0;
    std::vector<ReplyAction> actions;
};

class ReplyRouter {
public:
    using Clock = std::chrono::steady_clock;
    using TimePoint = Clock::time_point;

    static constexpr std::size_t kDocumentThreshold = 200;  // longer packages are documents
    static constexpr std::chrono::milliseconds kDocumentQuiet{2000};
    // A held document that grows past this without its end is given up: a document is a few KB.
    static constexpr std::size_t kMaxHeldBytes = 1024 * 1024;
    // What is kept of the packages before a document start, for a start that spans two of them.
    static constexpr std::size_t kRecentBytes = 256;

    // One whole package from the serial component, received at now.
    ReplyOutcome OnPackage(std::string_view package, TimePoint now);

    // Bytes were received at the given time, in a package that has not closed yet. The quiet
    // period of a held document counts from its last byte, not from its last whole package: a
    // package closes only after 4096 bytes or a pause, which at 9600 baud takes over 4 s.
    // Call it (with the serial component's LastDataTime) before OnPackage and OnTimer.
    void OnData(TimePoint lastByte);

    // Call when Deadline() has passed (a single-shot timer, or a poll): gives up a held document
    // that got no more data for kDocumentQuiet. Nothing happens before that.
    ReplyOutcome OnTimer(TimePoint now);

    // While a document is held: the time at which it is given up unless more data comes.
    std::optional<TimePoint> Deadline() const;
    bool Holding() const { return holding_; }

    // Drops a held document without the incomplete report (the port was closed or lost). Its
    // pieces were counted as they came, so they come back as one Log action: the log shows every
    // byte the counter counted.
    ReplyOutcome Reset();

    // Where a document's end is, found as the bytes come: each byte is looked at once.
    class EndScan {
    public:
        // Whether text, which begins with what was passed before, holds a document's end.
        bool Holds(std::string_view text);

    private:
        std::size_t searched_ = 0;  // "warn" was looked for up to here
        std::size_t scanned_ = 0;   // after the warn member's brace: the depth is known up to here
        bool found_ = false;
        int depth_ = 2;  // inside the document object and the "warn" object
        bool inString_ = false;
        bool skip_ = false;  // the byte after a backslash comes next
        bool lead_ = false;  // the byte before was the first of a GBK character
    };

private:
    void GiveUp(ReplyOutcome& out);
    void Clear();
    void Hold(std::string_view package, std::string_view before, TimePoint now);
    void Remember(std::string_view bytes);
    void Continue(std::string_view bytes);
    void EndContinuation();

    bool holding_ = false;
    std::string held_;
    std::size_t shownFrom_ = 0;  // held_ before this was logged already (a start spanning packages)
    EndScan end_;
    TimePoint lastData_{};
    // The rest of a given-up document may still come: what was logged of it so far (unless it grew
    // past kMaxHeldBytes).
    bool continuing_ = false;
    bool contextLost_ = false;
    std::string context_;
    EndScan continuationEnd_;
    // The last bytes received outside a document (logged on their own, or too few to be a reply),
    // for a document start that spans packages.
    std::string recent_;
};

// Helpers of the routing rule, exposed for the command-line tool's own waiting.
// Whether text holds the start of a configuration document: the key where the reader starts
// ("uartReadTime":), or the opening the device sends ({"fota":); blanks allowed.
bool HoldsDocumentStart(std::string_view text);
// Whether text holds a document's end: the "warn" member and the document closed after it.
bool HoldsDocumentEnd(std::string_view text);
// Whether a package is whole answer lines and nothing else ("+IMEI: 8612..." CR LF, "OK", "ERROR"),
// as a device sends between two pieces of its document when a command came meanwhile: it is
// routed on its own, not joined to the document. A document's piece that is exactly such lines
// (a template's text cut there by pauses) would be taken for one; it then shows on its own.
bool IsAnswerPackage(std::string_view package);
// Whether a reply line is "ERROR", or begins "ERROR:" or "ERROR " (blanks around it aside): the
// device refused the command.
bool IsErrorLine(std::string_view line);
// Whether any line of text is such a line.
bool HoldsErrorLine(std::string_view text);

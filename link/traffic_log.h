// The traffic log's line formats and the bounded, batching log model behind the log widget.
// Lines are 8-bit bytes: headers and hexadecimal lines are ASCII, text lines are GBK (the caller
// decodes them for display).
#pragma once

#include <cstddef>
#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class LogDirection { Transmit, Receive };

struct LogColour {
    int r, g, b;
    bool operator==(const LogColour&) const = default;
};
inline constexpr LogColour kLogHexColour{128, 0, 128};     // purple
inline constexpr LogColour kLogTextColour{0, 128, 0};      // green
inline constexpr LogColour kLogNoteColour{128, 128, 128};  // grey: the tool's own notes

enum class LogLineKind { Header, Hex, Text, Note };

struct LogLine {
    LogLineKind kind;
    LogColour colour;
    std::string bytes;  // Text lines may hold line breaks; the log model turns them into blocks
    // A data line that goes on where the one before it ended (no line break between them).
    bool continues = false;
    bool operator==(const LogLine&) const = default;
};

// ">[Tx->][12:34:56][Hex]", ">[Rx->][12:34:56][asc]", ...
std::string LogHeaderLine(LogDirection direction, bool hexMode, std::string_view timeOfDay);

// "%02X " per byte, all on one line: ends with a space, CR LF shows as "0D 0A ".
std::string HexDataLine(std::string_view bytes);

// The lines of one logged send or package (LogTransmit / LogReceive): the header when a time of
// day is given (hh:mm:ss), then the data line, in the colour of the mode. The credential values
// of a configuration document in data are shown as "******" in both modes; received text ends
// at the first zero byte. context: what came before data of the same document (shown before),
// in which a credential that data continues is found. continues: data goes on from the entry
// before it without a pause (that package reached the size limit): no header, and the data line
// continues the last one.
//
// The log shows, it does not count: add data.size() of the real bytes to the counters, never
// the size of what these lines hold.
std::vector<LogLine> FormatLogEntry(LogDirection direction, std::string_view data, bool hexMode,
                                    std::optional<std::string_view> timeOfDay, std::string_view context = {},
                                    bool continues = false);

// The log's text as "保存日志…" saves it, from the UTF-8 text the log shows (lines ended by LF):
// control characters escaped as kx9ctl shows them ("\x1b", "\x07"), tabs and line ends kept, so
// that a terminal shows a saved log rather than obeys it.
std::string SavedLogText(std::string_view utf8);

// A note of the tool itself between the logged data ("（设备无应答）"): one grey line of GBK text,
// no bytes of the device.
LogLine LogNoteLine(std::string gbkText);

// One paragraph of the log widget: no line breaks in it, and none added between the pieces of a
// line, so that what is copied or saved from the log is what was sent and received.
struct LogBlock {
    LogColour colour;
    std::string bytes;
    bool continues = false;  // the same line as the paragraph before it, shown as its next piece
    bool operator==(const LogBlock&) const = default;
};

// What stands in a grey paragraph of its own for the rest of a paragraph longer than the bound:
// GBK text, given the bytes shown and the paragraph's whole length.
using LogCutNote = std::function<std::string(std::size_t shown, std::size_t total)>;

// How much the log widget keeps. Its bytes are its characters but for Chinese text (two bytes a
// character), so the byte bound bounds the widget's memory; the paragraph bound keeps a session
// of short replies fast. A paragraph longer than maxLineBytes (a reply bound of hexadecimal, far
// beyond any configuration document) would hold the window for a long moment: it shows its start,
// and the note says how much was left out.
struct LogBounds {
    std::size_t maxBytes = 2'000'000;
    std::size_t maxBlocks = 10'000;
    std::size_t maxLineBytes = 256 * 1024;
    LogCutNote cutNote = [](std::size_t shown, std::size_t total) {
        return "(" + std::to_string(total - shown) + " more bytes not shown)";
    };
};

// Gathers appended lines and hands them to the widget in batches (one insert per repaint),
// keeping the widget bounded: each batch says how many of the oldest paragraphs to remove first.
// Only whole paragraphs leave, oldest first, a tenth of the bound at a time so that the widget is
// trimmed rarely. Text lines become one paragraph per line the device sent (CR LF, CR or LF).
class LogModel {
public:
    explicit LogModel(LogBounds bounds = {});

    void Append(const LogLine& line);
    void Append(const std::vector<LogLine>& lines);

    bool HasPending() const { return !pending_.empty(); }
    // Bytes waiting for the next batch.
    std::size_t PendingBytes() const { return pendingBytes_; }

    struct Batch {
        std::size_t trimOldest = 0;    // remove this many paragraphs from the top first
        std::vector<LogBlock> blocks;  // then append these, one paragraph each, in order
    };
    // What the widget does on its next repaint tick; empty when nothing is pending.
    Batch TakeBatch();

    // The widget was emptied ("清除接收"): nothing is shown and nothing pending.
    void Clear();

    // Paragraphs and bytes the widget holds after the batches handed out so far.
    std::size_t ShownBlocks() const { return shown_.size(); }
    std::size_t ShownBytes() const { return shownBytes_; }

private:
    void Push(LogColour colour, std::string_view bytes, bool hex, bool continues = false);

    LogBounds bounds_;
    std::deque<std::size_t> shown_;  // bytes of each shown paragraph, oldest first
    std::size_t shownBytes_ = 0;
    std::deque<LogBlock> pending_;
    std::size_t pendingBytes_ = 0;
    bool textEndedInCr_ = false;  // the last text line ended in CR: an LF next completes that line end
};

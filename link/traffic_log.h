// The traffic log's line formats and the bounded, batching log model behind the log widget.
// Lines are 8-bit bytes: headers and hexadecimal lines are ASCII, text lines are GBK (the caller
// decodes them for display).
#pragma once

#include <cstddef>
#include <deque>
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
// in which a credential that data continues is found.
//
// The log shows, it does not count: add data.size() of the real bytes to the counters, never
// the size of what these lines hold.
std::vector<LogLine> FormatLogEntry(LogDirection direction, std::string_view data, bool hexMode,
                                    std::optional<std::string_view> timeOfDay, std::string_view context = {});

// The log's text as "保存日志…" saves it, from the UTF-8 text the log shows (lines ended by LF):
// control characters escaped as kx9ctl shows them ("\x1b", "\x07"), tabs and line ends kept, so
// that a terminal shows a saved log rather than obeys it.
std::string SavedLogText(std::string_view utf8);

// A note of the tool itself between the logged data ("（设备无应答）"): one grey line of GBK text,
// no bytes of the device.
LogLine LogNoteLine(std::string gbkText);

// One paragraph of the log widget: no line breaks, at most the model's block size.
struct LogBlock {
    LogColour colour;
    std::string bytes;
    bool operator==(const LogBlock&) const = default;
};

// Gathers appended lines and hands them to the widget in batches (one insert per ~100 ms), keeping
// the widget's paragraph count bounded: each batch says how many of the oldest paragraphs to
// remove first. Long lines are cut into blocks of at most maxBlockBytes (hexadecimal lines between
// bytes, text between characters) so that no single insert stalls the window.
class LogModel {
public:
    static constexpr std::size_t kDefaultMaxBlocks = 20000;
    static constexpr std::size_t kDefaultTrimChunk = 4000;
    static constexpr std::size_t kDefaultMaxBlockBytes = 4096;

    explicit LogModel(std::size_t maxBlocks = kDefaultMaxBlocks, std::size_t trimChunk = kDefaultTrimChunk,
                      std::size_t maxBlockBytes = kDefaultMaxBlockBytes);

    void Append(const LogLine& line);
    void Append(const std::vector<LogLine>& lines);

    bool HasPending() const { return !pending_.empty(); }

    struct Batch {
        std::size_t trimOldest = 0;    // remove this many paragraphs from the top first
        std::vector<LogBlock> blocks;  // then append these, one paragraph each, in order
    };
    // What the widget does on its next repaint tick; empty when nothing is pending.
    Batch TakeBatch();

    // The widget was emptied ("清除接收"): nothing is shown and nothing pending.
    void Clear();

    // Paragraphs the widget holds after the batches handed out so far.
    std::size_t ShownBlocks() const { return shown_; }

private:
    void Push(LogBlock block);

    std::size_t maxBlocks_;
    std::size_t trimChunk_;
    std::size_t maxBlockBytes_;
    std::size_t shown_ = 0;
    std::deque<LogBlock> pending_;
};

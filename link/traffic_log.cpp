#include "link/traffic_log.h"

#include "document/gbk.h"
#include "document/redact.h"
#include "document/text_rules.h"

#include <algorithm>
#include <utility>

std::string LogHeaderLine(LogDirection direction, bool hexMode, std::string_view timeOfDay)
{
    std::string line = direction == LogDirection::Transmit ? ">[Tx->][" : ">[Rx->][";
    line += timeOfDay;
    line += hexMode ? "][Hex]" : "][asc]";
    return line;
}

std::string HexDataLine(std::string_view bytes)
{
    std::string line;
    line.reserve(bytes.size() * 3);
    for (unsigned char b : bytes) {
        AppendHexByte(line, b);
        line += ' ';
    }
    return line;
}

namespace {

std::string Redacted(std::string_view data, std::string_view context)
{
    if (context.empty())
        return RedactCredentials(data);
    std::string whole;
    whole.reserve(context.size() + data.size());
    whole.append(context).append(data);
    return RedactCredentials(whole, context.size());
}

}  // namespace

std::vector<LogLine> FormatLogEntry(LogDirection direction, std::string_view data, bool hexMode,
                                    std::optional<std::string_view> timeOfDay, std::string_view context, bool continues)
{
    const LogColour colour = hexMode ? kLogHexColour : kLogTextColour;
    std::vector<LogLine> lines;
    if (timeOfDay && !continues)
        lines.push_back({LogLineKind::Header, colour, LogHeaderLine(direction, hexMode, *timeOfDay)});
    if (hexMode) {
        lines.push_back({LogLineKind::Hex, colour, HexDataLine(Redacted(data, context))});
    } else {
        if (direction == LogDirection::Receive)
            data = data.substr(0, data.find('\0'));
        lines.push_back({LogLineKind::Text, colour, Redacted(data, context)});
    }
    lines.back().continues = continues;
    return lines;
}

std::string SavedLogText(std::string_view utf8)
{
    std::string out;
    out.reserve(utf8.size());
    std::size_t start = 0;
    for (;;) {
        const std::size_t end = utf8.find_first_of("\n\t", start);
        out += EscapeControls(utf8.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos)
            return out;
        out += utf8[end];
        start = end + 1;
    }
}

LogLine LogNoteLine(std::string gbkText) { return {LogLineKind::Note, kLogNoteColour, std::move(gbkText)}; }

LogModel::LogModel(LogBounds bounds) : bounds_(std::move(bounds))
{
    bounds_.maxBytes = std::max<std::size_t>(bounds_.maxBytes, 1);
    bounds_.maxBlocks = std::max<std::size_t>(bounds_.maxBlocks, 1);
    // room for one hexadecimal byte and for the longest GB18030 character
    bounds_.maxLineBytes = std::max<std::size_t>(bounds_.maxLineBytes, 4);
}

// One paragraph, shown whole up to the line bound; a longer one is cut between hexadecimal
// bytes or between characters, and a note says what is left out.
void LogModel::Push(LogColour colour, std::string_view bytes, bool hex, bool continues)
{
    if (continues && bytes.empty())
        return;  // the line goes on as it is
    std::size_t shown = bytes.size();
    if (shown > bounds_.maxLineBytes) {
        if (hex) {
            shown = bounds_.maxLineBytes / 3 * 3;  // whole "XX " groups
        } else {
            shown = 0;
            while (shown < bytes.size()) {
                const std::size_t n = Gb18030CharLength(bytes, shown);
                if (shown + n > bounds_.maxLineBytes)
                    break;
                shown += n;
            }
        }
    }
    pending_.push_back({colour, std::string(bytes.substr(0, shown)), continues});
    pendingBytes_ += shown;
    if (shown < bytes.size()) {
        std::string note = bounds_.cutNote ? bounds_.cutNote(shown, bytes.size()) : std::string();
        pendingBytes_ += note.size();
        pending_.push_back({kLogNoteColour, std::move(note)});
    }
    // More than the bound waiting: the oldest would be trimmed right after being inserted.
    while (pending_.size() > 1 && (pending_.size() > bounds_.maxBlocks || pendingBytes_ > bounds_.maxBytes)) {
        pendingBytes_ -= pending_.front().bytes.size();
        pending_.pop_front();
    }
}

void LogModel::Append(const LogLine& line)
{
    std::string_view bytes = line.bytes;
    // Nothing to go on from once the log was emptied.
    bool continues = line.continues && (!pending_.empty() || !shown_.empty());
    const bool crBefore = std::exchange(textEndedInCr_, false);
    switch (line.kind) {
        case LogLineKind::Header:
        case LogLineKind::Note:
            Push(line.colour, bytes, false);
            break;
        case LogLineKind::Hex:
            Push(line.colour, bytes, true, continues);
            break;
        case LogLineKind::Text: {
            // A CR LF cut in two by the package size: the LF ends the line the CR ended.
            if (continues && crBefore && bytes.starts_with('\n'))
                bytes.remove_prefix(1);
            // CR LF, a lone CR and a lone LF each start a new paragraph; "OK\r\n" is "OK" and an
            // empty paragraph after it.
            std::size_t start = 0;
            for (std::size_t i = 0; i < bytes.size(); ++i) {
                const char c = bytes[i];
                if (c != '\r' && c != '\n')
                    continue;
                Push(line.colour, bytes.substr(start, i - start), false, std::exchange(continues, false));
                if (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
                    ++i;
                start = i + 1;
            }
            Push(line.colour, bytes.substr(start), false, continues);
            textEndedInCr_ = bytes.ends_with('\r');
            break;
        }
    }
}

void LogModel::Append(const std::vector<LogLine>& lines)
{
    for (const LogLine& line : lines)
        Append(line);
}

LogModel::Batch LogModel::TakeBatch()
{
    Batch batch;
    const auto over = [&] {
        return shown_.size() + pending_.size() > bounds_.maxBlocks || shownBytes_ + pendingBytes_ > bounds_.maxBytes;
    };
    if (over()) {
        // Down to nine tenths of both bounds, so that the next trim is a while away.
        const std::size_t keepBlocks = bounds_.maxBlocks - bounds_.maxBlocks / 10;
        const std::size_t keepBytes = bounds_.maxBytes - bounds_.maxBytes / 10;
        const auto above = [&] {
            return shown_.size() + pending_.size() > keepBlocks || shownBytes_ + pendingBytes_ > keepBytes;
        };
        while (!shown_.empty() && above()) {
            shownBytes_ -= shown_.front();
            shown_.pop_front();
            ++batch.trimOldest;
        }
        // Whatever is left to trim comes off the front of the pending blocks: never shown. The
        // newest paragraph stays whatever its size.
        while (pending_.size() > 1 && above()) {
            pendingBytes_ -= pending_.front().bytes.size();
            pending_.pop_front();
        }
    }
    for (LogBlock& block : pending_) {
        shown_.push_back(block.bytes.size());
        shownBytes_ += block.bytes.size();
        batch.blocks.push_back(std::move(block));
    }
    pending_.clear();
    pendingBytes_ = 0;
    return batch;
}

void LogModel::Clear()
{
    textEndedInCr_ = false;
    pending_.clear();
    pendingBytes_ = 0;
    shown_.clear();
    shownBytes_ = 0;
}

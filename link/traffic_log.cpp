#include "link/traffic_log.h"

#include "document/gbk.h"
#include "document/redact.h"
#include "document/text_rules.h"

#include <algorithm>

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
                                    std::optional<std::string_view> timeOfDay, std::string_view context)
{
    const LogColour colour = hexMode ? kLogHexColour : kLogTextColour;
    std::vector<LogLine> lines;
    if (timeOfDay)
        lines.push_back({LogLineKind::Header, colour, LogHeaderLine(direction, hexMode, *timeOfDay)});
    if (hexMode) {
        lines.push_back({LogLineKind::Hex, colour, HexDataLine(Redacted(data, context))});
    } else {
        if (direction == LogDirection::Receive)
            data = data.substr(0, data.find('\0'));
        lines.push_back({LogLineKind::Text, colour, Redacted(data, context)});
    }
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

LogModel::LogModel(std::size_t maxBlocks, std::size_t trimChunk, std::size_t maxBlockBytes)
    : maxBlocks_(std::max<std::size_t>(maxBlocks, 1)),
      trimChunk_(std::clamp<std::size_t>(trimChunk, 1, maxBlocks_)),
      // room for one hexadecimal byte and for the longest GB18030 character
      maxBlockBytes_(std::max<std::size_t>(maxBlockBytes, 4))
{
}

void LogModel::Push(LogBlock block)
{
    pending_.push_back(std::move(block));
    // More than the bound waiting: the oldest would be trimmed right after being inserted.
    if (pending_.size() > maxBlocks_)
        pending_.pop_front();
}

void LogModel::Append(const LogLine& line)
{
    const std::string_view bytes = line.bytes;
    switch (line.kind) {
        case LogLineKind::Header:
        case LogLineKind::Note:
            Push({line.colour, line.bytes});
            break;
        case LogLineKind::Hex: {
            const std::size_t step = maxBlockBytes_ / 3 * 3;  // whole "XX " groups
            if (bytes.empty())
                Push({line.colour, {}});
            for (std::size_t i = 0; i < bytes.size(); i += step)
                Push({line.colour, std::string(bytes.substr(i, step))});
            break;
        }
        case LogLineKind::Text: {
            // CR LF, a lone CR and a lone LF each start a new paragraph; "OK\r\n" is "OK" and an
            // empty paragraph after it.
            std::string current;
            auto flush = [&] {
                Push({line.colour, std::move(current)});
                current.clear();
            };
            for (std::size_t i = 0; i < bytes.size();) {
                const char c = bytes[i];
                if (c == '\r' || c == '\n') {
                    flush();
                    i += (c == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
                    continue;
                }
                const std::size_t n = Gb18030CharLength(bytes, i);
                if (current.size() + n > maxBlockBytes_)
                    flush();
                current.append(bytes.substr(i, n));
                i += n;
            }
            flush();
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
    const std::size_t total = shown_ + pending_.size();
    if (total > maxBlocks_) {
        // Trim in whole chunks so that the widget is trimmed rarely, not on every insert.
        const std::size_t excess = total - maxBlocks_;
        std::size_t trim = (excess + trimChunk_ - 1) / trimChunk_ * trimChunk_;
        trim = std::min(trim, total);
        batch.trimOldest = std::min(trim, shown_);
        // Whatever is left to trim comes off the front of the pending blocks: never shown.
        for (std::size_t drop = trim - batch.trimOldest; drop > 0; --drop)
            pending_.pop_front();
    }
    batch.blocks.assign(std::make_move_iterator(pending_.begin()), std::make_move_iterator(pending_.end()));
    pending_.clear();
    shown_ = shown_ - batch.trimOldest + batch.blocks.size();
    return batch;
}

void LogModel::Clear()
{
    pending_.clear();
    shown_ = 0;
}

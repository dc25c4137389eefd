#include "link/reply_router.h"

#include "document/text_rules.h"

namespace {

constexpr std::string_view kReaderStart = "\"uartReadTime\":";
constexpr std::string_view kDeviceStart = "{\"fota\":";
// The comma and the quotes keep a template text that mentions the key from matching: inside a
// well-formed quoted value its quotes are escaped.
constexpr std::string_view kWarnMember = ",\"warn\":{";

}  // namespace

bool HoldsDocumentStart(std::string_view text)
{
    return text.find(kReaderStart) != std::string_view::npos || text.find(kDeviceStart) != std::string_view::npos;
}

bool HoldsDocumentEnd(std::string_view text)
{
    std::size_t warn = text.find(kWarnMember);
    if (warn == std::string_view::npos)
        return false;
    // Inside the document object and the "warn" object: done when both have closed.
    int depth = 2;
    bool inString = false;
    for (std::size_t i = warn + kWarnMember.size(); i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '{' || c == '[') {
            ++depth;
        } else if (c == '}' || c == ']') {
            if (--depth == 0)
                return true;
        }
    }
    return false;
}

bool IsErrorLine(std::string_view line)
{
    line = Trim(line);
    return line == "ERROR" || line.starts_with("ERROR:") || line.starts_with("ERROR ");
}

bool HoldsErrorLine(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = text.find_first_of("\r\n");
        if (IsErrorLine(text.substr(0, end)))
            return true;
        if (end == std::string_view::npos)
            break;
        text.remove_prefix(end + 1);
    }
    return false;
}

void ReplyRouter::GiveUp(ReplyOutcome& out)
{
    // The held pieces were counted as they came; the log shows them once, joined, so that a
    // credential split across packages is still redacted as a whole.
    out.actions.push_back({ReplyAction::Kind::Log, std::move(held_)});
    out.actions.push_back({ReplyAction::Kind::DocumentIncomplete, {}});
    Clear();
}

void ReplyRouter::OnData(TimePoint lastByte)
{
    if (holding_ && lastByte > lastData_)
        lastData_ = lastByte;
}

ReplyOutcome ReplyRouter::OnPackage(std::string_view package, TimePoint now)
{
    ReplyOutcome out;
    if (holding_ && now - lastData_ >= kDocumentQuiet)
        GiveUp(out);

    if (holding_) {
        // A new document opening: the device started over, the held one will not complete.
        if (package.starts_with(kDeviceStart)) {
            GiveUp(out);
        } else {
            // Every byte belongs to the document here, a single one too (its closing brace).
            out.countBytes += package.size();
            held_.append(package);
            lastData_ = now;
            if (HoldsDocumentEnd(held_)) {
                out.actions.push_back({ReplyAction::Kind::Log, held_});
                out.actions.push_back({ReplyAction::Kind::ReadDocument, std::move(held_)});
                Clear();
            } else if (held_.size() > kMaxHeldBytes) {
                GiveUp(out);
            }
            return out;
        }
    }

    if (package.size() < 2)
        return out;  // noise: neither counted nor logged
    out.countBytes += package.size();

    if (HoldsDocumentStart(package) && !HoldsDocumentEnd(package)) {
        holding_ = true;
        held_.assign(package);
        lastData_ = now;
        return out;
    }

    out.actions.push_back({ReplyAction::Kind::Log, std::string(package)});
    if (package.size() > kDocumentThreshold) {
        out.actions.push_back({ReplyAction::Kind::ReadDocument, std::string(package)});
    } else if (package[0] == 'O' && package[1] == 'K') {
        out.actions.push_back({ReplyAction::Kind::RestartCountdown, {}});
    }
    return out;
}

ReplyOutcome ReplyRouter::OnTimer(TimePoint now)
{
    ReplyOutcome out;
    if (holding_ && now - lastData_ >= kDocumentQuiet)
        GiveUp(out);
    return out;
}

std::optional<ReplyRouter::TimePoint> ReplyRouter::Deadline() const
{
    if (!holding_)
        return std::nullopt;
    return lastData_ + kDocumentQuiet;
}

ReplyOutcome ReplyRouter::Reset()
{
    ReplyOutcome out;
    if (holding_ && !held_.empty())
        out.actions.push_back({ReplyAction::Kind::Log, std::move(held_)});
    Clear();
    return out;
}

void ReplyRouter::Clear()
{
    holding_ = false;
    held_.clear();
    held_.shrink_to_fit();
    lastData_ = {};
}

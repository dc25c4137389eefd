#include "link/reply_router.h"

#include "document/gbk.h"
#include "document/redact.h"
#include "document/text_rules.h"
#include "link/device_query.h"

#include <algorithm>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

std::size_t SkipBlanks(std::string_view text, std::size_t pos)
{
    while (pos < text.size() && IsBlank(text[pos]))
        ++pos;
    return pos;
}

// Where the blanks that end before pos begin.
std::size_t SkipBackBlanks(std::string_view text, std::size_t pos)
{
    while (pos > 0 && IsBlank(text[pos - 1]))
        --pos;
    return pos;
}

// A quoted name at pos, then blanks and a colon: the position after the colon, or npos.
std::size_t AfterKey(std::string_view text, std::size_t pos, std::string_view quotedName)
{
    if (!text.substr(pos).starts_with(quotedName))
        return std::string_view::npos;
    pos = SkipBlanks(text, pos + quotedName.size());
    return pos < text.size() && text[pos] == ':' ? pos + 1 : std::string_view::npos;
}

// The opening the device sends at pos: {"fota":, blanks allowed after the brace and the name.
bool OpensAt(std::string_view text, std::size_t pos)
{
    return pos < text.size() && text[pos] == '{' &&
           AfterKey(text, SkipBlanks(text, pos + 1), "\"fota\"") != std::string_view::npos;
}

}  // namespace

bool HoldsDocumentStart(std::string_view text)
{
    constexpr std::string_view kReaderKey = "\"uartReadTime\"";
    for (std::size_t p = text.find(kReaderKey); p != std::string_view::npos; p = text.find(kReaderKey, p + 1))
        if (AfterKey(text, p, kReaderKey) != std::string_view::npos)
            return true;
    for (std::size_t p = text.find('{'); p != std::string_view::npos; p = text.find('{', p + 1))
        if (OpensAt(text, p))
            return true;
    return false;
}

bool ReplyRouter::EndScan::Holds(std::string_view text)
{
    // The comma and the quotes keep a template text that mentions the key from matching: inside a
    // well-formed quoted value its quotes are escaped.
    constexpr std::string_view kWarn = "\"warn\"";
    if (!found_) {
        std::size_t p = text.find(kWarn, searched_ > kWarn.size() ? searched_ - kWarn.size() : 0);
        for (; p != std::string_view::npos; p = text.find(kWarn, p + 1)) {
            const std::size_t before = SkipBackBlanks(text, p);
            if (before == 0 || text[before - 1] != ',')
                continue;
            std::size_t q = SkipBlanks(text, p + kWarn.size());
            if (q < text.size() && text[q] == ':')
                q = SkipBlanks(text, q + 1);
            else if (q < text.size())
                continue;
            if (q == text.size()) {
                searched_ = p;  // decided by what comes next
                return false;
            }
            if (text[q] != '{')
                continue;
            found_ = true;
            scanned_ = q + 1;
            break;
        }
        if (!found_) {
            searched_ = text.size();
            return false;
        }
    }
    // Inside the document object and the "warn" object: done when both have closed. In a string, a
    // backslash escapes the next byte, and the second byte of a GBK character (which may be a
    // backslash) is no escape.
    for (std::size_t& i = scanned_; i < text.size(); ++i) {
        const auto c = static_cast<unsigned char>(text[i]);
        if (inString_) {
            if (skip_) {
                skip_ = false;
            } else if (lead_ && IsGbkTrail(c)) {
                lead_ = false;
            } else {
                lead_ = IsGbkLead(c);
                if (c == '\\')
                    skip_ = true;
                else if (c == '"')
                    inString_ = false;
            }
        } else if (c == '"') {
            inString_ = true;
        } else if (c == '{' || c == '[') {
            ++depth_;
        } else if (c == '}' || c == ']') {
            if (--depth_ == 0)
                return true;
        }
    }
    return false;
}

bool HoldsDocumentEnd(std::string_view text) { return ReplyRouter::EndScan().Holds(text); }

bool IsAnswerPackage(std::string_view package)
{
    if (package.size() > ReplyRouter::kDocumentThreshold || !package.ends_with('\n'))
        return false;
    bool any = false;
    while (!package.empty()) {
        const std::size_t end = package.find_first_of("\r\n");
        const std::string_view line = package.substr(0, end);
        package.remove_prefix(end + 1);
        if (Trim(line).empty())
            continue;
        const bool answer = Trim(line) == "OK" || IsErrorLine(line) ||
                            std::any_of(kDeviceQueries.begin(), kDeviceQueries.end(), [&](const DeviceQueryInfo& q) {
                                return QueryAnswerValue(q.query, line).has_value();
                            });
        if (!answer)
            return false;
        any = true;
    }
    return any;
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
    std::string context = held_.substr(0, shownFrom_);
    std::string all = std::move(held_);
    out.actions.push_back({ReplyAction::Kind::Log, all.substr(shownFrom_), std::move(context)});
    out.actions.push_back({ReplyAction::Kind::DocumentIncomplete, {}});
    Clear();
    // What still comes of it is logged with all of it as the context.
    continuing_ = true;
    contextLost_ = all.size() > kMaxHeldBytes;
    context_ = contextLost_ ? std::string() : std::move(all);
    continuationEnd_ = {};
}

void ReplyRouter::Hold(std::string_view package, std::string_view before, TimePoint now)
{
    holding_ = true;
    held_.assign(before);
    held_.append(package);
    shownFrom_ = before.size();
    end_ = {};
    end_.Holds(held_);
    lastData_ = now;
    EndContinuation();
    recent_.clear();
}

void ReplyRouter::Remember(std::string_view bytes)
{
    recent_.append(bytes);
    if (recent_.size() > kRecentBytes)
        recent_.erase(0, recent_.size() - kRecentBytes);
}

void ReplyRouter::Continue(std::string_view bytes)
{
    context_.append(bytes);
    if (context_.size() > kMaxHeldBytes) {
        contextLost_ = true;
        context_.clear();
        context_.shrink_to_fit();
    }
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

    if ((holding_ || continuing_) && IsAnswerPackage(package)) {
        // The answer to a command sent while the document came: no piece of it.
        out.countBytes += package.size();
        out.actions.push_back({ReplyAction::Kind::Log, std::string(package)});
        if (package.starts_with("OK"))
            out.actions.push_back({ReplyAction::Kind::RestartCountdown, {}});
        return out;
    }

    if (holding_) {
        // A new document opening: the device started over, the held one will not complete.
        if (OpensAt(package, 0)) {
            GiveUp(out);
            EndContinuation();
        } else {
            // Every byte belongs to the document here, a single one too (its closing brace).
            out.countBytes += package.size();
            held_.append(package);
            lastData_ = now;
            if (end_.Holds(held_)) {
                out.actions.push_back({ReplyAction::Kind::Log, held_.substr(shownFrom_), held_.substr(0, shownFrom_)});
                out.actions.push_back({ReplyAction::Kind::ReadDocument, std::move(held_)});
                Clear();
            } else if (held_.size() > kMaxHeldBytes) {
                GiveUp(out);
            }
            return out;
        }
    }

    if (package.size() < 2) {
        // Noise, neither counted nor logged; but a byte of a document that starts or goes on all
        // the same.
        Remember(package);
        if (continuing_)
            Continue(package);
        return out;
    }
    out.countBytes += package.size();

    // A start whose first bytes came in the packages before, logged already: they join the held
    // document for the reader, and the log shows only this package.
    std::string before;
    bool starts = HoldsDocumentStart(package);
    if (!starts && !recent_.empty() && HoldsDocumentStart(recent_ + std::string(package))) {
        starts = true;
        before = recent_;
    }
    if (starts) {
        std::string whole = before + std::string(package);
        if (!HoldsDocumentEnd(whole)) {
            Hold(package, before, now);
            return out;
        }
        out.actions.push_back({ReplyAction::Kind::Log, std::string(package), std::move(before)});
        if (whole.size() > kDocumentThreshold)
            out.actions.push_back({ReplyAction::Kind::ReadDocument, std::move(whole)});
        EndContinuation();
        recent_.clear();
        return out;
    }

    ReplyAction log{ReplyAction::Kind::Log, std::string(package)};
    if (continuing_) {
        // The rest of a document given up: shown with what came of it before, until its end. Past
        // the bound nothing of it is known: a credential may run on in it.
        const std::size_t before = context_.size();
        Continue(package);
        if (contextLost_)
            log.bytes = kRedactedValue;
        else
            log.context = context_.substr(0, before);
        if (contextLost_ ? HoldsDocumentEnd(package) : continuationEnd_.Holds(context_))
            EndContinuation();
    }
    out.actions.push_back(std::move(log));
    Remember(package);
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
    if (holding_ && held_.size() > shownFrom_)
        out.actions.push_back({ReplyAction::Kind::Log, held_.substr(shownFrom_), held_.substr(0, shownFrom_)});
    Clear();
    EndContinuation();
    return out;
}

void ReplyRouter::EndContinuation()
{
    continuing_ = false;
    contextLost_ = false;
    context_.clear();
    context_.shrink_to_fit();
    recent_.clear();
}

void ReplyRouter::Clear()
{
    holding_ = false;
    held_.clear();
    held_.shrink_to_fit();
    shownFrom_ = 0;
    end_ = {};
    lastData_ = {};
}

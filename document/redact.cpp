// Credential values are found by the shape of the channel entries around them, not by reading the
// document: the text may be any piece of one. Where a value could hold a separator, the search
// errs towards replacing more (up to the neighbouring members, or to the start or the end of the
// piece), never less.
#include "document/redact.h"

#include <algorithm>
#include <array>
#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr auto npos = std::string_view::npos;
using Span = std::pair<std::size_t, std::size_t>;  // [first, second)

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

// Whether pattern starts at pos (pattern not empty).
bool At(std::string_view t, std::size_t pos, std::string_view pattern)
{
    if (pattern.size() > t.size() - pos)
        return false;
    for (std::size_t i = 0; i < pattern.size(); ++i)
        if (t[pos + i] != pattern[i])
            return false;
    return true;
}

// One step of an entry's shape, matched forward.
struct Token {
    enum Kind { Lit, Num, Text, Name } kind;
    std::string_view lit = {};  // Lit: the exact bytes
};
constexpr Token L(std::string_view s) { return {Token::Lit, s}; }
constexpr Token D{Token::Num};
constexpr Token S{Token::Text};  // any text without a quote
constexpr Token V{Token::Name};  // an Alibaba edition name: basic, plus or the empty text

enum class Match { Fail, Full, Prefix };

struct MatchResult {
    Match match = Match::Fail;
    std::size_t end = 0;     // after the last byte matched (Full)
    std::size_t tokens = 0;  // tokens matched completely
};

// Matches shape at pos. Prefix: the text ran out inside the shape.
MatchResult MatchShape(std::string_view t, std::size_t pos, std::initializer_list<Token> shape)
{
    MatchResult r;
    for (const Token& tok : shape) {
        switch (tok.kind) {
            case Token::Lit: {
                const std::size_t n = std::min(tok.lit.size(), t.size() - pos);
                if (!At(t, pos, tok.lit.substr(0, n)))
                    return {};
                if (n < tok.lit.size())
                    return {Match::Prefix, 0, r.tokens};
                pos += n;
                break;
            }
            case Token::Num: {
                const std::size_t start = pos;
                if (pos < t.size() && t[pos] == '-')
                    ++pos;
                while (pos < t.size() && IsDigit(t[pos]))
                    ++pos;
                if (pos == t.size())
                    return {Match::Prefix, 0, r.tokens};
                if (pos == start || !IsDigit(t[pos - 1]))
                    return {};
                break;
            }
            case Token::Text:
            case Token::Name: {
                const std::size_t q = t.find('"', pos);
                if (q == npos)
                    return {Match::Prefix, 0, r.tokens};
                const std::string_view name = t.substr(pos, q - pos);
                if (tok.kind == Token::Name && !name.empty() && name != "basic" && name != "plus")
                    return {};
                pos = q;
                break;
            }
        }
        ++r.tokens;
    }
    r.match = Match::Full;
    r.end = pos;
    return r;
}

// What follows a credential value in its entry, from the value's closing quote to the entry's
// closing bracket, and how much of it must be seen before a cut-off piece counts as that entry.
struct Tail {
    std::initializer_list<Token> shape;
    std::size_t evidence;
};
const Tail kTails[] = {
    // MQTT password: type, topics, QOS, retain, port, client id, IMEI flag, transport, will.
    {{L("\","), D,        L(",\""), S,          L("\",\""), S,          L("\","), D,          L(","), D,       L(","),
      D,        L(",\""), S,        L("\",\""), S,          L("\",\""), S,        L("\",\""), S,      L("\"]")},
     3},
    // HTTP Basic: head and the three filters.
    {{L("\",\""), S, L("\","), D, L(","), D, L(","), D, L("]")}, 5},
    // Alibaba secret: edition, session flag, QOS, port, topics.
    {{L("\",\""), V, L("\","), D, L(","), D, L(","), D, L(",\""), S, L("\",\""), S, L("\"]")}, 5},
    // OneNET MODBUS API key: product id and port.
    {{L("\",\""), S, L("\","), D, L("]")}, 5},
};

// First position at or after from where shape matches completely; npos if none. A value holding
// a piece of the shape is passed over unless it holds the whole rest of the entry.
std::size_t FindShape(std::string_view t, std::size_t from, std::initializer_list<Token> shape)
{
    for (std::size_t p = t.find('"', from); p != npos; p = t.find('"', p + 1))
        if (MatchShape(t, p, shape).match == Match::Full)
            return p;
    return npos;
}

// A forward search asked again and again with growing starting points, as the entries of a text
// are visited in order: the answer for from is also the answer for every later from up to it, so
// each part of the text is searched once. Without this, a text of many entries whose search runs
// to its end (a hostile reply) costs time quadratic in its length.
class ForwardSearch {
public:
    explicit ForwardSearch(std::function<std::size_t(std::size_t)> search) : search_(std::move(search)) {}

    std::size_t operator()(std::size_t from)
    {
        if (!(searched_ && from >= from_ && from <= found_)) {
            from_ = from;
            found_ = search_(from);
            searched_ = true;
        }
        return found_;
    }

private:
    std::function<std::size_t(std::size_t)> search_;
    bool searched_ = false;
    std::size_t from_ = 0;
    std::size_t found_ = 0;  // npos is larger than any from
};

// Position after the k-th comma at or after from; npos when there are fewer. A value holding a
// comma only moves the result earlier, towards replacing more.
std::size_t AfterCommas(std::string_view t, std::size_t from, int k)
{
    std::size_t p = from;
    for (int i = 0; i < k; ++i) {
        p = t.find(',', p);
        if (p == npos)
            return npos;
        ++p;
    }
    return p;
}

std::size_t ValueStart(std::string_view t, std::size_t afterComma)
{
    return afterComma < t.size() && t[afterComma] == '"' ? afterComma + 1 : afterComma;
}

// Everything the search starts from, found in one pass over the text. A text may be any piece
// of a document, up to the 1 MiB the reply router holds, and made by a hostile device: every
// further search runs forward from these places, so the cost stays linear in the length.
struct Landmarks {
    // For the entries of each kind of kTails, in text order: where their marker ends (the marker
    // is the kind's name and the comma after it, for OneNET MODBUS also the protocol's).
    std::array<std::vector<std::size_t>, 4> entries;
    // Every "," (quote, comma, quote), in text order.
    std::vector<std::size_t> separators;
    // Where the first entry that shows its kind begins: its bracket, or 0 for one at the very
    // start of the piece.
    std::size_t firstEntry = npos;
    std::size_t readerStart = npos;  // the first uartReadTime":
    std::size_t confStart = npos;    // the first "conf":[[
    std::size_t entryEnd = npos;     // the first ],[ or ]],
};

Landmarks FindLandmarks(std::string_view t)
{
    struct Kind {
        std::string_view marker;
        int tail;  // index into kTails; -1: an entry without a credential
    };
    static constexpr Kind kKinds[] = {{"\"mqtt\",", 0},    {"\"http\",", 1}, {"\"aliyun\",", 2},
                                      {"\"onenet\",", -1}, {"\"tcp\",", -1}, {"\"udp\",", -1}};
    constexpr std::string_view kModbus = "\"onenet\",\"MODBUS\",";
    Landmarks m;
    for (std::size_t i = 0; i < t.size(); ++i) {
        switch (t[i]) {
            case '"':
                if (At(t, i, "\",\"")) {
                    m.separators.push_back(i);
                    break;
                }
                if (m.confStart == npos && At(t, i, "\"conf\":[["))
                    m.confStart = i;
                if (i > 0 && t[i - 1] != '[')
                    break;
                for (const Kind& kind : kKinds) {
                    if (!At(t, i, kind.marker))
                        continue;
                    if (m.firstEntry == npos)
                        m.firstEntry = i == 0 ? 0 : i - 1;
                    if (kind.tail >= 0)
                        m.entries[kind.tail].push_back(i + kind.marker.size());
                    else if (At(t, i, kModbus))
                        m.entries[3].push_back(i + kModbus.size());
                    break;
                }
                break;
            case 'u':
                if (m.readerStart == npos && At(t, i, "uartReadTime\":"))
                    m.readerStart = i;
                break;
            case ']':
                if (m.entryEnd == npos && (At(t, i, "],[") || At(t, i, "]],")))
                    m.entryEnd = i;
                break;
            default:
                break;
        }
    }
    return m;
}

// The first element of sorted at or after from; npos if none.
std::size_t FirstFrom(const std::vector<std::size_t>& sorted, std::size_t from)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), from);
    return it == sorted.end() ? npos : *it;
}

void RedactEntries(std::string_view t, const Landmarks& landmarks, std::vector<Span>& spans)
{
    // The commas from the end of the marker to the value, in the order of kTails.
    constexpr int kCommasToValue[] = {5, 6, 5, 1};
    constexpr std::string_view kSeparator = "\",\"";
    for (int kind = 0; kind < 4; ++kind) {
        ForwardSearch valueEnd([t, kind](std::size_t from) { return FindShape(t, from, kTails[kind].shape); });
        for (const std::size_t afterMarker : landmarks.entries[kind]) {
            const std::size_t comma = AfterCommas(t, afterMarker, kCommasToValue[kind]);
            if (comma == npos || comma >= t.size())
                continue;  // the piece ends before the value
            const std::size_t start = ValueStart(t, comma);
            if (start >= t.size())
                continue;
            // The value ends where the rest of its entry follows in full; a piece that ends before
            // that is replaced to its end.
            const std::size_t end = valueEnd(start);
            if (kind == 2 && end != npos) {
                // AccessKey ID (not there for "otok") and secret, each replaced on its own when
                // the one separator between them is certain.
                const std::size_t q = t.find('"', afterMarker + 1);
                const bool otok = q != npos && t.substr(afterMarker, q + 1 - afterMarker) == "\"otok\"";
                const std::size_t sep = FirstFrom(landmarks.separators, start);
                const std::size_t next = sep == npos ? npos : FirstFrom(landmarks.separators, sep + 1);
                const bool one =
                    sep != npos && sep + kSeparator.size() <= end && (next == npos || next + kSeparator.size() > end);
                if (!otok && one) {
                    spans.push_back({start, sep});
                    spans.push_back({sep + kSeparator.size(), end});
                    continue;
                }
            }
            spans.push_back({start, end == npos ? t.size() : end});
        }
    }
}

// A piece that begins inside a channel entry shows no marker for it. When what follows matches
// the shape after a credential value, everything before that is taken as part of the value.
void RedactLeadingPiece(std::string_view t, const Landmarks& landmarks, std::vector<Span>& spans)
{
    const std::size_t firstMarker = std::min(landmarks.firstEntry, t.size());
    if (landmarks.readerStart < firstMarker || landmarks.confStart < firstMarker)
        return;  // the piece starts before the channel entries
    // The entry the piece starts in ends at the first entry end.
    std::size_t entryEnd = landmarks.entryEnd;
    if (entryEnd == npos && t.ends_with(']'))
        entryEnd = t.size() - 1;
    const std::size_t limit = std::min({firstMarker, entryEnd, t.size()});
    for (std::size_t p = t.find('"'); p != npos && p < limit; p = t.find('"', p + 1)) {
        for (const Tail& tail : kTails) {
            const MatchResult r = MatchShape(t, p, tail.shape);
            const bool whole = r.match == Match::Full && r.end == entryEnd + 1;
            const bool cut = r.match == Match::Prefix && entryEnd == npos && r.tokens >= tail.evidence;
            if (whole || cut) {
                if (p > 0)
                    spans.push_back({0, p});
                return;
            }
        }
    }
}

}  // namespace

std::string RedactCredentials(std::string_view text)
{
    const Landmarks landmarks = FindLandmarks(text);
    std::vector<Span> spans;
    std::size_t most = 1;
    for (const auto& entries : landmarks.entries)
        most += 2 * entries.size();
    spans.reserve(most);
    RedactEntries(text, landmarks, spans);
    RedactLeadingPiece(text, landmarks, spans);
    if (spans.empty())
        return std::string(text);

    // Nearly in order already: each kind's entries come in text order.
    if (!std::is_sorted(spans.begin(), spans.end()))
        std::sort(spans.begin(), spans.end());
    std::string out;
    out.reserve(text.size());
    std::size_t pos = 0;
    for (const Span& s : spans) {
        if (s.first < pos) {  // overlaps the one just replaced
            pos = std::max(pos, s.second);
            continue;
        }
        out.append(text.substr(pos, s.first - pos));
        out.append(kRedactedValue);  // an empty value too: the log does not tell it is empty
        pos = s.second;
    }
    out.append(text.substr(pos));
    return out;
}

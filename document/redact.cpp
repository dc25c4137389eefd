// Credential values are found by the shape of the channel entries around them, not by reading the
// document: the text may be any piece of one. Where a value could hold a separator, the search
// errs towards replacing more (up to the neighbouring members, or to the start or the end of the
// piece), never less.
#include "document/redact.h"

#include <algorithm>
#include <initializer_list>
#include <utility>
#include <vector>

namespace {

constexpr auto npos = std::string_view::npos;
using Span = std::pair<std::size_t, std::size_t>;  // [first, second)

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }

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
            if (t.substr(pos, n) != tok.lit.substr(0, n))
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
    {{L("\","), D, L(",\""), S, L("\",\""), S, L("\","), D, L(","), D, L(","), D, L(",\""), S, L("\",\""), S,
      L("\",\""), S, L("\",\""), S, L("\"]")},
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

bool EntryStart(std::string_view t, std::size_t p) { return p == 0 || t[p - 1] == '['; }

struct Marker {
    std::string_view text;
    int commasToValue;
};

void RedactEntries(std::string_view t, std::vector<Span>& spans)
{
    // In the order of kTails.
    const Marker markers[] = {
        {"\"mqtt\",", 5}, {"\"http\",", 6}, {"\"aliyun\",", 5}, {"\"onenet\",\"MODBUS\",", 1}};
    for (int kind = 0; kind < 4; ++kind) {
        const Marker& m = markers[kind];
        for (std::size_t at = t.find(m.text); at != npos; at = t.find(m.text, at + 1)) {
            if (!EntryStart(t, at))
                continue;
            const std::size_t afterMarker = at + m.text.size();
            const std::size_t comma = AfterCommas(t, afterMarker, m.commasToValue);
            if (comma == npos || comma >= t.size())
                continue;  // the piece ends before the value
            const std::size_t start = ValueStart(t, comma);
            if (start >= t.size())
                continue;
            // The value ends where the rest of its entry follows in full; a piece that ends before
            // that is replaced to its end.
            const std::size_t end = FindShape(t, start, kTails[kind].shape);
            if (kind == 2 && end != npos) {
                // AccessKey ID (not there for "otok") and secret, each replaced on its own when
                // the one separator between them is certain.
                const std::size_t q = t.find('"', afterMarker + 1);
                const bool otok = q != npos && t.substr(afterMarker, q + 1 - afterMarker) == "\"otok\"";
                const std::string_view both = t.substr(start, end - start);
                const std::size_t sep = both.find("\",\"");
                if (!otok && sep != npos && both.find("\",\"", sep + 1) == npos) {
                    spans.push_back({start, start + sep});
                    spans.push_back({start + sep + 3, end});
                    continue;
                }
            }
            spans.push_back({start, end == npos ? t.size() : end});
        }
    }
}

// A piece that begins inside a channel entry shows no marker for it. When what follows matches
// the shape after a credential value, everything before that is taken as part of the value.
void RedactLeadingPiece(std::string_view t, std::size_t firstMarker, std::vector<Span>& spans)
{
    for (std::string_view start : {std::string_view("uartReadTime\":"), std::string_view("\"conf\":[[")}) {
        const std::size_t p = t.find(start);
        if (p != npos && p < firstMarker)
            return;  // the piece starts before the channel entries
    }
    // The entry the piece starts in ends at the first entry end.
    std::size_t entryEnd = std::min(t.find("],["), t.find("]],"));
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
    std::vector<Span> spans;
    RedactEntries(text, spans);
    // Where the first entry that shows its kind begins (also one at the very start of the piece).
    std::size_t firstMarker = text.size();
    for (std::string_view m : {"\"mqtt\",", "\"http\",", "\"aliyun\",", "\"onenet\",", "\"tcp\",", "\"udp\","}) {
        if (text.starts_with(m))
            firstMarker = 0;
        firstMarker = std::min(firstMarker, text.find("[" + std::string(m)));
    }
    RedactLeadingPiece(text, firstMarker, spans);
    if (spans.empty())
        return std::string(text);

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

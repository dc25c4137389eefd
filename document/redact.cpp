#include "document/redact.h"

#include "document/document.h"
#include "document/field_table.h"
#include "document/gbk.h"

#include <algorithm>
#include <array>
#include <functional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace {

constexpr auto npos = std::string_view::npos;
using Span = std::pair<std::size_t, std::size_t>;  // [first, second)

bool IsDigit(char ch) { return ch >= '0' && ch <= '9'; }
// JSON's white space.
bool IsBlank(char ch) { return ch == ' ' || ch == '\t' || ch == '\r' || ch == '\n'; }

std::size_t SkipBlanks(std::string_view t, std::size_t pos)
{
    while (pos < t.size() && IsBlank(t[pos]))
        ++pos;
    return pos;
}

// Whether pattern starts at pos.
bool At(std::string_view t, std::size_t pos, std::string_view pattern)
{
    return pos <= t.size() && t.substr(pos).starts_with(pattern);
}

// The text, and which of its bytes are the second byte of a GBK character: that byte may be a
// backslash or a bracket, and is then no escape or separator of its own (the device reads GBK).
// Found in one pass from the start; a piece that begins inside a character is in step again at
// the first byte below 0x40.
struct Source {
    explicit Source(std::string_view text) : t(text)
    {
        const auto high = [](char c) { return static_cast<unsigned char>(c) >= 0x81; };
        if (std::none_of(t.begin(), t.end(), high))
            return;  // no character of two bytes
        trailBytes.assign(t.size(), 0);
        for (std::size_t i = 0; i + 1 < t.size(); ++i) {
            if (IsGbkLead(static_cast<unsigned char>(t[i])) && IsGbkTrail(static_cast<unsigned char>(t[i + 1]))) {
                trailBytes[i + 1] = 1;
                ++i;
            }
        }
    }
    bool Trail(std::size_t i) const { return !trailBytes.empty() && trailBytes[i]; }

    std::string_view t;
    std::vector<unsigned char> trailBytes;  // empty when the text holds none
};

// Whether the quote at pos is escaped: an odd number of backslashes right before it, as far as
// the text shows.
bool Escaped(const Source& src, std::size_t pos)
{
    std::size_t backslashes = 0;
    while (backslashes < pos && src.t[pos - 1 - backslashes] == '\\' && !src.Trail(pos - 1 - backslashes))
        ++backslashes;
    return backslashes % 2 == 1;
}

// The first quote at or after pos that ends a string begun before pos (escapes honoured); npos.
std::size_t StringEnd(const Source& src, std::size_t pos)
{
    for (; pos < src.t.size(); ++pos) {
        if (src.Trail(pos))
            continue;
        if (src.t[pos] == '\\')
            ++pos;
        else if (src.t[pos] == '"')
            return pos;
    }
    return npos;
}

// After "name", blanks allowed before the colon: the position after the colon, or npos.
std::size_t AfterKey(std::string_view t, std::size_t pos, std::string_view quotedName)
{
    if (!At(t, pos, quotedName))
        return npos;
    pos = SkipBlanks(t, pos + quotedName.size());
    return pos < t.size() && t[pos] == ':' ? pos + 1 : npos;
}

// ---- The members after a credential -------------------------------------------------------------

// One step of what follows a credential value in its entry, matched forward. White space may
// stand before a comma, an opening quote, a number and the entry's end; strings are exact.
enum class Tok : unsigned char { Close, Comma, Open, Text, Name, Number, End };
struct TailToken {
    Tok tok;
    NameTable names = {};  // Name: the texts it may be (or empty)
};

enum class Match { Fail, Full, Prefix };

struct MatchResult {
    Match match = Match::Fail;
    std::size_t end = 0;     // after the last byte matched (Full)
    std::size_t tokens = 0;  // tokens matched completely
};

bool OneOf(std::string_view text, NameTable names)
{
    return text.empty() || std::any_of(names.begin(), names.end(), [&](const char* n) { return text == n; });
}

// Matches tail at pos. Prefix: the text ran out inside it.
MatchResult MatchTail(const Source& src, std::size_t pos, const std::vector<TailToken>& tail)
{
    const std::string_view t = src.t;
    MatchResult r;
    for (const TailToken& token : tail) {
        if (token.tok == Tok::Comma || token.tok == Tok::Open || token.tok == Tok::Number || token.tok == Tok::End)
            pos = SkipBlanks(t, pos);
        if (pos == t.size())
            return {Match::Prefix, 0, r.tokens};
        switch (token.tok) {
            case Tok::Close:
            case Tok::Open:
            case Tok::Comma:
            case Tok::End: {
                const char want = token.tok == Tok::Comma ? ',' : token.tok == Tok::End ? ']' : '"';
                if (t[pos] != want)
                    return {};
                ++pos;
                break;
            }
            case Tok::Text:
            case Tok::Name: {
                const std::size_t q = StringEnd(src, pos);
                if (q == npos)
                    return {Match::Prefix, 0, r.tokens};
                if (token.tok == Tok::Name && !OneOf(t.substr(pos, q - pos), token.names))
                    return {};
                pos = q;
                break;
            }
            case Tok::Number: {
                const std::size_t start = pos;
                if (t[pos] == '-')
                    ++pos;
                while (pos < t.size() && IsDigit(t[pos]))
                    ++pos;
                if (pos == t.size())
                    return {Match::Prefix, 0, r.tokens};
                if (pos == start || !IsDigit(t[pos - 1]))
                    return {};
                break;
            }
        }
        ++r.tokens;
    }
    r.match = Match::Full;
    r.end = pos;
    return r;
}

// ---- Channel kinds with credentials, from the field table ---------------------------------------

struct Shape {
    std::string_view kind;        // the entry's first member: "mqtt"
    std::string_view protocol;    // its second one where it names the record ("MODBUS"), else empty
    int commas = 0;               // commas from the end of those to the first credential
    std::vector<TailToken> tail;  // from the last credential's closing quote to the entry's end
    std::size_t evidence = 0;     // tail tokens a piece cut off inside them must show
    // How many credentials stand together from the first on: by the text of the record's first
    // member where that is a name (Alibaba's registration kind: "otok" carries no AccessKey ID),
    // count where the name is another or the record has none.
    std::vector<std::pair<std::string_view, int>> countByName;
    int count = 1;
};

template <class R>
void AddShape(std::vector<Shape>& shapes, std::string_view kind, std::string_view protocol = {})
{
    const std::span<const Field<R>> fields = FieldsOf<R>();
    const auto isSecret = [](const Field<R>& f) { return f.credential; };
    const auto firstIt = std::find_if(fields.begin(), fields.end(), isSecret);
    if (firstIt == fields.end())
        return;
    const std::size_t first = std::size_t(firstIt - fields.begin());
    const std::size_t last =
        std::size_t(std::find_if(fields.rbegin(), fields.rend(), isSecret).base() - fields.begin()) - 1;
    Shape s;
    s.kind = kind;
    s.protocol = protocol;
    s.commas = int(first);
    for (std::size_t j = 0; j < first; ++j)
        if (fields[j].carried)
            throw std::logic_error("a member before a credential is not always carried");
    s.tail.push_back({Tok::Close});
    for (std::size_t j = last + 1; j < fields.size(); ++j) {
        const Field<R>& f = fields[j];
        if (f.carried)
            throw std::logic_error("a member after a credential is not always carried");
        s.tail.push_back({Tok::Comma});
        if (f.carry == Carry::Name) {
            s.tail.insert(s.tail.end(), {{Tok::Open}, {Tok::Name, f.names}, {Tok::Close}});
        } else if (IsQuoted(f.carry)) {
            s.tail.insert(s.tail.end(), {{Tok::Open}, {Tok::Text}, {Tok::Close}});
        } else {
            s.tail.push_back({Tok::Number});
            if (s.evidence == 0)  // up to the first number and what follows it
                s.evidence = s.tail.size() + 1;
        }
    }
    s.tail.push_back({Tok::End});
    s.evidence = std::min(s.evidence == 0 ? s.tail.size() : s.evidence, s.tail.size());

    const auto countIn = [&](const R& r) {
        return int(std::count_if(fields.begin() + std::ptrdiff_t(first), fields.begin() + std::ptrdiff_t(last) + 1,
                                 [&](const Field<R>& f) { return f.IsCarriedIn(r); }));
    };
    s.count = countIn(R{});
    if (first > 0 && fields[0].carry == Carry::Name && fields[0].byte) {
        for (std::size_t i = 0; i < fields[0].names.size(); ++i) {
            R r{};
            r.*fields[0].byte = Byte(i);
            s.countByName.emplace_back(fields[0].names[i], countIn(r));
        }
    }
    shapes.push_back(std::move(s));
}

const std::vector<Shape>& Shapes()
{
    static const std::vector<Shape> shapes = [] {
        std::vector<Shape> s;
        const auto kind = [](ChannelKind k) { return std::string_view(ChannelKindNames[ToByte(k)]); };
        // A socket entry starts with its protocol, not with the kind: it carries no credential.
        for (const Field<SOCKET>& f : FieldsOf<SOCKET>())
            if (f.credential)
                throw std::logic_error("a socket credential is not redacted");
        AddShape<MQTT>(s, kind(ChannelKind::Mqtt));
        AddShape<HTTP>(s, kind(ChannelKind::Http));
        AddShape<ALI>(s, kind(ChannelKind::Ali));
        AddShape<OneNET::DTU>(s, kind(ChannelKind::OneNet), OneNetProtNames[ToByte(OneNetProt::Dtu)]);
        AddShape<OneNET::MQTT>(s, kind(ChannelKind::OneNet), OneNetProtNames[ToByte(OneNetProt::Mqtt)]);
        AddShape<OneNET::MODBUS>(s, kind(ChannelKind::OneNet), OneNetProtNames[ToByte(OneNetProt::Modbus)]);
        return s;
    }();
    return shapes;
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

// First unescaped quote at or after from where tail matches completely; npos if none. A value
// holding a piece of the tail is passed over unless it holds the whole rest of the entry.
std::size_t FindTail(const Source& src, std::size_t from, const std::vector<TailToken>& tail)
{
    for (std::size_t p = src.t.find('"', from); p != npos; p = src.t.find('"', p + 1))
        if (!Escaped(src, p) && MatchTail(src, p, tail).match == Match::Full)
            return p;
    return npos;
}

// ---- Landmarks ----------------------------------------------------------------------------------

// Everything the search starts from, found in one pass over the text. A text may be any piece
// of a document, up to the 1 MiB the reply router holds, and made by a hostile device: every
// further search runs forward from these places, so the cost stays linear in the length.
struct Landmarks {
    // For the entries of each shape, in text order: where their head (the kind's name, for
    // OneNET also the protocol's, each with the comma after it) ends.
    std::vector<std::vector<std::size_t>> entries;
    // Every quote, comma, quote between two members, blanks allowed: its first and its last quote.
    std::vector<Span> separators;
    // Where the first entry that shows its kind begins: its bracket, or 0 for one at the very
    // start of the piece.
    std::size_t firstEntry = npos;
    std::size_t readerStart = npos;  // the first uartReadTime":
    std::size_t confKey = npos;      // the first "conf": (blanks allowed)
    std::size_t confValue = npos;    // after its colon
    std::size_t entryEnd = npos;     // the first ],[ or ]], (blanks allowed)
};

// After a quoted name and the comma that follows it (blanks allowed): the position after the
// comma, or npos.
std::size_t AfterMember(std::string_view t, std::size_t pos, std::string_view name)
{
    if (pos >= t.size() || t[pos] != '"' || !At(t, pos + 1, name) || !At(t, pos + 1 + name.size(), "\""))
        return npos;
    pos = SkipBlanks(t, pos + name.size() + 2);
    return pos < t.size() && t[pos] == ',' ? pos + 1 : npos;
}

// The kinds an entry may start with, for the first entry a piece shows.
constexpr std::string_view kOtherHeads[] = {"tcp", "udp", "onenet"};

void FindHeads(std::string_view t, std::size_t quote, Landmarks& m)
{
    const std::vector<Shape>& shapes = Shapes();
    bool entry = false;
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        std::size_t end = AfterMember(t, quote, shapes[k].kind);
        if (end == npos)
            continue;
        entry = true;
        if (!shapes[k].protocol.empty())
            end = AfterMember(t, SkipBlanks(t, end), shapes[k].protocol);
        if (end != npos)
            m.entries[k].push_back(end);
    }
    for (std::string_view other : kOtherHeads)
        entry = entry || AfterMember(t, quote, other) != npos;
    if (entry && m.firstEntry == npos)
        m.firstEntry = t.rfind('[', quote) == npos ? 0 : t.rfind('[', quote);
}

Landmarks FindLandmarks(const Source& src)
{
    const std::string_view t = src.t;
    Landmarks m;
    m.entries.resize(Shapes().size());
    char lastSeen = '\0';  // the last byte before here that is no blank
    for (std::size_t i = 0; i < t.size(); ++i) {
        const char c = t[i];
        if (IsBlank(c))
            continue;
        // The second byte of a character is no bracket or key of its own (and never a quote).
        if ((c == '[' || c == ']' || c == 'u') && src.Trail(i)) {
            lastSeen = 'x';
            continue;
        }
        switch (c) {
            case '"': {
                if (Escaped(src, i))
                    break;
                // A separator: the quote ends a string when a comma and another quote follow.
                std::size_t p = SkipBlanks(t, i + 1);
                if (p < t.size() && t[p] == ',') {
                    p = SkipBlanks(t, p + 1);
                    if (p < t.size() && t[p] == '"') {
                        m.separators.push_back({i, p});
                        break;
                    }
                }
                if (m.confKey == npos && (m.confValue = AfterKey(t, i, "\"conf\"")) != npos)
                    m.confKey = i;
                if (lastSeen == '[' || lastSeen == '\0')
                    FindHeads(t, i, m);
                break;
            }
            case 'u':
                // Where the reader starts, as it looks for it (the opening quote may be cut off).
                if (m.readerStart == npos && At(t, i, "uartReadTime\"")) {
                    const std::size_t colon = SkipBlanks(t, i + 13);
                    if (colon < t.size() && t[colon] == ':')
                        m.readerStart = i;
                }
                break;
            case ']':
                if (m.entryEnd == npos) {
                    std::size_t p = SkipBlanks(t, i + 1);
                    const bool next =
                        p < t.size() && t[p] == ',' && (p = SkipBlanks(t, p + 1)) < t.size() && t[p] == '[';
                    std::size_t q = SkipBlanks(t, i + 1);
                    const bool last =
                        q < t.size() && t[q] == ']' && (q = SkipBlanks(t, q + 1)) < t.size() && t[q] == ',';
                    if (next || last)
                        m.entryEnd = i;
                }
                break;
            default:
                break;
        }
        lastSeen = c;
    }
    return m;
}

// The first element of sorted at or after from; npos if none.
const Span* FirstFrom(const std::vector<Span>& sorted, std::size_t from)
{
    const auto it = std::lower_bound(sorted.begin(), sorted.end(), Span{from, 0});
    return it == sorted.end() ? nullptr : &*it;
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

// The text of the member at pos without its quotes ("otok"), blanks before it passed over.
std::string_view MemberText(const Source& src, std::size_t pos)
{
    const std::string_view t = src.t;
    pos = SkipBlanks(t, pos);
    if (pos >= t.size() || t[pos] != '"')
        return {};
    const std::size_t q = StringEnd(src, pos + 1);
    return q == npos ? std::string_view() : t.substr(pos + 1, q - pos - 1);
}

void RedactEntries(const Source& src, const Landmarks& landmarks, std::vector<Span>& spans)
{
    const std::string_view t = src.t;
    const std::vector<Shape>& shapes = Shapes();
    for (std::size_t k = 0; k < shapes.size(); ++k) {
        const Shape& shape = shapes[k];
        ForwardSearch valueEnd([&src, &shape](std::size_t from) { return FindTail(src, from, shape.tail); });
        for (const std::size_t afterHead : landmarks.entries[k]) {
            const std::size_t comma = AfterCommas(t, afterHead, shape.commas);
            if (comma == npos)
                continue;  // the piece ends before the value
            std::size_t start = SkipBlanks(t, comma);
            if (start < t.size() && t[start] == '"')
                ++start;
            if (start >= t.size())
                continue;
            // The value ends where the rest of its entry follows in full; a piece that ends before
            // that is replaced to its end.
            const std::size_t end = valueEnd(start);
            int count = shape.count;
            if (!shape.countByName.empty()) {
                const std::string_view name = MemberText(src, afterHead);
                for (const auto& [text, n] : shape.countByName)
                    if (name == text)
                        count = n;
            }
            if (count > 1 && end != npos) {
                // Several credentials side by side, each replaced on its own when the separators
                // between them are certain: exactly one fewer than the values.
                std::vector<Span> between;
                for (const Span* s = FirstFrom(landmarks.separators, start);
                     s && s->first < end && between.size() < std::size_t(count);
                     s = FirstFrom(landmarks.separators, s->first + 1))
                    between.push_back(*s);
                if (int(between.size()) == count - 1) {
                    std::size_t from = start;
                    for (const Span& s : between) {
                        spans.push_back({from, s.first});
                        from = s.second + 1;
                    }
                    spans.push_back({from, end});
                    continue;
                }
            }
            spans.push_back({start, end == npos ? t.size() : end});
        }
    }
}

// A piece that begins inside a channel entry shows no head for it. When what follows matches
// the members after a credential value, everything before that is taken as part of the value.
void RedactLeadingPiece(const Source& src, const Landmarks& landmarks, std::vector<Span>& spans)
{
    const std::string_view t = src.t;
    const std::size_t firstEntry = std::min(landmarks.firstEntry, t.size());
    if (landmarks.readerStart < firstEntry || landmarks.confKey < firstEntry)
        return;  // the piece starts before the channel entries
    // The entry the piece starts in ends at the first entry end.
    std::size_t entryEnd = landmarks.entryEnd;
    const std::size_t lastByte = t.find_last_not_of(" \t\r\n");
    if (entryEnd == npos && lastByte != npos && t[lastByte] == ']')
        entryEnd = lastByte;
    const std::size_t limit = std::min({firstEntry, entryEnd, t.size()});
    for (std::size_t p = t.find('"'); p != npos && p < limit; p = t.find('"', p + 1)) {
        if (Escaped(src, p))
            continue;
        for (const Shape& shape : Shapes()) {
            const MatchResult r = MatchTail(src, p, shape.tail);
            const bool whole = r.match == Match::Full && r.end == entryEnd + 1;
            const bool cut = r.match == Match::Prefix && entryEnd == npos && r.tokens >= shape.evidence;
            if (whole || cut) {
                if (p > 0)
                    spans.push_back({0, p});
                return;
            }
        }
    }
}

// A text that holds a "conf" member but does not read: every quoted value after it, found the
// way JSON finds strings. A quote ends a value only where a comma or a closing bracket or brace
// follows it; one followed by a colon ends a member's name, which stays.
void RedactQuotedValues(const Source& src, std::size_t from, std::vector<Span>& spans)
{
    const std::string_view t = src.t;
    for (std::size_t p = from; p < t.size(); ++p) {
        if (t[p] != '"')
            continue;
        const std::size_t open = p;
        for (;;) {
            const std::size_t q = StringEnd(src, p + 1);
            if (q == npos) {
                spans.push_back({open + 1, t.size()});
                return;
            }
            const std::size_t after = SkipBlanks(t, q + 1);
            const char next = after < t.size() ? t[after] : ']';
            if (next == ':') {
                p = q;
                break;
            }
            if (next == ',' || next == ']' || next == '}') {
                spans.push_back({open + 1, q});
                p = q;
                break;
            }
            p = q;  // a quote inside the value
        }
    }
}

// An entry of a kind no reader step knows: any of its values may be a credential. Every string in
// [from, to), escapes honoured; one that does not end there runs to its end.
void RedactEveryString(const Source& src, std::size_t from, std::size_t to, std::vector<Span>& spans)
{
    for (std::size_t p = src.t.find('"', from); p < to; p = src.t.find('"', p + 1)) {
        const std::size_t q = std::min(StringEnd(src, p + 1), to);
        spans.push_back({p + 1, q});
        p = q;
        if (p == to)
            break;
    }
}

std::vector<Span> CredentialSpans(std::string_view text)
{
    const Source src(text);
    const Landmarks landmarks = FindLandmarks(src);
    std::vector<Span> spans;
    RedactEntries(src, landmarks, spans);
    RedactLeadingPiece(src, landmarks, spans);
    if (landmarks.confKey != npos) {
        if (const auto read = ReadDocumentPlaces(text)) {
            for (const TextSpan& s : read->credentials)
                spans.push_back({s.start, s.end});
            for (const UnreadEntry& e : read->unread)
                RedactEveryString(src, e.entry.start, e.entry.end, spans);
        } else {
            RedactQuotedValues(src, landmarks.confValue, spans);
        }
    }
    if (!std::is_sorted(spans.begin(), spans.end()))
        std::sort(spans.begin(), spans.end());
    return spans;
}

}  // namespace

std::string RedactCredentials(std::string_view text) { return RedactCredentials(text, 0); }

std::string RedactCredentials(std::string_view text, std::size_t from)
{
    from = std::min(from, text.size());
    const std::vector<Span> spans = CredentialSpans(text);
    std::string out;
    out.reserve(text.size() - from);
    std::size_t pos = from;  // the next byte to copy
    bool replaced = false;   // what was output last is a replacement ending at pos
    std::size_t lastStart = 0;
    for (const Span& s : spans) {
        if (s.second < from || (s.second == from && s.first < from))
            continue;  // wholly before the part shown
        // Overlaps the one just replaced, or is the same value found another way.
        if (replaced && (s.first < pos || s.first == lastStart)) {
            pos = std::max(pos, s.second);
            continue;
        }
        lastStart = s.first;
        const std::size_t start = std::max(s.first, from);
        out.append(text.substr(pos, start - pos));
        out.append(kRedactedValue);  // an empty value too: the log does not tell it is empty
        pos = std::max(start, s.second);
        replaced = true;
    }
    out.append(text.substr(pos));
    return out;
}

// The document reader. It is not a JSON parser: it walks once through the text, finds every member
// by the exact separator texts the writer puts around it and takes the text in between.
//
// All or nothing: the read goes into a copy that replaces the target only when the whole document
// was read. Where a step looks for a separator and does not find it, the document is cut short or
// garbled, and the read fails instead of storing empty values. The two places where an absent
// separator is normal are handled on purpose: an entry whose end mark comes right at its start
// is a disabled entry, and a task list ends where its end mark follows an item.
#include "document/document.h"
#include "document/field_table.h"
#include "document/format.h"

#include <algorithm>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <type_traits>

namespace {

using namespace sep;

[[noreturn]] void FailIncomplete() { throw ReadError(ReadError::Kind::Incomplete, std::string(kIncompleteMessage)); }

// The part of the input not yet passed. Comparisons are exact bytes; quotes, brackets and
// braces mean nothing to it.
class Cursor {
public:
    explicit Cursor(std::string_view text) : rest_(text) {}

    bool Contains(std::string_view s) const { return rest_.find(s) != std::string_view::npos; }
    bool StartsWith(std::string_view s) const { return rest_.starts_with(s); }
    bool Empty() const { return rest_.empty(); }
    char Front() const { return rest_.front(); }
    void Drop(std::size_t n) { rest_.remove_prefix(std::min(n, rest_.size())); }

    // The text up to the first occurrence of s; the empty text when s does not occur.
    std::string_view TakeUntil(std::string_view s) const
    {
        const auto p = rest_.find(s);
        return p == std::string_view::npos ? std::string_view() : rest_.substr(0, p);
    }
    // Moves past the first occurrence of s; empties the cursor when s does not occur.
    void SkipPast(std::string_view s)
    {
        const auto p = rest_.find(s);
        rest_ = p == std::string_view::npos ? std::string_view() : rest_.substr(p + s.size());
    }

    // The same two steps for separators that must be there.
    std::string_view Need(std::string_view s) const
    {
        if (!Contains(s))
            FailIncomplete();
        return TakeUntil(s);
    }
    void Pass(std::string_view s)
    {
        if (!Contains(s))
            FailIncomplete();
        SkipPast(s);
    }

private:
    std::string_view rest_;
};

// Ways of storing a taken value.
void StoreText(Text& field, std::string_view v) { field.assign(v); }
void StoreNumber(Byte& field, std::string_view v) { field = Byte(ToInteger(v)); }
void StoreNumberMinusOne(Byte& field, std::string_view v) { field = Byte(std::int64_t(ToInteger(v)) - 1); }
void StoreComparison(Byte& field, std::string_view v, std::string_view x) { field = v == x ? 1 : 0; }

// Position of the first equal entry. The empty text is what the writer puts for an index past
// the table, so it reads back as "no selection"; any other unknown name leaves the field alone.
template <class Table>
void StoreLookup(Byte& field, std::string_view v, const Table& table)
{
    if (v.empty()) {
        field = kNoSelection;
        return;
    }
    for (std::size_t i = 0; i < table.size(); ++i) {
        if (v == table[i]) {
            field = Byte(i);
            return;
        }
    }
}

enum Form : bool { N = false, Qu = true };  // a member is a number or a quoted text

std::int32_t ToIntegerOr(std::string_view v, std::int32_t otherwise)
{
    try {
        return ToInteger(v);
    } catch (const ReadError&) {
        return otherwise;
    }
}

// Stores a member's value into the field of the table, in the way its form asks.
template <class R>
void Store(const Field<R>& f, R& r, std::string_view v)
{
    if (f.text) {
        StoreText(r.*f.text, v);
        return;
    }
    Byte& b = r.*f.byte;
    switch (f.carry) {
        case Carry::PlusOne:
            StoreNumberMinusOne(b, v);
            break;
        case Carry::Name:
            StoreLookup(b, v, f.names);
            break;
        case Carry::BareName:
            StoreLookup(b, v == "\"\"" ? std::string_view() : v, f.names);
            break;  // "" past the list
        case Carry::Ssl:
            StoreComparison(b, v, "ssl");
            break;
        // The writer puts the empty text for 0 and the number otherwise; reading the number back
        // (rather than only testing for "1") keeps every stored value.
        case Carry::QuotedNumber:
            b = v.empty() ? 0 : Byte(ToIntegerOr(v, 0));
            break;
        case Carry::StopBits:
            StoreComparison(b, v, "2");
            break;
        default:
            StoreNumber(b, v);
            break;
    }
}

class DocumentReader {
public:
    DocumentReader(std::string_view text, Configuration& c, DocumentPlaces* places = nullptr)
        : cur_(text), c_(c), text_(text), channelsStart_(text.find(T12)), places_(places)
    {
    }

    void Read()
    {
        ReadBasic();
        ReadPorts();
        ReadChannelEntries();
        ReadTasks();
        ReadTemplates();
    }

private:
    void ReadBasic()
    {
        BASICPAR& b = c_.BasicPar;
        cur_.Pass(T1);
        StoreText(b.ComTimeout, Take(T2));
        StoreText(b.Maxflow, Take(T3));
        StoreText(b.Ver, Take(T4));
        StoreText(b.NetTimeout, Take(T5));
        StoreNumberAt(&BASICPAR::Mode, b, Take(T6), Page::Basic);
        StoreNumberAt(&BASICPAR::Log, b, Take(T7), Page::Basic);
        StoreNumberAt(&BASICPAR::Imei, b, Take(T8), Page::Basic);
        const std::string_view reg = Take(T9);
        if (reg == "0") {
            b.RegEnable = 0;
        } else {
            b.RegEnable = 1;
            b.Reg.assign(reg.size() > 2 ? reg.substr(1, reg.size() - 2) : std::string_view());
        }
        StoreNumberAt(&BASICPAR::convert, b, cur_.Need(T10), Page::Basic);
    }

    // Value up to the separator, then past it.
    std::string_view Take(std::string_view s)
    {
        const std::string_view v = cur_.Need(s);
        cur_.SkipPast(s);
        return v;
    }

    void ReadPorts()
    {
        for (int k = 0; k < kPortCount; ++k) {
            COMPAR& p = c_.ComPar[k];
            cur_.Pass(k == 0 ? T10 : T11);
            if (cur_.Need(k == 0 ? T11 : T12).empty()) {
                p.Enable = 0;
                continue;
            }
            p.Enable = 1;
            cur_.Pass(CQ);  // past the port number, which is not read
            StoreText(p.Port, Take(QC));
            StoreText(p.Data, Take(C));
            StoreNumberAt(&COMPAR::Check, p, Take(C), Page::Ports, k);
            StoreComparison(p.Stop, cur_.Need(C), "2");
            cur_.Pass(CQ);
            StoreText(p.Com485D, cur_.Need(Q));
        }
    }

    // Member rule: a member is taken up to the separator that follows it, which depends on
    // whether it and the next member are quoted.
    std::string_view Member(Form self, Form next)
    {
        const std::string_view s = self ? (next ? QCQ : QC) : (next ? CQ : C);
        return Take(s);
    }
    // The last member of an entry runs to the entry's end mark; a quoted one loses its closing
    // quote, which must be there.
    std::string_view LastMember(Form self)
    {
        std::string_view v = cur_.Need(end_);
        if (self) {
            if (!v.ends_with('"'))
                FailIncomplete();
            v.remove_suffix(1);
        }
        return v;
    }

    void ReadChannelEntries()
    {
        for (int n = 0; n < kChannelCount; ++n) {
            NETPAR& ch = c_.NetPar[n];
            cur_.Pass(n == 0 ? T12 : T11);
            end_ = n < kChannelCount - 1 ? T11 : T13;
            if (cur_.Need(end_).empty()) {
                ch.Enable = 0;
                continue;
            }
            ch.Enable = 1;
            if (cur_.Front() != '"')
                FailIncomplete();
            const std::string_view entry = cur_.TakeUntil(end_);
            cur_.Drop(1);
            const std::string_view k1 = cur_.TakeUntil(QCQ);
            const std::string_view k2 = cur_.TakeUntil(QC);
            std::optional<ChannelKind> kind;
            if (k1 == "tcp" || k1 == "udp")
                kind = ChannelKind::Socket;
            else if (k1 == ChannelKindNames[ToByte(ChannelKind::Mqtt)])
                kind = ChannelKind::Mqtt;
            else if (k2 == ChannelKindNames[ToByte(ChannelKind::Http)])
                kind = ChannelKind::Http;
            else if (k2 == ChannelKindNames[ToByte(ChannelKind::Ali)])
                kind = ChannelKind::Ali;
            else if (k2 == ChannelKindNames[ToByte(ChannelKind::OneNet)])
                kind = ChannelKind::OneNet;
            if (!kind) {
                // An unknown kind name: enabled, everything else kept.
                if (places_) {
                    const std::string_view name = entry.substr(1, entry.find('"', 1) - 1);
                    places_->unread.push_back({n, SpanOf(entry), std::string(name)});
                }
                continue;
            }
            ch.Type = ToByte(*kind);
            channel_ = n;
            // A socket entry starts with its protocol, which was only looked at: it is read again as
            // the first member. Every other entry starts with the kind's name, passed over here.
            bool lead = StartsWithKindName(*kind);
            ForEachRun(ch, *kind, [&](auto& r, auto fields, std::string_view) {
                using R = std::remove_cvref_t<decltype(r)>;
                if (lead) {
                    Member(Qu, Form(IsQuoted(fields.front().carry)));
                    lead = false;
                }
                // OneNET's protocol is followed by the members of the protocol it names, or by the
                // entry's end when it names none.
                ReadRun(r, fields, std::is_same_v<R, OneNET> ? After::Selection : After::End);
            });
        }
        channel_ = -1;
    }

    enum class After { End, Selection };

    // The members of one run, by the member rule. Which members follow is decided on the record as
    // read so far (a socket's SSL member by the protocol, Alibaba's AccessKey ID by the
    // registration kind).
    template <class R>
    void ReadRun(R& r, std::span<const Field<R>> fields, After after)
    {
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const Field<R>& f = fields[i];
            if (!f.IsCarriedIn(r))
                continue;
            std::optional<Form> next;
            for (std::size_t j = i + 1; j < fields.size() && !next; ++j)
                if (fields[j].IsCarriedIn(r))
                    next = Form(IsQuoted(fields[j].carry));
            const Form self = Form(IsQuoted(f.carry));
            if (next) {
                StoreAt(f, r, Member(self, *next));
            } else if (after == After::End) {
                StoreAt(f, r, LastMember(self));
            } else {
                // Every protocol's first member is quoted. The selector is the last member when the
                // entry ends before the next separator of that kind.
                const std::string_view beforeEnd = cur_.Need(end_);
                const bool last = !cur_.Contains(QCQ) || beforeEnd.size() < cur_.TakeUntil(QCQ).size();
                StoreAt(f, r, last ? LastMember(self) : Member(self, Qu));
                if (last && IsOneNetProt(r.*f.byte))
                    FailIncomplete();  // a protocol whose members are missing
            }
        }
    }

    // Store, naming the field where a number does not convert.
    template <class R>
    void StoreAt(const Field<R>& f, R& r, std::string_view v)
    {
        if (f.credential && places_)
            places_->credentials.push_back(SpanOf(v));
        try {
            Store(f, r, v);
        } catch (const ReadError& e) {
            if (e.kind() != ReadError::Kind::BadInteger)
                throw;
            FailNumber(v, LocationText(Page::Channels, channel_, f.FullLabelIn(r)));
        }
    }

    void ReadTasks()
    {
        for (int k = 0; k < kPortCount; ++k) {
            AUTOTASK& t = c_.AutoTask[k];
            cur_.Pass(k == 0 ? T13 : T11);
            const std::string_view mark = k == 0 ? T11 : T17;
            if (cur_.StartsWith(mark)) {
                t.Enable = 0;
                continue;
            }
            t.Enable = 1;
            int items = 0;
            for (;;) {
                if (cur_.Empty() || cur_.Front() != '"')
                    FailIncomplete();
                cur_.Drop(1);
                const std::string_view v = Take(Q);
                if (items == 0)
                    StoreText(t.Delay, v);
                else
                    StoreText(t.Cmds[items - 1], v);
                ++items;
                if (cur_.StartsWith(mark))
                    break;
                if (items == kMaxTaskCmds + 1)
                    break;  // further items are passed over by the next search
                if (cur_.Empty() || cur_.Front() != ',')
                    FailIncomplete();
                cur_.Drop(1);
            }
            t.CmdCount = Byte(items - 1);
        }
    }

    void ReadTemplates()
    {
        cur_.Pass(T14);
        for (int n = 0; n < kChannelCount; ++n) {
            if (n > 0)
                cur_.Pass(CQ);
            StoreText(c_.DataFlow[n].Up, cur_.Need(n < kChannelCount - 1 ? QCQ : T15));
        }
        cur_.Pass(T15);
        for (int n = 0; n < kChannelCount; ++n) {
            DATAFLOW& f = c_.DataFlow[n];
            if (n > 0)
                cur_.Pass(CQ);
            StoreText(f.Down, cur_.Need(n < kChannelCount - 1 ? QCQ : T16));
            f.Enable = f.Up.empty() && f.Down.empty() ? 0 : 1;
        }
    }

    TextSpan SpanOf(std::string_view v) const
    {
        const auto start = static_cast<std::size_t>(v.data() - text_.data());
        return {start, start + v.size()};
    }

    // A number that did not convert. Its text is quoted only when it lies before the channel
    // entries: a credential holding a separator shifts the members after it, so any text taken
    // later may hold a piece of a credential.
    [[noreturn]] void FailNumber(std::string_view v, const std::string& where) const
    {
        const bool beforeChannels = channelsStart_ != std::string_view::npos && v.data() >= text_.data() &&
                                    v.data() + v.size() <= text_.data() + channelsStart_;
        if (beforeChannels)
            throw ReadError(ReadError::Kind::BadInteger, NotAnIntegerMessage(v), std::string(v), true);
        const std::string_view colon = where.ends_with("：") ? "" : "：";
        throw ReadError(ReadError::Kind::BadInteger, where + std::string(colon) + "不是有效的整数，未读取任何参数！");
    }

    // A number member before the channel entries, on the basic page or a port tab.
    void StoreNumberAt(Byte& field, std::string_view v, Page page, int index, std::string_view label) const
    {
        try {
            StoreNumber(field, v);
        } catch (const ReadError&) {
            FailNumber(v, LocationText(page, index, label));
        }
    }
    template <class R>
    void StoreNumberAt(Byte R::*member, R& r, std::string_view v, Page page, int index = 0) const
    {
        StoreNumberAt(r.*member, v, page, index, FieldOf(member).label);
    }

    Cursor cur_;
    Configuration& c_;
    std::string_view text_;      // the whole input
    std::size_t channelsStart_;  // where the channel entries start (npos: nowhere)
    std::string_view end_;       // end mark of the channel entry being read
    int channel_ = -1;           // the channel entry being read
    DocumentPlaces* places_;     // where credentials and unread entries are, when asked
};

}  // namespace

std::string NotAnIntegerMessage(std::string_view text)
{
    std::string message = "'";
    message += text;
    message += "' is not a valid integer value";
    return message;
}

std::int32_t ToInteger(std::string_view text)
{
    const auto fail = [&]() -> std::int32_t {
        throw ReadError(ReadError::Kind::BadInteger, NotAnIntegerMessage(text), std::string(text), true);
    };
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ')
        ++i;
    bool negative = false;
    unsigned base = 10;
    if (i < text.size() && (text[i] == '-' || text[i] == '+')) {
        negative = text[i] == '-';
        ++i;
    } else if (i < text.size() && (text[i] == '$' || text[i] == 'x' || text[i] == 'X')) {
        base = 16;
        ++i;
    } else if (i + 1 < text.size() && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    if (i == text.size())
        return fail();
    const std::int64_t limit = negative ? 2147483648LL : 2147483647LL;
    std::int64_t value = 0;
    for (; i < text.size(); ++i) {
        const char ch = text[i];
        unsigned digit;
        if (ch >= '0' && ch <= '9')
            digit = unsigned(ch - '0');
        else if (base == 16 && ch >= 'a' && ch <= 'f')
            digit = unsigned(ch - 'a' + 10);
        else if (base == 16 && ch >= 'A' && ch <= 'F')
            digit = unsigned(ch - 'A' + 10);
        else
            return fail();
        value = value * base + digit;
        if (value > limit)
            return fail();
    }
    return std::int32_t(negative ? -value : value);
}

void ReadConfigDocument(std::string_view text, Configuration& config)
{
    const auto zero = text.find('\0');
    if (zero != std::string_view::npos)
        text = text.substr(0, zero);
    Configuration scratch = config;
    DocumentReader(text, scratch).Read();
    config = std::move(scratch);
}

void ReadConfigDocument(std::string_view text) { ReadConfigDocument(text, Model); }

std::optional<DocumentPlaces> ReadDocumentPlaces(std::string_view text)
{
    text = text.substr(0, text.find('\0'));
    Configuration scratch;
    ResetChannels(scratch);
    DocumentPlaces places;
    try {
        DocumentReader(text, scratch, &places).Read();
    } catch (const ReadError&) {
        return std::nullopt;
    }
    return places;
}

// The document reader. It is not a JSON parser: it walks once through the text, finds every member
// by the exact separator texts the writer puts around it and takes the text in between.
//
// All or nothing: the read goes into a copy that replaces the target only when the whole document
// was read. Where a step looks for a separator and does not find it, the document is cut short or
// garbled, and the read fails instead of storing empty values. The two places where an absent
// separator is normal are handled on purpose: an entry whose end mark comes right at its start
// is a disabled entry, and a task list ends where its end mark follows an item.
#include "document/document.h"
#include "document/format.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace {

using namespace sep;

[[noreturn]] void FailIncomplete()
{
    throw ReadError(ReadError::Kind::Incomplete, std::string(kIncompleteMessage));
}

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
void StoreNumberMinusOne(Byte& field, std::string_view v)
{
    field = Byte(std::int64_t(ToInteger(v)) - 1);
}
void StoreComparison(Byte& field, std::string_view v, std::string_view x) { field = v == x ? 1 : 0; }

// Position of the first equal entry. The empty text is what the writer puts for an index past
// the table, so it reads back as "no selection"; any other unknown name leaves the field alone.
template <class Table>
void StoreLookup(Byte& field, std::string_view v, const Table& table)
{
    if (v.empty()) {
        field = 255;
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

class DocumentReader {
public:
    DocumentReader(std::string_view text, Configuration& c) : cur_(text), c_(c) {}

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
        StoreNumber(b.Mode, Take(T6));
        StoreNumber(b.Log, Take(T7));
        StoreNumber(b.Imei, Take(T8));
        const std::string_view reg = Take(T9);
        if (reg == "0") {
            b.RegEnable = 0;
        } else {
            b.RegEnable = 1;
            b.Reg.assign(reg.size() > 2 ? reg.substr(1, reg.size() - 2) : std::string_view());
        }
        StoreNumber(b.convert, cur_.Need(T10));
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
            StoreNumber(p.Check, Take(C));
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
            cur_.Drop(1);
            const std::string_view k1 = cur_.TakeUntil(QCQ);
            const std::string_view k2 = cur_.TakeUntil(QC);
            if (k1 == "tcp" || k1 == "udp") {
                ch.Type = 0;
                ReadSocket(ch.Socket);
            } else if (k1 == ChannelKindNames[1]) {
                ch.Type = 1;
                ReadMqtt(ch.Mqtt);
            } else if (k2 == ChannelKindNames[2]) {
                ch.Type = 2;
                ReadHttp(ch.Http);
            } else if (k2 == ChannelKindNames[3]) {
                ch.Type = 3;
                ReadAli(ch.Ali);
            } else if (k2 == ChannelKindNames[4]) {
                ch.Type = 4;
                ReadOneNet(ch.OneNet);
            }
            // An unknown kind name: enabled, everything else kept.
        }
    }

    void ReadSocket(SOCKET& s)
    {
        StoreText(s.Prot, Member(Qu, Qu));
        StoreText(s.Hart, Member(Qu, Qu));
        StoreText(s.HartStep, Member(Qu, Qu));
        StoreText(s.Addr, Member(Qu, Qu));
        StoreText(s.Port, Member(Qu, N));
        StoreNumberMinusOne(s.Com, Member(N, Qu));
        StoreText(s.UpInterval, Member(Qu, Qu));
        StoreText(s.DownInterval, Member(Qu, Qu));
        if (s.Prot == "tcp") {
            StoreText(s.TaskInterval, Member(Qu, Qu));
            StoreComparison(s.SSL, LastMember(Qu), "ssl");
        } else {
            StoreText(s.TaskInterval, LastMember(Qu));
        }
    }

    void ReadMqtt(MQTT& q)
    {
        Member(Qu, Qu);  // the kind name
        StoreText(q.HartStep, Member(Qu, Qu));
        StoreText(q.TaskStep, Member(Qu, Qu));
        StoreText(q.Addr, Member(Qu, Qu));
        StoreText(q.Port, Member(Qu, Qu));
        StoreText(q.User, Member(Qu, Qu));
        StoreText(q.Psw, Member(Qu, N));
        StoreNumber(q.Type, Member(N, Qu));
        StoreText(q.GetTheme, Member(Qu, Qu));
        StoreText(q.SendTheme, Member(Qu, N));
        StoreNumber(q.QOS, Member(N, N));
        StoreNumber(q.Publish, Member(N, N));
        StoreNumberMinusOne(q.Com, Member(N, Qu));
        StoreText(q.UserID, Member(Qu, Qu));
        // The writer puts the empty text for 0 and the number otherwise; reading the number
        // back (rather than only testing for "1") keeps every stored value.
        const std::string_view addImei = Member(Qu, Qu);
        q.AddIMEI = addImei.empty() ? 0 : Byte(ToIntegerOr(addImei, 0));
        StoreText(q.Trans, Member(Qu, Qu));
        StoreText(q.Will, LastMember(Qu));
    }

    static std::int32_t ToIntegerOr(std::string_view v, std::int32_t otherwise)
    {
        try {
            return ToInteger(v);
        } catch (const ReadError&) {
            return otherwise;
        }
    }

    void ReadHttp(HTTP& h)
    {
        Member(Qu, N);  // the kind name
        StoreNumberMinusOne(h.Com, Member(N, Qu));
        StoreText(h.Method, Member(Qu, Qu));
        StoreText(h.Url, Member(Qu, Qu));
        StoreText(h.Timeout, Member(Qu, N));
        StoreNumber(h.RqType, Member(N, N));
        StoreNumberMinusOne(h.Type, Member(N, Qu));
        StoreText(h.Basic, Member(Qu, Qu));
        StoreText(h.Head, Member(Qu, N));
        StoreNumber(h.FilterCode, Member(N, N));
        StoreNumber(h.FilterHead, Member(N, N));
        StoreNumber(h.FilterBody, LastMember(N));
    }

    void ReadAli(ALI& a)
    {
        Member(Qu, Qu);  // the kind name
        StoreLookup(a.RegType, Member(Qu, Qu), AliRegTypeNames);
        StoreText(a.Active, Member(Qu, Qu));
        StoreText(a.TaskStep, Member(Qu, Qu));
        StoreText(a.AddrCODE, Member(Qu, Qu));
        StoreText(a.ProductKey, Member(Qu, Qu));
        if (a.RegType != 1)
            StoreText(a.AccessID, Member(Qu, Qu));
        StoreText(a.AccessSecr, Member(Qu, Qu));
        StoreLookup(a.Ver, Member(Qu, N), AliVerNames);
        StoreNumber(a.KeepFlag, Member(N, N));
        StoreNumber(a.QOS, Member(N, N));
        StoreNumberMinusOne(a.Com, Member(N, Qu));
        StoreText(a.GetThem, Member(Qu, Qu));
        StoreText(a.SendThem, LastMember(Qu));
    }

    void ReadOneNet(OneNET& o)
    {
        Member(Qu, Qu);  // the kind name
        // With no protocol selected the writer ends the entry after the (empty) protocol name.
        const std::string_view beforeEnd = cur_.Need(end_);
        const bool protIsLast = !cur_.Contains(QCQ) || beforeEnd.size() < cur_.TakeUntil(QCQ).size();
        if (protIsLast) {
            StoreLookup(o.Prot, LastMember(Qu), OneNetProtNames);
            if (o.Prot < OneNetProtNames.size())
                FailIncomplete();  // a protocol whose members are missing
            return;
        }
        StoreLookup(o.Prot, Member(Qu, Qu), OneNetProtNames);
        switch (o.Prot) {
        case 0: {
            auto& d = o.Dtu;
            StoreText(d.Hart, Member(Qu, Qu));
            StoreText(d.EAlive, Member(Qu, Qu));
            StoreText(d.Addr, Member(Qu, Qu));
            StoreText(d.Port, Member(Qu, Qu));
            StoreText(d.SN, Member(Qu, Qu));
            StoreText(d.ID, Member(Qu, Qu));
            StoreText(d.Scrip, Member(Qu, N));
            StoreNumberMinusOne(d.Com, LastMember(N));
            break;
        }
        case 1: {
            auto& q = o.Mqtt;
            StoreText(q.Alive, Member(Qu, Qu));
            StoreText(q.Taskstep, Member(Qu, Qu));
            StoreText(q.Addr, Member(Qu, Qu));
            StoreText(q.Port, Member(Qu, Qu));
            StoreText(q.SN, Member(Qu, Qu));
            StoreText(q.ID, Member(Qu, N));
            const std::string_view form = Member(N, N);
            StoreLookup(q.Dataform, form == "\"\"" ? std::string_view() : form, OneNetDataformNames);
            StoreNumber(q.Flag, Member(N, N));
            StoreNumber(q.Qos, Member(N, N));
            StoreNumber(q.Publish, Member(N, N));
            StoreNumberMinusOne(q.Com, LastMember(N));
            break;
        }
        case 2: {
            auto& b = o.Modbus;
            StoreText(b.Alive, Member(Qu, Qu));
            StoreText(b.APIKey, Member(Qu, Qu));
            StoreText(b.ID, Member(Qu, N));
            StoreNumberMinusOne(b.Com, LastMember(N));
            break;
        }
        default:
            break;  // no protocol: no member is read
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

    Cursor cur_;
    Configuration& c_;
    std::string_view end_;  // end mark of the channel entry being read
};

}  // namespace

std::int32_t ToInteger(std::string_view text)
{
    const auto fail = [&]() -> std::int32_t {
        std::string message = "'";
        message += text;
        message += "' is not a valid integer value";
        throw ReadError(ReadError::Kind::BadInteger, std::move(message), std::string(text));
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

void ReadConfigDocument(std::string_view text)
{
    ReadConfigDocument(text, Model);
}

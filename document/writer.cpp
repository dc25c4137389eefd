// The document writer: appends the write command to one growing text, straight from the model.
// Separators come from format.h, the same texts the reader looks for; the channel entries follow
// the field table.
#include "document/document.h"
#include "document/field_table.h"
#include "document/format.h"

#include <algorithm>
#include <string>

namespace {

// Appends the members of one array entry (without its brackets), comma-separated.
class Members {
public:
    explicit Members(std::string& out) : out_(out) {}

    void Quoted(std::string_view text)
    {
        Next();
        out_ += '"';
        out_ += text;
        out_ += '"';
    }
    void Bare(std::string_view text)
    {
        Next();
        out_ += text;
    }
    void Number(unsigned value)
    {
        Next();
        out_ += std::to_string(value);
    }

    // One field of the table, in the form the table gives it. A name past its table is the empty
    // quoted text (a table is never read outside it).
    template <class R>
    void Write(const Field<R>& f, const R& r)
    {
        if (f.carry == Carry::Flag)
            Number(r.*f.byte);
        else if (f.carry == Carry::BareName && r.*f.byte >= f.names.size())
            Quoted("");
        else if (IsQuoted(f.carry))
            Quoted(CarriedValue(f, r));
        else
            Bare(CarriedValue(f, r));
    }

private:
    void Next()
    {
        if (!first_)
            out_ += ',';
        first_ = false;
    }
    std::string& out_;
    bool first_ = true;
};

void WritePort(std::string& out, const COMPAR& port, int number)
{
    if (!port.Enable)
        return;
    Members m(out);
    m.Number(number);
    m.Quoted(port.Port);
    m.Bare(port.Data);
    m.Number(port.Check);
    m.Number(port.Stop ? 2 : 0);
    m.Quoted(port.Com485D);
}

void WriteChannel(std::string& out, const NETPAR& ch)
{
    // A disabled channel, and one with no kind, is the empty entry.
    if (!ch.Enable || !IsChannelKind(ch.Type))
        return;
    const auto kind = ChannelKind(ch.Type);
    Members m(out);
    if (StartsWithKindName(kind))
        m.Quoted(ChannelKindNames[ch.Type]);
    ForEachRun(ch, kind, [&](const auto& r, auto fields, std::string_view) {
        for (const auto& f : fields)
            if (f.IsCarriedIn(r))
                m.Write(f, r);
    });
}

void WriteTask(std::string& out, const AUTOTASK& task)
{
    if (!task.Enable)
        return;
    Members m(out);
    m.Quoted(task.Delay);
    const int count = std::min<int>(task.CmdCount, kMaxTaskCmds);
    for (int i = 0; i < count; ++i)
        m.Quoted(task.Cmds[i]);
}

}  // namespace

std::string ComposeWriteConfigCommand(const Configuration& c)
{
    using namespace sep;
    const BASICPAR& b = c.BasicPar;
    std::string out;
    out.reserve(2048);
    out += kWriteCommandPrefix;
    out += "{\"fota\":0,\"";
    out += T1;
    out += b.ComTimeout;
    out += T2;
    out += b.Maxflow;
    out += T3;
    out += b.Ver;
    out += T4;
    out += b.NetTimeout;
    out += T5;
    out += std::to_string(b.Mode);
    out += T6;
    out += std::to_string(b.Log);
    out += T7;
    out += std::to_string(b.Imei);
    out += T8;
    if (b.RegEnable) {
        out += '"';
        out += b.Reg;
        out += '"';
    } else {
        out += '0';
    }
    out += T9;
    out += std::to_string(b.convert);

    out += T10;
    WritePort(out, c.ComPar[0], 1);
    out += T11;
    WritePort(out, c.ComPar[1], 2);

    out += T12;
    for (int n = 0; n < kChannelCount; ++n) {
        if (n > 0)
            out += T11;
        WriteChannel(out, c.NetPar[n]);
    }

    out += T13;
    WriteTask(out, c.AutoTask[0]);
    out += T11;
    WriteTask(out, c.AutoTask[1]);

    out += T14;
    for (int n = 0; n < kChannelCount; ++n) {
        if (n > 0)
            out += QCQ;
        if (c.DataFlow[n].Enable)
            out += c.DataFlow[n].Up;
    }
    out += T15;
    for (int n = 0; n < kChannelCount; ++n) {
        if (n > 0)
            out += QCQ;
        if (c.DataFlow[n].Enable)
            out += c.DataFlow[n].Down;
    }
    out += T16;
    return out;
}

std::string ComposeWriteConfigCommand() { return ComposeWriteConfigCommand(Model); }

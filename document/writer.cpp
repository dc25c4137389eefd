// The document writer: appends the write command to one growing text, straight from the model.
// Separators come from format.h, the same texts the reader looks for.
#include "document/document.h"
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
    void PlusOne(Byte value) { Number(unsigned(value) + 1); }

    // A table entry by stored index; an index past the table gives the empty text (never read
    // outside it).
    template <class Table>
    void TableText(const Table& table, Byte index)
    {
        Quoted(index < table.size() ? std::string_view(table[index]) : std::string_view());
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

void WriteSocket(Members& m, const SOCKET& s)
{
    m.Quoted(s.Prot);
    m.Quoted(s.Hart);
    m.Quoted(s.HartStep);
    m.Quoted(s.Addr);
    m.Quoted(s.Port);
    m.PlusOne(s.Com);
    m.Quoted(s.UpInterval);
    m.Quoted(s.DownInterval);
    m.Quoted(s.TaskInterval);
    if (s.Prot == "tcp")
        m.Quoted(s.SSL ? "ssl" : "");
}

void WriteMqtt(Members& m, const MQTT& q)
{
    m.Quoted(ChannelKindNames[1]);
    m.Quoted(q.HartStep);
    m.Quoted(q.TaskStep);
    m.Quoted(q.Addr);
    m.Quoted(q.Port);
    m.Quoted(q.User);
    m.Quoted(q.Psw);
    m.Number(q.Type);
    m.Quoted(q.GetTheme);
    m.Quoted(q.SendTheme);
    m.Number(q.QOS);
    m.Number(q.Publish);
    m.PlusOne(q.Com);
    m.Quoted(q.UserID);
    m.Quoted(q.AddIMEI ? std::to_string(q.AddIMEI) : std::string());
    m.Quoted(q.Trans);
    m.Quoted(q.Will);
}

void WriteHttp(Members& m, const HTTP& h)
{
    m.Quoted(ChannelKindNames[2]);
    m.PlusOne(h.Com);
    m.Quoted(h.Method);
    m.Quoted(h.Url);
    m.Quoted(h.Timeout);
    m.Number(h.RqType);
    m.PlusOne(h.Type);
    m.Quoted(h.Basic);
    m.Quoted(h.Head);
    m.Number(h.FilterCode);
    m.Number(h.FilterHead);
    m.Number(h.FilterBody);
}

void WriteAli(Members& m, const ALI& a)
{
    m.Quoted(ChannelKindNames[3]);
    m.TableText(AliRegTypeNames, a.RegType);
    m.Quoted(a.Active);
    m.Quoted(a.TaskStep);
    m.Quoted(a.AddrCODE);
    m.Quoted(a.ProductKey);
    if (a.RegType != 1)
        m.Quoted(a.AccessID);
    m.Quoted(a.AccessSecr);
    m.TableText(AliVerNames, a.Ver);
    m.Number(a.KeepFlag);
    m.Number(a.QOS);
    m.PlusOne(a.Com);
    m.Quoted(a.GetThem);
    m.Quoted(a.SendThem);
}

void WriteOneNet(Members& m, const OneNET& o)
{
    m.Quoted(ChannelKindNames[4]);
    m.TableText(OneNetProtNames, o.Prot);
    switch (o.Prot) {
    case 0: {
        const auto& d = o.Dtu;
        m.Quoted(d.Hart);
        m.Quoted(d.EAlive);
        m.Quoted(d.Addr);
        m.Quoted(d.Port);
        m.Quoted(d.SN);
        m.Quoted(d.ID);
        m.Quoted(d.Scrip);
        m.PlusOne(d.Com);
        break;
    }
    case 1: {
        const auto& q = o.Mqtt;
        m.Quoted(q.Alive);
        m.Quoted(q.Taskstep);
        m.Quoted(q.Addr);
        m.Quoted(q.Port);
        m.Quoted(q.SN);
        m.Quoted(q.ID);
        // A bare number normally; past the list it is the empty quoted text.
        if (q.Dataform < OneNetDataformNames.size())
            m.Bare(OneNetDataformNames[q.Dataform]);
        else
            m.Quoted("");
        m.Number(q.Flag);
        m.Number(q.Qos);
        m.Number(q.Publish);
        m.PlusOne(q.Com);
        break;
    }
    case 2: {
        const auto& b = o.Modbus;
        m.Quoted(b.Alive);
        m.Quoted(b.APIKey);
        m.Quoted(b.ID);
        m.PlusOne(b.Com);
        break;
    }
    default:
        break;  // no protocol selected: the entry ends after the (empty) protocol name
    }
}

void WriteChannel(std::string& out, const NETPAR& ch)
{
    if (!ch.Enable)
        return;
    Members m(out);
    switch (ch.Type) {
    case 0: WriteSocket(m, ch.Socket); break;
    case 1: WriteMqtt(m, ch.Mqtt); break;
    case 2: WriteHttp(m, ch.Http); break;
    case 3: WriteAli(m, ch.Ali); break;
    case 4: WriteOneNet(m, ch.OneNet); break;
    default: break;  // no kind: the empty entry
    }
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

std::string ComposeWriteConfigCommand()
{
    return ComposeWriteConfigCommand(Model);
}

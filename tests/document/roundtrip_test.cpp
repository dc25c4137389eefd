// Property tests over many random configurations: what the writer produces reads back into a
// configuration that writes the same document, and the check passes plain ones.
#include "document/document.h"
#include "document/fields.h"
#include "models.h"

#include <gtest/gtest.h>

#include <random>

namespace {

class RandomModel {
public:
    // plain: texts a user types on the pages (no quote, backslash, bracket or control character)
    // and every list on one of its items; otherwise also backslashes, TAB, CR LF and lists left
    // without a selection.
    RandomModel(unsigned seed, bool plain) : rng_(seed), plain_(plain) {}

    Configuration Make()
    {
        Configuration c;
        BASICPAR& b = c.BasicPar;
        b.Mode = List(2);
        b.Imei = List(2);
        b.convert = List(2);
        b.Log = List(2);
        b.Ver = Decimal();
        b.Maxflow = Words();
        b.ComTimeout = Decimal();
        b.NetTimeout = Decimal();
        b.Reg = Words();
        b.RegEnable = Flag();
        for (COMPAR& p : c.ComPar) {
            p.Enable = Flag();
            p.Check = List(3);
            p.Stop = List(2);
            p.Port = Pick({"1200", "9600", "115200", "921600"});
            p.Data = Pick({"7", "8"});
            p.Com485D = Pick({"", "disable", "pio0", "pio128"});
        }
        for (NETPAR& ch : c.NetPar)
            FillChannel(ch);
        for (DATAFLOW& f : c.DataFlow) {
            f.Enable = Flag();
            f.Up = Words(true);
            f.Down = Words(true);
        }
        for (AUTOTASK& t : c.AutoTask) {
            t.Enable = Flag();
            t.CmdCount = Byte(Int(0, kMaxTaskCmds));
            t.Delay = Decimal();
            for (int i = 0; i < t.CmdCount; ++i)
                t.Cmds[i] = Words();
        }
        return c;
    }

private:
    void FillChannel(NETPAR& ch)
    {
        ch.Enable = Flag();
        ch.Type = plain_ ? Byte(Int(0, 4)) : List(5);
        SOCKET& s = ch.Socket;
        s.SSL = List(2);
        s.Com = List(2);
        s.Prot = Pick({"tcp", "udp"});
        s.Hart = Words();
        s.HartStep = Decimal();
        s.Addr = Words();
        s.Port = Decimal();
        s.UpInterval = Words();
        s.DownInterval = Words();
        s.TaskInterval = Words();
        MQTT& q = ch.Mqtt;
        q.Type = List(2);
        q.QOS = List(3);
        q.Publish = List(2);
        q.Com = List(2);
        q.AddIMEI = List(2);
        for (Text* t : {&q.HartStep, &q.TaskStep, &q.Addr, &q.Port, &q.User, &q.Psw, &q.GetTheme, &q.SendTheme,
                        &q.UserID, &q.Will})
            *t = Words();
        q.Trans = Pick({"tcp", "tcp_ssl"});
        HTTP& h = ch.Http;
        h.Com = List(2);
        h.RqType = List(2);
        h.Type = List(3);
        h.Method = Pick({"get", "post"});
        for (Text* t : {&h.Url, &h.Timeout, &h.Basic, &h.Head})
            *t = Words();
        h.FilterCode = Flag();
        h.FilterHead = Flag();
        h.FilterBody = Flag();
        ALI& a = ch.Ali;
        a.RegType = Table(3);
        a.Ver = Table(2);
        a.KeepFlag = List(2);
        a.QOS = List(3);
        a.Com = List(2);
        for (Text* t :
             {&a.Active, &a.TaskStep, &a.AddrCODE, &a.ProductKey, &a.AccessID, &a.AccessSecr, &a.GetThem, &a.SendThem})
            *t = Words();
        OneNET& o = ch.OneNet;
        o.Prot = Table(3);
        o.Dtu.Com = List(2);
        for (Text* t : {&o.Dtu.Hart, &o.Dtu.EAlive, &o.Dtu.Addr, &o.Dtu.Port, &o.Dtu.SN, &o.Dtu.ID, &o.Dtu.Scrip})
            *t = Words();
        o.Mqtt.Dataform = Table(3);
        o.Mqtt.Flag = List(2);
        o.Mqtt.Qos = List(3);
        o.Mqtt.Publish = List(2);
        o.Mqtt.Com = List(2);
        for (Text* t : {&o.Mqtt.Alive, &o.Mqtt.Taskstep, &o.Mqtt.Addr, &o.Mqtt.Port, &o.Mqtt.SN, &o.Mqtt.ID})
            *t = Words();
        o.Modbus.Com = List(2);
        for (Text* t : {&o.Modbus.Alive, &o.Modbus.APIKey, &o.Modbus.ID})
            *t = Words();
        ch.Baidu.Psw = Words();  // never written, never read
    }

    int Int(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng_); }
    Byte Flag() { return Byte(Int(0, 1)); }
    // A list position; now and then a list left without a selection.
    Byte List(int items) { return !plain_ && Int(0, 9) == 0 ? 255 : Byte(Int(0, items - 1)); }
    // The same for lists whose entries the document names (these must hold an entry to pass).
    Byte Table(int items) { return plain_ ? Byte(Int(0, items - 1)) : List(items); }
    std::string Pick(std::initializer_list<const char*> items)
    {
        return *(items.begin() + Int(0, int(items.size()) - 1));
    }
    std::string Decimal() { return Int(0, 4) == 0 ? "0" : std::to_string(Int(1, 100000)); }

    // Letters, digits, punctuation, spaces and GBK characters (trail bytes include '\\', '[' and
    // ']'); commas anywhere but at the end, where one would join the closing quote.
    std::string Words(bool multiline = false)
    {
        static const std::string ascii = "abcXYZ019 -_.:/@#%&*()+=?!~{}<>;'|$^";
        static const std::string extra = "\\\t";
        std::string text;
        const int n = Int(0, 12);
        for (int i = 0; i < n; ++i) {
            const int kind = Int(0, 9);
            if (kind == 0) {
                const int trail = Int(0x40, 0xFD);  // a GBK trail byte: 0x40..0xFE without 0x7F
                text += char(Int(0x81, 0xFE));
                text += char(trail < 0x7F ? trail : trail + 1);
            } else if (kind == 1 && i + 1 < n) {
                text += ',';
            } else if (kind == 2 && multiline && !plain_) {
                text += "\r\n";
            } else if (kind == 3 && !plain_) {
                text += extra[Int(0, int(extra.size()) - 1)];
            } else {
                text += ascii[Int(0, int(ascii.size()) - 1)];
            }
        }
        return text;
    }

    std::mt19937 rng_;
    bool plain_;
};

TEST(RoundTrip, WriterReaderWriterGivesTheSameDocument)
{
    for (unsigned seed = 1; seed <= 400; ++seed) {
        SCOPED_TRACE(seed);
        const Configuration original = RandomModel(seed, false).Make();
        const std::string text = ComposeWriteConfigCommand(original);

        Configuration fresh;
        ReadConfigDocument(text, fresh);
        ASSERT_EQ(ComposeWriteConfigCommand(fresh), text);

        // Read over the original, every carried text comes back and nothing else moves.
        Configuration over = original;
        ReadConfigDocument(text, over);
        ASSERT_EQ(ComposeWriteConfigCommand(over), text);
        for (int n = 0; n < kChannelCount; ++n)
            ASSERT_EQ(over.NetPar[n].Baidu, original.NetPar[n].Baidu);
    }
}

TEST(RoundTrip, PlainConfigurationsPassTheCheck)
{
    for (unsigned seed = 1; seed <= 150; ++seed) {
        SCOPED_TRACE(seed);
        const std::vector<Problem> problems = CheckConfiguration(RandomModel(seed, true).Make());
        ASSERT_TRUE(problems.empty()) << problems.front().Text();
    }
}

}  // namespace

// Configurations made from fuzz bytes: every channel kind, protocol and registration kind, and
// any carried text, credentials included; every quoted text valid JSON string content, as a
// device that speaks JSON returns it, some of them long.
#pragma once

#include "document/field_table.h"
#include "document/fields.h"
#include "model/model.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace fuzzcfg {

inline bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
inline bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// Pieces of the document's own syntax, written as a value can hold them (quotes escaped): the
// texts most likely to mislead a search that finds values by the shape around them.
constexpr std::string_view kTokens[] = {
    "\\\",\\\"",
    "\\\",0,\\\"",
    "\\\",",
    ",\\\"",
    "],[",
    "]],",
    "[\\\"mqtt\\\",",
    "[\\\"http\\\",",
    "[\\\"aliyun\\\",",
    "[\\\"onenet\\\",\\\"MODBUS\\\",",
    "\\\"]",
    "basic",
    "plus",
    "otok",
    ",",
    "1",
    "0",
    "\\\\",
    "\\r\\n",
    "\r\n",
    "\t",
    "uartReadTime\\\":",
    "\\\"conf\\\":[[",
    "\\\"warn\\\":{",
    "{",
    "}",
    "\xD6\xD0",
    "\xB4\xAB",
};

// raw as valid JSON string content: quotes and backslashes escaped, GBK pairs kept, other high
// bytes and control characters but CR, LF and TAB (which the device takes raw) dropped.
inline std::string Escaped(std::string_view raw)
{
    std::string out;
    for (std::size_t i = 0; i < raw.size(); ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == '"' || c == '\\') {
            out += '\\';
            out += char(c);
        } else if (c >= 0x80) {
            if (IsGbkLead(c) && i + 1 < raw.size() && IsGbkTrail(static_cast<unsigned char>(raw[i + 1]))) {
                out += raw.substr(i, 2);
                ++i;
            }
        } else if (c >= 0x20 || c == '\r' || c == '\n' || c == '\t') {
            out += char(c);
        }
    }
    return out;
}

// A short text for a quoted value: escaped, built from the document's own syntax, or plain.
inline std::string ShortQuotedText(FuzzedDataProvider& fdp)
{
    switch (fdp.ConsumeIntegralInRange(0, 2)) {
        case 0:
            return Escaped(fdp.ConsumeRandomLengthString(48));
        case 1: {
            std::string out;
            for (int n = fdp.ConsumeIntegralInRange(0, 8); n > 0; --n)
                out += fdp.ConsumeBool() ? std::string(fdp.PickValueInArray(kTokens))
                                         : Escaped(fdp.ConsumeRandomLengthString(6));
            return out;
        }
        default: {
            std::string out;
            for (const char c : fdp.ConsumeRandomLengthString(48))
                if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == ':')
                    out += c;
            return out;
        }
    }
}

// A text for a quoted value, valid JSON string content: a short one, or one repeated (a long
// template, a long value of a hostile device) while the budget of bytes for such lasts.
inline std::string QuotedText(FuzzedDataProvider& fdp, std::size_t& longBudget)
{
    const bool repeated = fdp.ConsumeIntegralInRange(0, 7) == 0;
    std::string piece = ShortQuotedText(fdp);
    if (!repeated || piece.empty() || longBudget < piece.size())
        return piece;
    const std::size_t times = fdp.ConsumeIntegralInRange<std::size_t>(1, longBudget / piece.size());
    longBudget -= times * piece.size();
    std::string out;
    out.reserve(piece.size() * times);
    for (std::size_t i = 0; i < times; ++i)
        out += piece;
    return out;
}

// Defaults of each channel kind as its page starts, so that an untouched channel is valid.
inline void StartChannel(NETPAR& ch)
{
    ch.Socket.Prot = "tcp";
    ch.Socket.Hart = "0";
    ch.Socket.HartStep = "0";
    ch.Mqtt.HartStep = "300";
    ch.Mqtt.TaskStep = "1800";
    ch.Mqtt.Trans = "tcp";
    ch.Http.Method = "get";
    ch.Http.Timeout = "30";
    ch.Ali.Active = "300";
    ch.Ali.TaskStep = "1800";
    ch.Ali.AddrCODE = "cn-shanghai";
    ch.OneNet.Dtu.EAlive = "300";
    ch.OneNet.Dtu.Port = "1811";
    ch.OneNet.Mqtt.Alive = "300";
    ch.OneNet.Mqtt.Port = "1811";
    ch.OneNet.Modbus.Alive = "300";
}

// Calls set(text, bare) for every text the document of c carries, in page order, as the field
// table says (bare: the document carries it without quotes); for an enabled data flow its
// templates, which are carried once one of them is not empty.
template <class F>
void ForEachCarriedText(Configuration& c, F&& set)
{
    const auto run = [&](auto& r, auto fields) {
        for (const auto& f : fields)
            if (f.text && f.IsCarriedIn(r))
                set(r.*f.text, f.carry == Carry::Bare);
    };
    run(c.BasicPar, FieldsOf<BASICPAR>());
    for (COMPAR& p : c.ComPar)
        if (p.Enable)
            run(p, FieldsOf<COMPAR>());
    for (NETPAR& ch : c.NetPar)
        if (ch.Enable && IsChannelKind(ch.Type))
            ForEachRun(ch, ChannelKind(ch.Type), [&](auto& r, auto fields, std::string_view) { run(r, fields); });
    for (DATAFLOW& d : c.DataFlow)
        if (d.Enable)
            run(d, FieldsOf<DATAFLOW>());
    for (AUTOTASK& t : c.AutoTask) {
        if (!t.Enable)
            continue;
        run(t, FieldsOf<AUTOTASK>());
        for (int i = 0; i < std::min<int>(t.CmdCount, kMaxTaskCmds); ++i)
            set(t.Cmds[std::size_t(i)], false);
    }
}

// A configuration whose shape (ports, channel kinds, tasks, templates) and texts come from fdp.
// Texts are set through the carried-field table, so every text the document carries can vary;
// long ones add up to at most longBytes.
inline Configuration MakeConfiguration(FuzzedDataProvider& fdp, std::size_t longBytes = 0)
{
    Configuration c;
    ResetChannels(c);
    c.BasicPar.Mode = 1;
    c.BasicPar.RegEnable = fdp.ConsumeBool();
    c.BasicPar.Ver = "1";
    c.BasicPar.Maxflow = "0";
    c.BasicPar.ComTimeout = "80";
    c.BasicPar.NetTimeout = "0";
    for (COMPAR& p : c.ComPar) {
        p.Enable = fdp.ConsumeBool();
        p.Port = "9600";
        p.Data = "8";
        p.Check = 2;
    }
    for (NETPAR& ch : c.NetPar) {
        StartChannel(ch);
        ch.Enable = fdp.ConsumeIntegralInRange(0, 3) != 0;
        ch.Type = fdp.ConsumeIntegralInRange<Byte>(0, 4);
        ch.Ali.RegType = fdp.ConsumeIntegralInRange<Byte>(0, 2);
        ch.OneNet.Prot = fdp.ConsumeIntegralInRange<Byte>(0, 2);
    }
    for (AUTOTASK& t : c.AutoTask) {
        t.Enable = fdp.ConsumeBool();
        t.Delay = "100";
        t.CmdCount = fdp.ConsumeIntegralInRange<Byte>(0, 3);
    }
    for (DATAFLOW& f : c.DataFlow)
        f.Enable = fdp.ConsumeBool();

    ForEachCarriedText(c, [&](Text& text, bool bare) {
        if (!fdp.ConsumeBool())
            return;
        text = bare ? std::to_string(fdp.ConsumeIntegralInRange(0, 100000)) : QuotedText(fdp, longBytes);
    });
    return c;
}

}  // namespace fuzzcfg

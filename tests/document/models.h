// Configurations the document tests start from.
#pragma once

#include "model/model.h"

#include <initializer_list>
#include <stdexcept>
#include <string>

// The model as the pages leave it right after start-up, captured once: basic page and port 1 as
// shown, channel 1 with the socket page's initial values but disabled, everything else empty.
inline Configuration StartupModel()
{
    Configuration c;
    ResetChannels(c);
    BASICPAR& b = c.BasicPar;
    b.Mode = 1;
    b.RegEnable = 1;
    b.Ver = "1";
    b.Maxflow = "0";
    b.ComTimeout = "80";
    b.NetTimeout = "0";
    COMPAR& p = c.ComPar[0];
    p.Enable = 1;
    p.Port = "9600";
    p.Data = "8";
    p.Check = 2;
    p.Stop = 0;
    SOCKET& s = c.NetPar[0].Socket;
    s.Prot = "tcp";
    s.Hart = "0";
    s.HartStep = "0";
    return c;
}

inline const std::string kFirstExample =
    R"(config,writeconfig,{"fota":0,"uartReadTime":80,"flow":"0","param_ver":"1","pwrmod":"normal","password":"","netReadTime":0,"passon":1,"nolog":"0","plate":0,"reg":"","convert":0,"uconf":[[1,"9600",8,2,0,""],[]],"conf":[[],[],[],[],[],[],[]],"preset":{"number":"","delay":"","smsword":""},"apn":["","",""],"cmds":[[],[]],"pins":[],"gps":{"pio":[],"fun":[]},"upprot":["","","","","","",""],"dwprot":["","","","","","",""],"warn":{"adc0":[],"adc1":[],"vbatt":[],"gpio":[]}})";

// Every channel kind with the values its page shows at start-up (the OneNET address left empty,
// port 1, every list on its first item).
inline SOCKET StartupSocket()
{
    SOCKET s;
    s.Prot = "tcp";
    s.Hart = "0";
    s.HartStep = "0";
    return s;
}
inline MQTT StartupMqtt()
{
    MQTT q;
    q.HartStep = "300";
    q.TaskStep = "1800";
    q.Trans = "tcp";
    return q;
}
inline HTTP StartupHttp()
{
    HTTP h;
    h.Method = "get";
    h.Timeout = "30";
    return h;
}
inline ALI StartupAli(Byte regType)
{
    ALI a;
    a.RegType = regType;
    a.Active = "300";
    a.TaskStep = "1800";
    a.AddrCODE = "cn-shanghai";
    return a;
}
inline OneNET StartupOneNet(Byte prot)
{
    OneNET o;
    o.Prot = prot;
    o.Dtu.EAlive = "300";
    o.Dtu.Port = "1811";
    o.Mqtt.Alive = "300";
    o.Mqtt.Port = "1811";
    o.Modbus.Alive = "300";
    return o;
}

inline NETPAR EnabledChannel(Byte type)
{
    NETPAR ch;
    ch.Enable = 1;
    ch.Type = type;
    return ch;
}

inline AUTOTASK Task(std::string delay, std::initializer_list<const char*> cmds)
{
    AUTOTASK t;
    t.Enable = 1;
    t.Delay = std::move(delay);
    for (const char* cmd : cmds)
        t.Cmds[t.CmdCount++] = cmd;
    return t;
}

// Both ports, every channel kind, tasks and templates in use.
inline Configuration RichModel()
{
    Configuration c = StartupModel();
    c.ComPar[1] = c.ComPar[0];
    c.NetPar[0] = EnabledChannel(0);
    c.NetPar[0].Socket = StartupSocket();
    c.NetPar[1] = EnabledChannel(1);
    c.NetPar[1].Mqtt = StartupMqtt();
    c.NetPar[1].Mqtt.Psw = "mqtt-secret";
    c.NetPar[2] = EnabledChannel(2);
    c.NetPar[2].Http = StartupHttp();
    c.NetPar[2].Http.Basic = "user:http-secret";
    c.NetPar[3] = EnabledChannel(3);
    c.NetPar[3].Ali = StartupAli(0);
    c.NetPar[3].Ali.AccessID = "ali-id";
    c.NetPar[3].Ali.AccessSecr = "ali-secret";
    c.NetPar[4] = EnabledChannel(4);
    c.NetPar[4].OneNet = StartupOneNet(1);
    c.NetPar[5] = EnabledChannel(4);
    c.NetPar[5].OneNet = StartupOneNet(2);
    c.NetPar[5].OneNet.Modbus.APIKey = "modbus-key";
    c.NetPar[6] = EnabledChannel(4);
    c.NetPar[6].OneNet = StartupOneNet(255);
    c.AutoTask[0] = Task("100", {"a", "b"});
    c.AutoTask[1] = Task("1", {});
    c.DataFlow[6].Enable = 1;
    c.DataFlow[6].Up = "u";
    c.DataFlow[6].Down = "d";
    return c;
}

// A template of size bytes and more on one line, of hexadecimal bytes as a MODBUS poll holds.
inline std::string LongHexTemplate(std::size_t size)
{
    std::string hex;
    while (hex.size() < size)
        hex += "AA5501030000000AC40B";
    return hex;
}

// Replaces the first occurrence of from (which must be there) by to.
inline std::string Replaced(std::string text, const std::string& from, const std::string& to)
{
    const auto p = text.find(from);
    if (p == std::string::npos)
        throw std::logic_error("fixture text not found: " + from);
    text.replace(p, from.size(), to);
    return text;
}

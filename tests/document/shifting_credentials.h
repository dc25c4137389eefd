// Credentials that hold separators: each shifts the members after it in its channel entry, so that
// a distinctive mark lands in a later number member, where the read fails.
#pragma once

#include "models.h"

#include <map>
#include <string>

inline constexpr const char* kShiftMark = "Zq7781x";

struct ShiftingCredential {
    Byte kind;
    Byte subKind;  // Alibaba registration kind or OneNET protocol
    std::string value;
    const char* stops;  // the label of the member where the read stops
};

// By the credential's place in its channel record, one for every credential of the field table.
inline const std::map<std::string, ShiftingCredential>& ShiftingCredentials()
{
    static const std::map<std::string, ShiftingCredential> shifts = {
        {"Mqtt.Psw", {1, 0, std::string("pw\",") + kShiftMark, "会话类型："}},
        {"Http.Basic", {2, 0, std::string("u\",\"h\",") + kShiftMark, "返回数据过滤：code"}},
        {"Ali.AccessID", {3, 0, std::string("i\",\"s\",\"v\",") + kShiftMark, "MQTT保存会话标志："}},
        {"Ali.AccessSecr", {3, 2, std::string("s\",\"v\",") + kShiftMark, "MQTT保存会话标志："}},
        {"OneNet.Modbus.APIKey", {4, 2, std::string("k\",\"i\",") + kShiftMark, "串口通道："}},
    };
    return shifts;
}

// The start-up model with channel 2 of the credential's kind, the credential set.
inline Configuration WithShiftingCredential(const std::string& id, const ShiftingCredential& s)
{
    Configuration c = StartupModel();
    NETPAR& ch = c.NetPar[1];
    ch = EnabledChannel(s.kind);
    ch.Mqtt = StartupMqtt();
    ch.Http = StartupHttp();
    ch.Ali = StartupAli(s.subKind);
    ch.OneNet = StartupOneNet(s.subKind);
    Text* field = id == "Mqtt.Psw"         ? &ch.Mqtt.Psw
                  : id == "Http.Basic"     ? &ch.Http.Basic
                  : id == "Ali.AccessID"   ? &ch.Ali.AccessID
                  : id == "Ali.AccessSecr" ? &ch.Ali.AccessSecr
                                           : &ch.OneNet.Modbus.APIKey;
    *field = s.value;
    return c;
}

// Configuration model: the records that hold one complete device configuration.
// Standard library only. Byte fields are unsigned 8-bit (255 = list without selection);
// text fields hold GBK bytes exactly as typed or read.
#pragma once

#include <array>
#include <cstdint>
#include <string>

using Byte = std::uint8_t;
using Text = std::string;

struct BASICPAR {
    Byte Mode = 0;
    Byte Imei = 0;
    Byte convert = 0;
    Byte Log = 0;
    Text Ver;
    Text Maxflow;
    Text ComTimeout;
    Text NetTimeout;
    Text Reg;
    Byte RegEnable = 0;
    bool operator==(const BASICPAR&) const = default;
};

struct COMPAR {
    Byte Enable = 0;
    Byte Check = 0;
    Byte Stop = 0;
    Text Port;
    Text Data;
    Text Com485D;
    bool operator==(const COMPAR&) const = default;
};

struct SOCKET {
    Byte SSL = 0;
    Byte Com = 0;
    Text Prot;
    Text Hart;
    Text HartStep;
    Text Addr;
    Text Port;
    Text UpInterval;
    Text DownInterval;
    Text TaskInterval;
    bool operator==(const SOCKET&) const = default;
};

struct MQTT {
    Byte Type = 0;
    Byte QOS = 0;
    Byte Publish = 0;
    Byte Com = 0;
    Byte AddIMEI = 0;
    Text HartStep;
    Text TaskStep;
    Text Addr;
    Text Port;
    Text User;
    Text Psw;
    Text GetTheme;
    Text SendTheme;
    Text UserID;
    Text Trans;
    Text Will;
    bool operator==(const MQTT&) const = default;
};

struct HTTP {
    Byte Com = 0;
    Byte RqType = 0;
    Byte Type = 0;
    Text Method;
    Text Url;
    Text Timeout;
    Text Basic;
    Text Head;
    Byte FilterCode = 0;
    Byte FilterHead = 0;
    Byte FilterBody = 0;
    bool operator==(const HTTP&) const = default;
};

struct OneNET {
    struct DTU {
        Byte Com = 0;
        Text Hart;
        Text EAlive;
        Text Addr;
        Text Port;
        Text SN;
        Text ID;
        Text Scrip;
        bool operator==(const DTU&) const = default;
    };
    struct MQTT {
        Byte Dataform = 0;
        Byte Flag = 0;
        Byte Qos = 0;
        Byte Publish = 0;
        Byte Com = 0;
        Text Alive;
        Text Taskstep;
        Text Addr;
        Text Port;
        Text SN;
        Text ID;
        bool operator==(const MQTT&) const = default;
    };
    struct MODBUS {
        Byte Com = 0;
        Text Alive;
        Text APIKey;
        Text ID;
        bool operator==(const MODBUS&) const = default;
    };
    Byte Prot = 0;
    DTU Dtu;
    MQTT Mqtt;
    MODBUS Modbus;
    bool operator==(const OneNET&) const = default;
};

struct ALI {
    Byte RegType = 0;
    Byte Ver = 0;
    Byte KeepFlag = 0;
    Byte QOS = 0;
    Byte Com = 0;
    Text Active;
    Text TaskStep;
    Text AddrCODE;
    Text ProductKey;
    Text AccessID;
    Text AccessSecr;
    Text GetThem;
    Text SendThem;
    bool operator==(const ALI&) const = default;
};

// Carried for two cloud services that no channel kind selects; never shown or written.
struct BAIDU {
    Byte RegType = 0;
    Byte Com = 0;
    Byte MQTTFlag = 0;
    Byte QOS = 0;
    Byte Transport = 0;
    Text Alive;
    Text TaskStep;
    Text AddrCode;
    Text Endpoint;
    Text ID;
    Text Secret;
    Text Name;
    Text Psw;
    Text GetThem;
    Text SendThem;
    Text Will;
    bool operator==(const BAIDU&) const = default;
};

struct TENGXU {
    Byte Flag = 0;
    Byte QOS = 0;
    Byte Com = 0;
    Text Alive;
    Text TaskStep;
    Text Region;
    Text ID;
    Text SecretID;
    Text SecretKey;
    Text GetThem;
    Text SendThem;
    bool operator==(const TENGXU&) const = default;
};

struct NETPAR {
    Byte Enable = 0;
    Byte Type = 0;
    SOCKET Socket;
    MQTT Mqtt;
    HTTP Http;
    OneNET OneNet;
    ALI Ali;
    BAIDU Baidu;
    TENGXU Tengxu;
    bool operator==(const NETPAR&) const = default;
};

struct DATAFLOW {
    Byte Enable = 0;
    Text Up;
    Text Down;
    bool operator==(const DATAFLOW&) const = default;
};

inline constexpr int kMaxTaskCmds = 24;

struct AUTOTASK {
    Byte Enable = 0;
    Byte CmdCount = 0;
    Text Delay;
    std::array<Text, kMaxTaskCmds> Cmds;
    bool operator==(const AUTOTASK&) const = default;
};

inline constexpr int kPortCount = 2;
inline constexpr int kChannelCount = 7;

// One whole configuration. The document writer and reader work on a value of this type, so a
// read can go into a copy and be committed only when it completed.
struct Configuration {
    BASICPAR BasicPar;
    std::array<COMPAR, kPortCount> ComPar;
    std::array<NETPAR, kChannelCount> NetPar;
    std::array<DATAFLOW, kChannelCount> DataFlow;
    std::array<AUTOTASK, kPortCount> AutoTask;
    bool operator==(const Configuration&) const = default;
};

// The process-wide model. The named globals are views into one Configuration so that the whole
// model can be copied and replaced in one step.
extern Configuration Model;
extern BASICPAR& BasicPar;
extern std::array<COMPAR, kPortCount>& ComPar;
extern std::array<NETPAR, kChannelCount>& NetPar;
extern std::array<DATAFLOW, kChannelCount>& DataFlow;
extern std::array<AUTOTASK, kPortCount>& AutoTask;
extern NETPAR NetParDefault;

// ---- Named kinds: the values stored in the byte fields, by name ----------------------------------

// A list left without a selection stores this in its byte field.
inline constexpr Byte kNoSelection = 255;

// NETPAR::Type: the channel kind, in the order of the kind list.
enum class ChannelKind : Byte { Socket, Mqtt, Http, Ali, OneNet };
inline constexpr int kChannelKindCount = 5;

// OneNET::Prot: the OneNET protocol, in the order of the protocol list.
enum class OneNetProt : Byte { Dtu, Mqtt, Modbus };
inline constexpr int kOneNetProtCount = 3;

// ALI::RegType: the Alibaba registration kind ("自动注册", "一型一密", "一机一密").
enum class AliRegType : Byte { Automatic, PerProduct, PerDevice };

// COMPAR::Check: the device-port parity, in the order of the port page's list (the PC port bar
// lists its parities in another order).
enum class Parity : Byte { Even, Odd, None };
inline constexpr std::array<const char*, 3> ParityNames = {"EVEN", "ODD", "NONE"};

// The baud rates that the baud lists offer (the PC port bar and the device-port page), slowest first.
inline constexpr std::array<const char*, 13> kBaudRates = {"1200",   "2400",   "4800",  "9600",  "14400",
                                                           "19200",  "28800",  "38400", "57600", "115200",
                                                           "230400", "460800", "921600"};

constexpr Byte ToByte(ChannelKind kind) { return static_cast<Byte>(kind); }
constexpr Byte ToByte(OneNetProt prot) { return static_cast<Byte>(prot); }
constexpr Byte ToByte(AliRegType type) { return static_cast<Byte>(type); }
constexpr Byte ToByte(Parity parity) { return static_cast<Byte>(parity); }

// The kind a stored NETPAR::Type names; false past the kind list (no selection included).
constexpr bool IsChannelKind(Byte type) { return type < kChannelKindCount; }
constexpr bool IsOneNetProt(Byte prot) { return prot < kOneNetProtCount; }

// Name tables: the document text for each stored index.
inline constexpr std::array<const char*, kChannelKindCount> ChannelKindNames = {"socket", "mqtt", "http", "aliyun",
                                                                                "onenet"};
inline constexpr std::array<const char*, 3> AliRegTypeNames = {"auto", "otok", "omok"};
inline constexpr std::array<const char*, 2> AliVerNames = {"basic", "plus"};
// Item lists of the OneNET protocol and data-format lists, also document texts.
inline constexpr std::array<const char*, kOneNetProtCount> OneNetProtNames = {"DTU", "MQTT", "MODBUS"};
inline constexpr std::array<const char*, 3> OneNetDataformNames = {"1", "3", "4"};

// Channel reset of window creation: every channel disabled, kind 0, all texts empty.
void ResetChannels(Configuration& config);
void ResetChannels();  // on the process-wide model

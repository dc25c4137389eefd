// The one table of the fields a configuration document carries: for every field, where it lives
// in the model (a member pointer on its record), how the document carries it, the page and the
// label under which the window shows it, and whether it is a credential. The writer, the reader,
// the configuration check, kx9ctl diff and the window's label rows all take their fields from here.
//
// For every channel kind the panel's control order, the order of capture and show, and the order
// of the members in the document entry are one and the same: the order of the kind's table.
//
// Standard library only. Labels and captions are UTF-8, exactly as the Chinese window shows them;
// the window translates them (context kFieldTextContext) where it shows them.
#pragma once

#include "model/model.h"

#include <span>
#include <type_traits>
#include <stdexcept>
#include <string>
#include <string_view>

// How the document carries a field.
enum class Carry : Byte {
    Quoted,        // the text between double quotes
    Bare,          // the text without quotes (uartReadTime, netReadTime, a port's data bits)
    Decimal,       // the byte in decimal
    PlusOne,       // the byte plus one in decimal (device serial ports 1 and 2, the HTTP type)
    Name,          // the entry of the field's name table between quotes; "" past the table
    BareName,      // the entry of the name table without quotes; "" (quoted) past the table
    Flag,          // a check box or radio state; where the document has a member, the byte in decimal
    Ssl,           // "ssl" when set, "" when not (the socket's SSL choice)
    QuotedNumber,  // "" for 0, else the byte in decimal between quotes (MQTT AddIMEI)
    StopBits,      // 0 for one stop bit, 2 for two
};

// The member is quoted in the document (this decides the separators around it).
constexpr bool IsQuoted(Carry c)
{
    return c == Carry::Quoted || c == Carry::Name || c == Carry::Ssl || c == Carry::QuotedNumber;
}

// The pages of the window, in tab order.
enum class Page : Byte { Basic, Ports, Channels, Flows, Tasks };

std::string_view PageCaption(Page page);        // "网络通道参数"
std::string TabCaption(Page page, int index);   // "通道3" for index 2; "" on the basic page
std::string_view TabCaptionPattern(Page page);  // "通道%1": %1 the record's number from 1
// Where a field is: "网络通道参数 / 通道3 / 发布消息主题：", "基本参数 / 串口分帧超时：".
std::string LocationText(std::string_view page, std::string_view tab, std::string_view label);
std::string LocationText(Page page, int index, std::string_view label);
// The note on a channel entry whose kind the reader does not know, UTF-8: "网络通道参数 / 通道2：
// 类型“MQTT”无法识别，此通道的参数未读取". The kind is shown as printable ASCII (other bytes as \xNN),
// at most 32 bytes of it.
std::string UnreadEntryNote(int channel, std::string_view kind);

using NameTable = std::span<const char* const>;

// One carried field of a record of type R.
template <class R>
struct Field {
    std::string_view name;    // the member's name in R: "Psw"
    Text R::*text = nullptr;  // where it lives: a text member...
    Byte R::*byte = nullptr;  // ...or a byte member
    Carry carry = Carry::Quoted;
    std::string_view label;               // the label in front of the control: "MQTT密码："
    std::string_view caption;             // a check box's or radio button's own caption: "允许", "code"
    bool credential = false;              // the value is never shown, logged or printed
    bool required = false;                // where carried, the text may not be empty (an enabled port's baud)
    NameTable names = {};                 // Name, BareName: the document text for each stored index
    bool (*carried)(const R&) = nullptr;  // carried only when this holds
    std::string_view (*labelOf)(const R&) = nullptr;  // a label that follows another field

    bool IsCarriedIn(const R& r) const { return !carried || carried(r); }
    std::string_view LabelIn(const R& r) const { return labelOf ? labelOf(r) : label; }
    // "注册包：允许": the label with the control's own caption, as a location names the field.
    std::string FullLabelIn(const R& r) const { return std::string(LabelIn(r)) + std::string(caption); }
};

// The fields of a record type, in page order (for the channel kinds also document order). Defined
// for BASICPAR, COMPAR, NETPAR (its enable and kind), SOCKET, MQTT, HTTP, ALI, OneNET (its
// protocol), OneNET::DTU, OneNET::MQTT, OneNET::MODBUS, DATAFLOW and AUTOTASK (without its
// command slots: TaskCommandLabel).
template <class R>
std::span<const Field<R>> FieldsOf();

template <>
std::span<const Field<BASICPAR>> FieldsOf<BASICPAR>();
template <>
std::span<const Field<COMPAR>> FieldsOf<COMPAR>();
template <>
std::span<const Field<NETPAR>> FieldsOf<NETPAR>();
template <>
std::span<const Field<SOCKET>> FieldsOf<SOCKET>();
template <>
std::span<const Field<MQTT>> FieldsOf<MQTT>();
template <>
std::span<const Field<HTTP>> FieldsOf<HTTP>();
template <>
std::span<const Field<ALI>> FieldsOf<ALI>();
template <>
std::span<const Field<OneNET>> FieldsOf<OneNET>();
template <>
std::span<const Field<OneNET::DTU>> FieldsOf<OneNET::DTU>();
template <>
std::span<const Field<OneNET::MQTT>> FieldsOf<OneNET::MQTT>();
template <>
std::span<const Field<OneNET::MODBUS>> FieldsOf<OneNET::MODBUS>();
template <>
std::span<const Field<DATAFLOW>> FieldsOf<DATAFLOW>();
template <>
std::span<const Field<AUTOTASK>> FieldsOf<AUTOTASK>();

// The field that lives at a member: FieldOf(&MQTT::Psw).label is "MQTT密码：".
template <class R, class M>
const Field<R>& FieldOf(M R::*member)
{
    for (const Field<R>& f : FieldsOf<R>()) {
        if constexpr (std::is_same_v<M, Text>) {
            if (f.text == member)
                return f;
        } else {
            if (f.byte == member)
                return f;
        }
    }
    throw std::logic_error("no carried field at this member");
}

// The label of command row i (0 first): "CMD1".
std::string TaskCommandLabel(int i);

// The captions of the two Alibaba credential rows for a registration kind; an empty caption: the
// row is hidden. Past the list: the captions of "自动注册".
struct AliCredentialCaptions {
    std::string_view accessId;
    std::string_view accessSecret;
};
AliCredentialCaptions AliCredentialCaptionsFor(Byte regType);

// The channel kind's record and its path inside NETPAR ("Mqtt"), for visiting a channel's kind.
// f(record, fields, path) is called once per run of members in document order: for OneNET once for
// the protocol and once more for the record of the protocol it holds after that call (not at all
// when it holds none). An entry of any kind but socket starts with the kind's name before the first
// run. Channel may be const.
template <class Channel, class F>
void ForEachRun(Channel& ch, ChannelKind kind, F&& f)
{
    switch (kind) {
        case ChannelKind::Socket:
            f(ch.Socket, FieldsOf<SOCKET>(), std::string_view("Socket"));
            break;
        case ChannelKind::Mqtt:
            f(ch.Mqtt, FieldsOf<MQTT>(), std::string_view("Mqtt"));
            break;
        case ChannelKind::Http:
            f(ch.Http, FieldsOf<HTTP>(), std::string_view("Http"));
            break;
        case ChannelKind::Ali:
            f(ch.Ali, FieldsOf<ALI>(), std::string_view("Ali"));
            break;
        case ChannelKind::OneNet:
            f(ch.OneNet, FieldsOf<OneNET>(), std::string_view("OneNet"));
            switch (ch.OneNet.Prot) {
                case ToByte(OneNetProt::Dtu):
                    f(ch.OneNet.Dtu, FieldsOf<OneNET::DTU>(), std::string_view("OneNet.Dtu"));
                    break;
                case ToByte(OneNetProt::Mqtt):
                    f(ch.OneNet.Mqtt, FieldsOf<OneNET::MQTT>(), std::string_view("OneNet.Mqtt"));
                    break;
                case ToByte(OneNetProt::Modbus):
                    f(ch.OneNet.Modbus, FieldsOf<OneNET::MODBUS>(), std::string_view("OneNet.Modbus"));
                    break;
                default:
                    break;
            }
            break;
    }
}

// An entry of this kind starts with the kind's name (every kind but socket, whose entry starts
// with its protocol).
constexpr bool StartsWithKindName(ChannelKind kind) { return kind != ChannelKind::Socket; }

// The value as the document carries it, without quotes ("ssl", "2" for a port 1 byte of 1).
template <class R>
std::string CarriedValue(const Field<R>& f, const R& r)
{
    if (f.text)
        return r.*f.text;
    const Byte b = r.*f.byte;
    switch (f.carry) {
        case Carry::PlusOne:
            return std::to_string(unsigned(b) + 1);
        case Carry::Name:
        case Carry::BareName:
            return b < f.names.size() ? f.names[b] : "";
        case Carry::Flag:
            return b ? "1" : "0";
        case Carry::Ssl:
            return b ? "ssl" : "";
        case Carry::QuotedNumber:
            return b ? std::to_string(b) : "";
        case Carry::StopBits:
            return b ? "2" : "0";
        default:
            return std::to_string(b);
    }
}

/*
 * Describes the configuration records as constexpr tables of rows, each tying a struct member to
 * its id name, the form it is carried in and its label. Small helpers build a row and add
 * properties to it, and FieldsOf hands out the table of a record type as a span. A row may hold
 * function pointers that look at the whole record to decide whether the field is carried and how
 * it is labelled. The caption functions at the end turn a page, a tab index and a label into the
 * path shown to the user.
 */
#include "document/field_table.h"

#include "document/translatable.h"

namespace {

using enum Carry;

// Table rows. KX9_AT(R, m) names a member twice: its name for the field's id, and where it lives.
#define KX9_AT(R, m) #m, &R::m

// A field at a text or byte member of R.
template <class R, class M>
constexpr Field<R> At(std::string_view name, M R::*m, Carry carry, std::string_view label, NameTable names = {})
{
    // The type of the member decides, at compile time, whether the text or the byte pointer is
    // set; the other keeps its default. if constexpr is needed because the branch not taken would
    // not compile: a pointer to a Text member does not convert to one to a Byte member.
    Field<R> f;
    f.name = name;
    if constexpr (std::is_same_v<M, Text>)
        f.text = m;
    else
        f.byte = m;
    f.carry = carry;
    f.label = label;
    f.names = names;
    return f;
}

// One more property of a row.
template <class R, class V>
constexpr Field<R> With(Field<R> f, V Field<R>::*property, V value)
{
    // Works on a copy and returns it, so the helpers nest: Secret(At(...)) builds the row first
    // and then marks it. V is deduced from both arguments, so value must have exactly the type of
    // the property; a string literal for a string_view property would not compile.
    f.*property = value;
    return f;
}

// A credential: its value is never shown.
template <class R>
constexpr Field<R> Secret(Field<R> f)
{
    return With(f, &Field<R>::credential, true);
}

// A text the device cannot do without where the record is used.
template <class R>
constexpr Field<R> Required(Field<R> f)
{
    return With(f, &Field<R>::required, true);
}

// Carried only when the record's other fields say so.
template <class R>
constexpr Field<R> When(Field<R> f, bool (*carried)(const R&))
{
    // The plus sign in front of the lambdas passed here turns them into plain function pointers.
    // Without it template deduction would fail on the lambda and the call would not compile.
    return With(f, &Field<R>::carried, carried);
}

// Labelled as the record's other fields say.
template <class R>
constexpr Field<R> Captioned(Field<R> f, std::string_view (*labelOf)(const R&))
{
    return With(f, &Field<R>::labelOf, labelOf);
}

// A check box or radio button: the label in front of it (may be empty) and its own caption.
template <class R>
constexpr Field<R> Checkable(std::string_view name, Byte R::*m, std::string_view label, std::string_view caption)
{
    // The two texts are kept apart because several boxes can share the one in front: the three
    // filter rows of the HTTP table have the same label and differ in the caption.
    return With(At(name, m, Flag, label), &Field<R>::caption, caption);
}

// ---- Basic page ----------------------------------------------------------------------------------

constexpr Field<BASICPAR> kBasic[] = {
    At(KX9_AT(BASICPAR, Mode), Decimal, QT_TRANSLATE_NOOP("Fields", "模式：")),
    At(KX9_AT(BASICPAR, Imei), Decimal, QT_TRANSLATE_NOOP("Fields", "添加设备识别码IMEI：")),
    At(KX9_AT(BASICPAR, convert), Decimal, QT_TRANSLATE_NOOP("Fields", "报文转换（bin-hex）：")),
    Checkable(KX9_AT(BASICPAR, RegEnable), QT_TRANSLATE_NOOP("Fields", "注册包："),
              QT_TRANSLATE_NOOP("Fields", "允许")),
    // Carried as "reg" only while the registration packet is allowed; else "reg" is the number 0.
    When(
        At(KX9_AT(BASICPAR, Reg), Quoted, QT_TRANSLATE_NOOP("Fields", "注册包：")),
        +[](const BASICPAR& b) { return b.RegEnable != 0; }),
    At(KX9_AT(BASICPAR, Ver), Quoted, QT_TRANSLATE_NOOP("Fields", "参数版本号：")),
    At(KX9_AT(BASICPAR, Maxflow), Quoted, QT_TRANSLATE_NOOP("Fields", "每分钟最大串口流量（Byte）：")),
    At(KX9_AT(BASICPAR, ComTimeout), Bare, QT_TRANSLATE_NOOP("Fields", "串口分帧超时：")),
    At(KX9_AT(BASICPAR, NetTimeout), Bare, QT_TRANSLATE_NOOP("Fields", "网络分帧超时：")),
    At(KX9_AT(BASICPAR, Log), Decimal, QT_TRANSLATE_NOOP("Fields", "日志输出：")),
};

// ---- Device serial-port page --------------------------------------------------------------------

constexpr Field<COMPAR> kPort[] = {
    Checkable(KX9_AT(COMPAR, Enable), "", QT_TRANSLATE_NOOP("Fields", "启用")),
    Required(At(KX9_AT(COMPAR, Port), Quoted, QT_TRANSLATE_NOOP("Fields", "波特率："))),
    Required(At(KX9_AT(COMPAR, Data), Bare, QT_TRANSLATE_NOOP("Fields", "数据位："))),
    At(KX9_AT(COMPAR, Check), Decimal, QT_TRANSLATE_NOOP("Fields", "校验位：")),
    At(KX9_AT(COMPAR, Stop), StopBits, QT_TRANSLATE_NOOP("Fields", "停止位：")),
    At(KX9_AT(COMPAR, Com485D), Quoted, QT_TRANSLATE_NOOP("Fields", "485DIR：")),
};

// ---- Network channel page ------------------------------------------------------------------------

constexpr Field<NETPAR> kChannel[] = {
    Checkable(KX9_AT(NETPAR, Enable), "", QT_TRANSLATE_NOOP("Fields", "启用")),
    At(KX9_AT(NETPAR, Type), Name, QT_TRANSLATE_NOOP("Fields", "通道类型："), ChannelKindNames),
};

// The SSL row depends on another field of the same record: with Prot "tcp" it is carried, with
// "udp" it is left out.
constexpr Field<SOCKET> kSocket[] = {
    At(KX9_AT(SOCKET, Prot), Quoted, QT_TRANSLATE_NOOP("Fields", "TCP协议：")),
    At(KX9_AT(SOCKET, Hart), Quoted, QT_TRANSLATE_NOOP("Fields", "心跳包：")),
    At(KX9_AT(SOCKET, HartStep), Quoted, QT_TRANSLATE_NOOP("Fields", "心跳间隔：")),
    At(KX9_AT(SOCKET, Addr), Quoted, QT_TRANSLATE_NOOP("Fields", "Socket域名：")),
    At(KX9_AT(SOCKET, Port), Quoted, QT_TRANSLATE_NOOP("Fields", "Socke端口号：")),
    At(KX9_AT(SOCKET, Com), PlusOne, QT_TRANSLATE_NOOP("Fields", "TCP通道串口：")),
    At(KX9_AT(SOCKET, UpInterval), Quoted, QT_TRANSLATE_NOOP("Fields", "被动上报间隔：")),
    At(KX9_AT(SOCKET, DownInterval), Quoted, QT_TRANSLATE_NOOP("Fields", "被动采集间隔：")),
    At(KX9_AT(SOCKET, TaskInterval), Quoted, QT_TRANSLATE_NOOP("Fields", "自动任务间隔：")),
    // Only a "tcp" socket carries its SSL choice.
    When(
        At(KX9_AT(SOCKET, SSL), Ssl, QT_TRANSLATE_NOOP("Fields", "SSL：")),
        +[](const SOCKET& s) { return s.Prot == "tcp"; }),
};

// Psw is the one row marked as a credential here. A new member that holds a secret must be wrapped
// in Secret too, since the flag is set per row and nothing derives it from the name.
constexpr Field<MQTT> kMqtt[] = {
    At(KX9_AT(MQTT, HartStep), Quoted, QT_TRANSLATE_NOOP("Fields", "心跳间隔：")),
    At(KX9_AT(MQTT, TaskStep), Quoted, QT_TRANSLATE_NOOP("Fields", "自动任务间隔：")),
    At(KX9_AT(MQTT, Addr), Quoted, QT_TRANSLATE_NOOP("Fields", "MQTT域名：")),
    At(KX9_AT(MQTT, Port), Quoted, QT_TRANSLATE_NOOP("Fields", "MQTT端口号：")),
    At(KX9_AT(MQTT, User), Quoted, QT_TRANSLATE_NOOP("Fields", "MQTT账号：")),
    Secret(At(KX9_AT(MQTT, Psw), Quoted, QT_TRANSLATE_NOOP("Fields", "MQTT密码："))),
    At(KX9_AT(MQTT, Type), Decimal, QT_TRANSLATE_NOOP("Fields", "会话类型：")),
    At(KX9_AT(MQTT, GetTheme), Quoted, QT_TRANSLATE_NOOP("Fields", "订阅消息主题：")),
    At(KX9_AT(MQTT, SendTheme), Quoted, QT_TRANSLATE_NOOP("Fields", "发布消息主题：")),
    At(KX9_AT(MQTT, QOS), Decimal, QT_TRANSLATE_NOOP("Fields", "QOS级别：")),
    At(KX9_AT(MQTT, Publish), Decimal, QT_TRANSLATE_NOOP("Fields", "publish参数retain：")),
    At(KX9_AT(MQTT, Com), PlusOne, QT_TRANSLATE_NOOP("Fields", "串口ID：")),
    At(KX9_AT(MQTT, UserID), Quoted, QT_TRANSLATE_NOOP("Fields", "客户ID（空则为IMEI）：")),
    At(KX9_AT(MQTT, AddIMEI), QuotedNumber, QT_TRANSLATE_NOOP("Fields", "主题添加IMEI：")),
    At(KX9_AT(MQTT, Trans), Quoted, QT_TRANSLATE_NOOP("Fields", "Transport：")),
    At(KX9_AT(MQTT, Will), Quoted, QT_TRANSLATE_NOOP("Fields", "MQT遗嘱：")),
};

constexpr Field<HTTP> kHttp[] = {
    At(KX9_AT(HTTP, Com), PlusOne, QT_TRANSLATE_NOOP("Fields", "HTTP绑定串口：")),
    At(KX9_AT(HTTP, Method), Quoted, QT_TRANSLATE_NOOP("Fields", "Method：")),
    At(KX9_AT(HTTP, Url), Quoted, QT_TRANSLATE_NOOP("Fields", "URL：")),
    At(KX9_AT(HTTP, Timeout), Quoted, QT_TRANSLATE_NOOP("Fields", "超时：")),
    At(KX9_AT(HTTP, RqType), Decimal, QT_TRANSLATE_NOOP("Fields", "请求类型：")),
    At(KX9_AT(HTTP, Type), PlusOne, QT_TRANSLATE_NOOP("Fields", "Type：")),
    Secret(At(KX9_AT(HTTP, Basic), Quoted, QT_TRANSLATE_NOOP("Fields", "Basic："))),
    At(KX9_AT(HTTP, Head), Quoted, QT_TRANSLATE_NOOP("Fields", "Head：")),
    Checkable(KX9_AT(HTTP, FilterCode), QT_TRANSLATE_NOOP("Fields", "返回数据过滤："), "code"),
    Checkable(KX9_AT(HTTP, FilterHead), QT_TRANSLATE_NOOP("Fields", "返回数据过滤："), "head"),
    Checkable(KX9_AT(HTTP, FilterBody), QT_TRANSLATE_NOOP("Fields", "返回数据过滤："), "body"),
};

// Indexed by RegType, so the order must follow the values of AliRegType. The same two members mean
// different things by kind: for index 2, AccessID is shown as DeviceSecret and AccessSecr as
// DeviceName. The empty text at index 1 goes with the AccessID row that the table below does not
// carry for that kind.
constexpr AliCredentialCaptions kAliCaptions[] = {
    {QT_TRANSLATE_NOOP("Fields", "AccessKey ID："), QT_TRANSLATE_NOOP("Fields", "AccessKey Secret：")},  // 自动注册
    {"", QT_TRANSLATE_NOOP("Fields", "ProductSecret：")},  // 一型一密: no AccessKey ID row
    {QT_TRANSLATE_NOOP("Fields", "DeviceSecret："), QT_TRANSLATE_NOOP("Fields", "DeviceName：")},  // 一机一密
};

// The fixed labels come from entry 0, the one AliCredentialCaptionsFor also falls back to. Secret,
// When and Captioned each set a property of their own, so the order in which they are nested makes
// no difference. AccessID and AccessSecr stay marked as credentials whichever caption they get.
constexpr Field<ALI> kAli[] = {
    At(KX9_AT(ALI, RegType), Name, QT_TRANSLATE_NOOP("Fields", "注册类型："), AliRegTypeNames),
    At(KX9_AT(ALI, Active), Quoted, QT_TRANSLATE_NOOP("Fields", "链接保活：")),
    At(KX9_AT(ALI, TaskStep), Quoted, QT_TRANSLATE_NOOP("Fields", "自动任务间隔：")),
    At(KX9_AT(ALI, AddrCODE), Quoted, QT_TRANSLATE_NOOP("Fields", "地域代码：")),
    At(KX9_AT(ALI, ProductKey), Quoted, QT_TRANSLATE_NOOP("Fields", "ProductKey：")),
    // Both credential rows are captioned by the registration kind; "一型一密" has no AccessKey ID.
    Captioned(
        When(
            Secret(At(KX9_AT(ALI, AccessID), Quoted, kAliCaptions[0].accessId)),
            +[](const ALI& a) { return a.RegType != ToByte(AliRegType::PerProduct); }),
        +[](const ALI& a) { return AliCredentialCaptionsFor(a.RegType).accessId; }),
    Captioned(
        Secret(At(KX9_AT(ALI, AccessSecr), Quoted, kAliCaptions[0].accessSecret)),
        +[](const ALI& a) { return AliCredentialCaptionsFor(a.RegType).accessSecret; }),
    At(KX9_AT(ALI, Ver), Name, QT_TRANSLATE_NOOP("Fields", "版本类型："), AliVerNames),
    At(KX9_AT(ALI, KeepFlag), Decimal, QT_TRANSLATE_NOOP("Fields", "MQTT保存会话标志：")),
    At(KX9_AT(ALI, QOS), Decimal, QT_TRANSLATE_NOOP("Fields", "MQTT的QOS级别：")),
    At(KX9_AT(ALI, Com), PlusOne, QT_TRANSLATE_NOOP("Fields", "串口ID：")),
    At(KX9_AT(ALI, GetThem), Quoted, QT_TRANSLATE_NOOP("Fields", "订阅主题：")),
    At(KX9_AT(ALI, SendThem), Quoted, QT_TRANSLATE_NOOP("Fields", "发布主题：")),
};

constexpr Field<OneNET> kOneNet[] = {
    At(KX9_AT(OneNET, Prot), Name, QT_TRANSLATE_NOOP("Fields", "协议："), OneNetProtNames),
};

constexpr Field<OneNET::DTU> kOneNetDtu[] = {
    At(KX9_AT(OneNET::DTU, Hart), Quoted, QT_TRANSLATE_NOOP("Fields", "心跳包：")),
    At(KX9_AT(OneNET::DTU, EAlive), Quoted, QT_TRANSLATE_NOOP("Fields", "链接保活时间：")),
    At(KX9_AT(OneNET::DTU, Addr), Quoted, QT_TRANSLATE_NOOP("Fields", "域名：")),
    At(KX9_AT(OneNET::DTU, Port), Quoted, QT_TRANSLATE_NOOP("Fields", "端口号：")),
    At(KX9_AT(OneNET::DTU, SN), Quoted, QT_TRANSLATE_NOOP("Fields", "注册码：")),
    At(KX9_AT(OneNET::DTU, ID), Quoted, QT_TRANSLATE_NOOP("Fields", "产品ID：")),
    At(KX9_AT(OneNET::DTU, Scrip), Quoted, QT_TRANSLATE_NOOP("Fields", "解析脚本：")),
    At(KX9_AT(OneNET::DTU, Com), PlusOne, QT_TRANSLATE_NOOP("Fields", "串口通道：")),
};

// OneNET::MQTT is a type apart from the MQTT record above, with some members named differently
// (Alive, Taskstep), so the two tables cannot share rows. Dataform has a name table like the Name
// rows but is carried as BareName.
constexpr Field<OneNET::MQTT> kOneNetMqtt[] = {
    At(KX9_AT(OneNET::MQTT, Alive), Quoted, QT_TRANSLATE_NOOP("Fields", "链接保活时间：")),
    At(KX9_AT(OneNET::MQTT, Taskstep), Quoted, QT_TRANSLATE_NOOP("Fields", "自动任务间隔：")),
    At(KX9_AT(OneNET::MQTT, Addr), Quoted, QT_TRANSLATE_NOOP("Fields", "域名：")),
    At(KX9_AT(OneNET::MQTT, Port), Quoted, QT_TRANSLATE_NOOP("Fields", "端口号：")),
    At(KX9_AT(OneNET::MQTT, SN), Quoted, QT_TRANSLATE_NOOP("Fields", "注册码：")),
    At(KX9_AT(OneNET::MQTT, ID), Quoted, QT_TRANSLATE_NOOP("Fields", "产品ID：")),
    At(KX9_AT(OneNET::MQTT, Dataform), BareName, QT_TRANSLATE_NOOP("Fields", "数据格式："), OneNetDataformNames),
    At(KX9_AT(OneNET::MQTT, Flag), Decimal, QT_TRANSLATE_NOOP("Fields", "保持会话标志位：")),
    At(KX9_AT(OneNET::MQTT, Qos), Decimal, QT_TRANSLATE_NOOP("Fields", "QOS级别：")),
    At(KX9_AT(OneNET::MQTT, Publish), Decimal, QT_TRANSLATE_NOOP("Fields", "Publish参数：")),
    At(KX9_AT(OneNET::MQTT, Com), PlusOne, QT_TRANSLATE_NOOP("Fields", "串口通道：")),
};

constexpr Field<OneNET::MODBUS> kOneNetModbus[] = {
    At(KX9_AT(OneNET::MODBUS, Alive), Quoted, QT_TRANSLATE_NOOP("Fields", "链接保活时间：")),
    Secret(At(KX9_AT(OneNET::MODBUS, APIKey), Quoted, QT_TRANSLATE_NOOP("Fields", "Master-APIkey："))),
    At(KX9_AT(OneNET::MODBUS, ID), Quoted, QT_TRANSLATE_NOOP("Fields", "产品ID：")),
    At(KX9_AT(OneNET::MODBUS, Com), PlusOne, QT_TRANSLATE_NOOP("Fields", "串口通道：")),
};

// ---- Data-flow and automatic-task pages ----------------------------------------------------------

constexpr Field<DATAFLOW> kFlow[] = {
    Checkable(KX9_AT(DATAFLOW, Enable), "", QT_TRANSLATE_NOOP("Fields", "启用")),
    At(KX9_AT(DATAFLOW, Up), Quoted, QT_TRANSLATE_NOOP("Fields", "发送数据流模板：")),
    At(KX9_AT(DATAFLOW, Down), Quoted, QT_TRANSLATE_NOOP("Fields", "接收数据流模板：")),
};

// The commands of a task have no rows in this table; their captions come from TaskCommandLabel.
constexpr Field<AUTOTASK> kTask[] = {
    Checkable(KX9_AT(AUTOTASK, Enable), "", QT_TRANSLATE_NOOP("Fields", "启用")),
    At(KX9_AT(AUTOTASK, Delay), Quoted, QT_TRANSLATE_NOOP("Fields", "采集等待：")),
};

#undef KX9_AT

}  // namespace

// The tables have internal linkage, so other files reach them through these specializations. The
// span points at an array with static storage and stays valid for the whole run. A new record type
// needs both a table and a specialization here.
template <>
std::span<const Field<BASICPAR>> FieldsOf<BASICPAR>()
{
    return kBasic;
}
template <>
std::span<const Field<COMPAR>> FieldsOf<COMPAR>()
{
    return kPort;
}
template <>
std::span<const Field<NETPAR>> FieldsOf<NETPAR>()
{
    return kChannel;
}
template <>
std::span<const Field<SOCKET>> FieldsOf<SOCKET>()
{
    return kSocket;
}
template <>
std::span<const Field<MQTT>> FieldsOf<MQTT>()
{
    return kMqtt;
}
template <>
std::span<const Field<HTTP>> FieldsOf<HTTP>()
{
    return kHttp;
}
template <>
std::span<const Field<ALI>> FieldsOf<ALI>()
{
    return kAli;
}
template <>
std::span<const Field<OneNET>> FieldsOf<OneNET>()
{
    return kOneNet;
}
template <>
std::span<const Field<OneNET::DTU>> FieldsOf<OneNET::DTU>()
{
    return kOneNetDtu;
}
template <>
std::span<const Field<OneNET::MQTT>> FieldsOf<OneNET::MQTT>()
{
    return kOneNetMqtt;
}
template <>
std::span<const Field<OneNET::MODBUS>> FieldsOf<OneNET::MODBUS>()
{
    return kOneNetModbus;
}
template <>
std::span<const Field<DATAFLOW>> FieldsOf<DATAFLOW>()
{
    return kFlow;
}
template <>
std::span<const Field<AUTOTASK>> FieldsOf<AUTOTASK>()
{
    return kTask;
}

// Gives the untranslated source text: QT_TRANSLATE_NOOP marks it for the translation tools and
// leaves the string as it is. A caller that shows it in the chosen language passes it to
// Translated, as UnreadEntryNote does.
std::string_view PageCaption(Page page)
{
    switch (page) {
        case Page::Basic:
            return QT_TRANSLATE_NOOP("Fields", "基本参数");
        case Page::Ports:
            return QT_TRANSLATE_NOOP("Fields", "串口参数");
        case Page::Channels:
            return QT_TRANSLATE_NOOP("Fields", "网络通道参数");
        case Page::Flows:
            return QT_TRANSLATE_NOOP("Fields", "数据流");
        case Page::Tasks:
            return QT_TRANSLATE_NOOP("Fields", "自动采集任务");
    }
    return {};
}

// %1 stays in the text so that the pattern can be translated first and numbered afterwards. Port
// and task pages are numbered by serial port, channel and flow pages by channel; the basic page
// has no tabs and gives an empty text.
std::string_view TabCaptionPattern(Page page)
{
    switch (page) {
        case Page::Ports:
        case Page::Tasks:
            return QT_TRANSLATE_NOOP("Fields", "串口%1");
        case Page::Channels:
        case Page::Flows:
            return QT_TRANSLATE_NOOP("Fields", "通道%1");
        case Page::Basic:
            break;
    }
    return {};
}

std::string TabCaption(Page page, int index)
{
    // Indexes count from 0 and captions from 1: index 1 on the channel page gives "通道2". For the
    // basic page the pattern is empty, no %1 is found and the index is ignored.
    std::string caption(TabCaptionPattern(page));
    if (const auto at = caption.find("%1"); at != std::string::npos)
        caption.replace(at, 2, std::to_string(index + 1));
    return caption;
}

std::string LocationText(std::string_view page, std::string_view tab, std::string_view label)
{
    // Empty parts are left out with their separator, so the basic page with the label "模式：" gives
    // "基本参数 / 模式：", without a gap for the missing tab.
    std::string text(page);
    if (!tab.empty())
        (text += " / ") += tab;
    if (!label.empty())
        (text += " / ") += label;
    return text;
}

std::string LocationText(Page page, int index, std::string_view label)
{
    return LocationText(PageCaption(page), TabCaption(page, index), label);
}

std::string UnreadEntryNote(int channel, std::string_view kind)
{
    // Counts bytes of the input, not shown characters: an escape takes four characters, so 32
    // bytes can grow to 128. It bounds the note however long the text in the document is.
    constexpr std::size_t kMostShown = 32;
    std::string shown;
    for (const char c : kind.substr(0, kMostShown)) {
        // Goes through unsigned char because plain char may be signed: byte 0xB2 would then be
        // negative and index outside kHex. It comes out as "\xb2", so GBK bytes do not enter the
        // UTF-8 note raw. A backslash is printable and stays as it is.
        const auto byte = static_cast<unsigned char>(c);
        if (byte >= 0x20 && byte < 0x7F) {
            shown += c;
        } else {
            static constexpr char kHex[] = "0123456789abcdef";
            shown += {'\\', 'x', kHex[byte >> 4], kHex[byte & 15]};
        }
    }
    if (kind.size() > kMostShown)
        shown += "…";
    // Each text is translated while its placeholders are still there and filled afterwards, since
    // a filled text would no longer match its translation key. channel counts from 0, so 0 is
    // shown as 1.
    return Filled(
        Translated(kMessageContext, QT_TRANSLATE_NOOP("Messages", "%1：类型“%2”无法识别，此通道的参数未读取")),
        {LocationText(
             Translated(kFieldTextContext, PageCaption(Page::Channels)),
             Filled(Translated(kFieldTextContext, TabCaptionPattern(Page::Channels)), {std::to_string(channel + 1)}),
             {}),
         shown});
}

std::string TaskCommandLabel(int i) { return "CMD" + std::to_string(i + 1); }

AliCredentialCaptions AliCredentialCaptionsFor(Byte regType)
{
    // The kind is a plain byte that may exceed the table, so a value past the last entry, such as
    // 3, takes the captions of entry 0 and no read goes out of range.
    return regType < std::size(kAliCaptions) ? kAliCaptions[regType] : kAliCaptions[0];
}

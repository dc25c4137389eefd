// One table of the carried fields, used by the configuration check, kx9ctl diff and write --verify.
#include "document/fields.h"

#include "document/document.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>

namespace {

std::string Indexed(const char* name, int index)
{
    return std::string(name) + "[" + std::to_string(index) + "]";
}

// Appends the fields of one page tab.
class FieldList {
public:
    FieldList(std::vector<CarriedField>& out, std::string page, std::string tab, std::string idPrefix)
        : out_(out), page_(std::move(page)), tab_(std::move(tab)), prefix_(std::move(idPrefix))
    {
    }

    void Value(std::string_view id, std::string label, FieldForm form, std::string value)
    {
        CarriedField f;
        f.id = prefix_ + "." + std::string(id);
        f.location = {page_, tab_, std::move(label)};
        f.form = form;
        f.value = std::move(value);
        out_.push_back(std::move(f));
    }
    void Flag(std::string_view id, std::string label, bool on) { Value(id, std::move(label), FieldForm::Flag, on ? "1" : "0"); }
    void Number(std::string_view id, std::string label, unsigned n)
    {
        Value(id, std::move(label), FieldForm::Number, std::to_string(n));
    }
    void PlusOne(std::string_view id, std::string label, Byte b) { Number(id, std::move(label), unsigned(b) + 1); }
    template <class Table>
    void TableText(std::string_view id, std::string label, const Table& table, Byte index)
    {
        Value(id, std::move(label), FieldForm::Table, index < table.size() ? table[index] : "");
    }
    void Quoted(std::string_view id, std::string label, const Text& text, bool credential = false)
    {
        AddText(id, std::move(label), FieldForm::QuotedText, text, credential);
    }
    void Bare(std::string_view id, std::string label, const Text& text)
    {
        AddText(id, std::move(label), FieldForm::BareText, text, false);
    }

private:
    void AddText(std::string_view id, std::string label, FieldForm form, const Text& text, bool credential)
    {
        Value(id, std::move(label), form, text);
        out_.back().text = &text;
        out_.back().credential = credential;
    }

    std::vector<CarriedField>& out_;
    std::string page_, tab_, prefix_;
};

void AddBasic(std::vector<CarriedField>& out, const BASICPAR& b)
{
    FieldList f(out, "基本参数", "", "BasicPar");
    f.Number("Mode", "模式：", b.Mode);
    f.Number("Imei", "添加设备识别码IMEI：", b.Imei);
    f.Number("convert", "报文转换（bin-hex）：", b.convert);
    f.Flag("RegEnable", "注册包：允许", b.RegEnable);
    if (b.RegEnable)
        f.Quoted("Reg", "注册包：", b.Reg);
    f.Quoted("Ver", "参数版本号：", b.Ver);
    f.Quoted("Maxflow", "每分钟最大串口流量（Byte）：", b.Maxflow);
    f.Bare("ComTimeout", "串口分帧超时：", b.ComTimeout);
    f.Bare("NetTimeout", "网络分帧超时：", b.NetTimeout);
    f.Number("Log", "日志输出：", b.Log);
}

void AddPort(std::vector<CarriedField>& out, const COMPAR& p, int k)
{
    FieldList f(out, "串口参数", "串口" + std::to_string(k + 1), Indexed("ComPar", k));
    f.Flag("Enable", "启用", p.Enable);
    if (!p.Enable)
        return;
    f.Quoted("Port", "波特率：", p.Port);
    f.Bare("Data", "数据位：", p.Data);
    f.Number("Check", "校验位：", p.Check);
    f.Number("Stop", "停止位：", p.Stop ? 2 : 0);
    f.Quoted("Com485D", "485DIR：", p.Com485D);
}

void AddSocket(FieldList& f, const SOCKET& s)
{
    f.Quoted("Socket.Prot", "TCP协议：", s.Prot);
    f.Quoted("Socket.Hart", "心跳包：", s.Hart);
    f.Quoted("Socket.HartStep", "心跳间隔：", s.HartStep);
    f.Quoted("Socket.Addr", "Socket域名：", s.Addr);
    f.Quoted("Socket.Port", "Socke端口号：", s.Port);
    f.PlusOne("Socket.Com", "TCP通道串口：", s.Com);
    f.Quoted("Socket.UpInterval", "被动上报间隔：", s.UpInterval);
    f.Quoted("Socket.DownInterval", "被动采集间隔：", s.DownInterval);
    f.Quoted("Socket.TaskInterval", "自动任务间隔：", s.TaskInterval);
    if (s.Prot == "tcp")
        f.Value("Socket.SSL", "SSL：", FieldForm::Flag, s.SSL ? "ssl" : "");
}

void AddMqtt(FieldList& f, const MQTT& q)
{
    f.Quoted("Mqtt.HartStep", "心跳间隔：", q.HartStep);
    f.Quoted("Mqtt.TaskStep", "自动任务间隔：", q.TaskStep);
    f.Quoted("Mqtt.Addr", "MQTT域名：", q.Addr);
    f.Quoted("Mqtt.Port", "MQTT端口号：", q.Port);
    f.Quoted("Mqtt.User", "MQTT账号：", q.User);
    f.Quoted("Mqtt.Psw", "MQTT密码：", q.Psw, true);
    f.Number("Mqtt.Type", "会话类型：", q.Type);
    f.Quoted("Mqtt.GetTheme", "订阅消息主题：", q.GetTheme);
    f.Quoted("Mqtt.SendTheme", "发布消息主题：", q.SendTheme);
    f.Number("Mqtt.QOS", "QOS级别：", q.QOS);
    f.Number("Mqtt.Publish", "publish参数retain：", q.Publish);
    f.PlusOne("Mqtt.Com", "串口ID：", q.Com);
    f.Quoted("Mqtt.UserID", "客户ID（空则为IMEI）：", q.UserID);
    f.Value("Mqtt.AddIMEI", "主题添加IMEI：", FieldForm::Number, q.AddIMEI ? std::to_string(q.AddIMEI) : "");
    f.Quoted("Mqtt.Trans", "Transport：", q.Trans);
    f.Quoted("Mqtt.Will", "MQT遗嘱：", q.Will);
}

void AddHttp(FieldList& f, const HTTP& h)
{
    f.PlusOne("Http.Com", "HTTP绑定串口：", h.Com);
    f.Quoted("Http.Method", "Method：", h.Method);
    f.Quoted("Http.Url", "URL：", h.Url);
    f.Quoted("Http.Timeout", "超时：", h.Timeout);
    f.Number("Http.RqType", "请求类型：", h.RqType);
    f.PlusOne("Http.Type", "Type：", h.Type);
    f.Quoted("Http.Basic", "Basic：", h.Basic, true);
    f.Quoted("Http.Head", "Head：", h.Head);
    f.Flag("Http.FilterCode", "返回数据过滤：code", h.FilterCode);
    f.Flag("Http.FilterHead", "返回数据过滤：head", h.FilterHead);
    f.Flag("Http.FilterBody", "返回数据过滤：body", h.FilterBody);
}

void AddAli(FieldList& f, const ALI& a)
{
    // The two credential rows are captioned by the registration kind.
    const char* idLabel = a.RegType == 2 ? "DeviceSecret：" : "AccessKey ID：";
    const char* secretLabel = a.RegType == 1   ? "ProductSecret："
                              : a.RegType == 2 ? "DeviceName："
                                               : "AccessKey Secret：";
    f.TableText("Ali.RegType", "注册类型：", AliRegTypeNames, a.RegType);
    f.Quoted("Ali.Active", "链接保活：", a.Active);
    f.Quoted("Ali.TaskStep", "自动任务间隔：", a.TaskStep);
    f.Quoted("Ali.AddrCODE", "地域代码：", a.AddrCODE);
    f.Quoted("Ali.ProductKey", "ProductKey：", a.ProductKey);
    if (a.RegType != 1)
        f.Quoted("Ali.AccessID", idLabel, a.AccessID, true);
    f.Quoted("Ali.AccessSecr", secretLabel, a.AccessSecr, true);
    f.TableText("Ali.Ver", "版本类型：", AliVerNames, a.Ver);
    f.Number("Ali.KeepFlag", "MQTT保存会话标志：", a.KeepFlag);
    f.Number("Ali.QOS", "MQTT的QOS级别：", a.QOS);
    f.PlusOne("Ali.Com", "串口ID：", a.Com);
    f.Quoted("Ali.GetThem", "订阅主题：", a.GetThem);
    f.Quoted("Ali.SendThem", "发布主题：", a.SendThem);
}

void AddOneNet(FieldList& f, const OneNET& o)
{
    f.TableText("OneNet.Prot", "协议：", OneNetProtNames, o.Prot);
    switch (o.Prot) {
    case 0: {
        const auto& d = o.Dtu;
        f.Quoted("OneNet.Dtu.Hart", "心跳包：", d.Hart);
        f.Quoted("OneNet.Dtu.EAlive", "链接保活时间：", d.EAlive);
        f.Quoted("OneNet.Dtu.Addr", "域名：", d.Addr);
        f.Quoted("OneNet.Dtu.Port", "端口号：", d.Port);
        f.Quoted("OneNet.Dtu.SN", "注册码：", d.SN);
        f.Quoted("OneNet.Dtu.ID", "产品ID：", d.ID);
        f.Quoted("OneNet.Dtu.Scrip", "解析脚本：", d.Scrip);
        f.PlusOne("OneNet.Dtu.Com", "串口通道：", d.Com);
        break;
    }
    case 1: {
        const auto& q = o.Mqtt;
        f.Quoted("OneNet.Mqtt.Alive", "链接保活时间：", q.Alive);
        f.Quoted("OneNet.Mqtt.Taskstep", "自动任务间隔：", q.Taskstep);
        f.Quoted("OneNet.Mqtt.Addr", "域名：", q.Addr);
        f.Quoted("OneNet.Mqtt.Port", "端口号：", q.Port);
        f.Quoted("OneNet.Mqtt.SN", "注册码：", q.SN);
        f.Quoted("OneNet.Mqtt.ID", "产品ID：", q.ID);
        f.TableText("OneNet.Mqtt.Dataform", "数据格式：", OneNetDataformNames, q.Dataform);
        f.Number("OneNet.Mqtt.Flag", "保持会话标志位：", q.Flag);
        f.Number("OneNet.Mqtt.Qos", "QOS级别：", q.Qos);
        f.Number("OneNet.Mqtt.Publish", "Publish参数：", q.Publish);
        f.PlusOne("OneNet.Mqtt.Com", "串口通道：", q.Com);
        break;
    }
    case 2: {
        const auto& b = o.Modbus;
        f.Quoted("OneNet.Modbus.Alive", "链接保活时间：", b.Alive);
        f.Quoted("OneNet.Modbus.APIKey", "Master-APIkey：", b.APIKey, true);
        f.Quoted("OneNet.Modbus.ID", "产品ID：", b.ID);
        f.PlusOne("OneNet.Modbus.Com", "串口通道：", b.Com);
        break;
    }
    default:
        break;
    }
}

void AddChannel(std::vector<CarriedField>& out, const NETPAR& ch, int n)
{
    FieldList f(out, "网络通道参数", "通道" + std::to_string(n + 1), Indexed("NetPar", n));
    // A channel with no kind is written as an empty entry, like a disabled one; its kind is listed
    // all the same so that the check can name it.
    f.Flag("Enable", "启用", ch.Enable && ch.Type < ChannelKindNames.size());
    if (!ch.Enable)
        return;
    f.TableText("Type", "通道类型：", ChannelKindNames, ch.Type);
    switch (ch.Type) {
    case 0: AddSocket(f, ch.Socket); break;
    case 1: AddMqtt(f, ch.Mqtt); break;
    case 2: AddHttp(f, ch.Http); break;
    case 3: AddAli(f, ch.Ali); break;
    case 4: AddOneNet(f, ch.OneNet); break;
    default: break;
    }
}

void AddFlow(std::vector<CarriedField>& out, const DATAFLOW& d, int n)
{
    FieldList f(out, "数据流", "通道" + std::to_string(n + 1), Indexed("DataFlow", n));
    // The document has no enable of its own: templates that are both empty read as disabled.
    f.Flag("Enable", "启用", d.Enable && !(d.Up.empty() && d.Down.empty()));
    if (!d.Enable || (d.Up.empty() && d.Down.empty()))
        return;
    f.Quoted("Up", "发送数据流模板：", d.Up);
    f.Quoted("Down", "接收数据流模板：", d.Down);
}

void AddTask(std::vector<CarriedField>& out, const AUTOTASK& t, int k)
{
    FieldList f(out, "自动采集任务", "串口" + std::to_string(k + 1), Indexed("AutoTask", k));
    f.Flag("Enable", "启用", t.Enable);
    if (!t.Enable)
        return;
    f.Quoted("Delay", "采集等待：", t.Delay);
    const int count = std::min<int>(t.CmdCount, kMaxTaskCmds);
    for (int i = 0; i < count; ++i)
        f.Quoted(Indexed("Cmds", i), "CMD" + std::to_string(i + 1), t.Cmds[i]);
}

// --- check ------------------------------------------------------------------------------------

bool IsGbkPair(std::string_view s, std::size_t i)
{
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x81 || lead > 0xFE || i + 1 >= s.size())
        return false;
    const auto trail = static_cast<unsigned char>(s[i + 1]);
    return trail >= 0x40 && trail <= 0xFE && trail != 0x7F;
}

bool IsHex(char ch)
{
    return (ch >= '0' && ch <= '9') || (ch >= 'a' && ch <= 'f') || (ch >= 'A' && ch <= 'F');
}

// What makes the text invalid as JSON string content; CR, LF and TAB are taken as the device
// takes them. A GBK character is passed whole, so its trail byte is never a quote or backslash.
std::optional<std::string> JsonTextProblem(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        if (IsGbkPair(s, i)) {
            i += 2;
            continue;
        }
        const auto ch = static_cast<unsigned char>(s[i]);
        if (ch == '"')
            return "含有未转义的双引号！";
        if (ch == '\\') {
            const char next = i + 1 < s.size() ? s[i + 1] : '\0';
            if (next == '"' || next == '\\' || next == '/' || next == 'b' || next == 'f' || next == 'n' ||
                next == 'r' || next == 't') {
                i += 2;
                continue;
            }
            if (next == 'u' && i + 5 < s.size() && IsHex(s[i + 2]) && IsHex(s[i + 3]) && IsHex(s[i + 4]) &&
                IsHex(s[i + 5])) {
                i += 6;
                continue;
            }
            return "含有无效的反斜杠转义！";
        }
        if (ch < 0x20 && ch != '\r' && ch != '\n' && ch != '\t')
            return "含有不允许的控制字符！";
        // The device reads GBK: a high byte that starts no GBK character (a four-byte GB18030
        // sequence for a character outside GBK, or a stray byte) is refused there.
        if (ch >= 0x80)
            return "含有GBK无法表示的字符！";
        ++i;
    }
    return std::nullopt;
}

// A JSON integer: an optional minus, then 0 or digits without a leading zero.
bool IsDecimal(std::string_view s)
{
    if (s.starts_with('-'))
        s.remove_prefix(1);
    if (s.empty() || (s.size() > 1 && s[0] == '0'))
        return false;
    for (char ch : s)
        if (ch < '0' || ch > '9')
            return false;
    return true;
}

constexpr const char* kReadBackProblem = "含有分隔符，写入后无法原样读回！";

// Indexes (into fields) of the carried texts that the composed document does not give back.
// nullopt: the document did not read at all.
std::optional<std::vector<std::size_t>> ReadBackMismatches(const Configuration& config,
                                                           const std::vector<CarriedField>& fields)
{
    Configuration scratch = config;
    try {
        ReadConfigDocument(ComposeWriteConfigCommand(config), scratch);
    } catch (const ReadError&) {
        return std::nullopt;
    }
    std::unordered_map<std::string, std::string> read;
    for (CarriedField& f : CarriedFields(scratch))
        read.emplace(std::move(f.id), std::move(f.value));
    std::vector<std::size_t> mismatches;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].text)
            continue;
        const auto it = read.find(fields[i].id);
        if (it == read.end() || it->second != *fields[i].text)
            mismatches.push_back(i);
    }
    return mismatches;
}

// Which texts break the read-back on their own: each is tried in a copy whose other texts are
// plain, distinct numbers (the socket protocol stays: it decides the entry's length).
std::vector<std::size_t> ReadBackCulprits(const Configuration& config, const std::vector<CarriedField>& fields)
{
    std::vector<std::size_t> culprits;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].text)
            continue;
        Configuration trial = config;
        const std::vector<CarriedField> trialFields = CarriedFields(trial);
        for (std::size_t j = 0; j < trialFields.size(); ++j) {
            if (j == i || !trialFields[j].text || trialFields[j].id.ends_with(".Socket.Prot"))
                continue;
            // The field lists trial's own texts, and trial is not const.
            *const_cast<Text*>(trialFields[j].text) = std::to_string(1000 + j);
        }
        const auto mismatches = ReadBackMismatches(trial, trialFields);
        if (!mismatches || !mismatches->empty())
            culprits.push_back(i);
    }
    return culprits;
}

}  // namespace

std::string FieldLocation::Text() const
{
    std::string text = page;
    if (!tab.empty())
        text += " / " + tab;
    if (!label.empty())
        text += " / " + label;
    return text;
}

std::string Problem::Text() const
{
    const std::string where = location.Text();
    if (where.empty())
        return what;
    return where + (where.ends_with("：") ? "" : "：") + what;
}

std::vector<CarriedField> CarriedFields(const Configuration& c)
{
    std::vector<CarriedField> out;
    out.reserve(160);
    AddBasic(out, c.BasicPar);
    for (int k = 0; k < kPortCount; ++k)
        AddPort(out, c.ComPar[k], k);
    for (int n = 0; n < kChannelCount; ++n)
        AddChannel(out, c.NetPar[n], n);
    for (int n = 0; n < kChannelCount; ++n)
        AddFlow(out, c.DataFlow[n], n);
    for (int k = 0; k < kPortCount; ++k)
        AddTask(out, c.AutoTask[k], k);
    return out;
}

std::vector<Problem> CheckConfiguration(const Configuration& config)
{
    const std::vector<CarriedField> fields = CarriedFields(config);
    std::vector<std::optional<std::string>> found(fields.size());
    for (std::size_t i = 0; i < fields.size(); ++i) {
        const CarriedField& f = fields[i];
        switch (f.form) {
        case FieldForm::QuotedText: found[i] = JsonTextProblem(f.value); break;
        case FieldForm::BareText:
            if (!IsDecimal(f.value))
                found[i] = "不是有效的十进制数字！";
            break;
        case FieldForm::Table:
            if (f.value.empty())
                found[i] = "未选择有效的选项！";
            break;
        default: break;
        }
    }

    bool unexplained = false;
    const auto mismatches = ReadBackMismatches(config, fields);
    if (!mismatches || !mismatches->empty()) {
        const std::vector<std::size_t> culprits = ReadBackCulprits(config, fields);
        for (std::size_t i : culprits)
            if (!found[i])
                found[i] = kReadBackProblem;
        // Texts that only break the document together: name the first that came back changed.
        if (culprits.empty()) {
            if (mismatches && !found[mismatches->front()])
                found[mismatches->front()] = kReadBackProblem;
            else if (!mismatches)
                unexplained = true;
        }
    }

    std::vector<Problem> problems;
    for (std::size_t i = 0; i < fields.size(); ++i)
        if (found[i])
            problems.push_back({fields[i].location, fields[i].id, *found[i]});
    if (unexplained)
        problems.push_back({{}, {}, "配置数据写入后无法读回！"});
    return problems;
}

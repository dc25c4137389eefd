// The carried fields of one configuration, from the field table: used by the configuration check,
// kx9ctl diff and write --verify.
#include "document/fields.h"
#include "document/translatable.h"

#include "document/document.h"
#include "document/field_table.h"
#include "document/gbk.h"
#include "document/text_rules.h"

#include <algorithm>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

std::string Indexed(const char* name, int index) { return std::string(name) + "[" + std::to_string(index) + "]"; }

FieldForm FormOf(Carry carry)
{
    switch (carry) {
        case Carry::Quoted:
            return FieldForm::QuotedText;
        case Carry::Bare:
            return FieldForm::BareText;
        case Carry::Name:
        case Carry::BareName:
            return FieldForm::Table;
        case Carry::Flag:
        case Carry::Ssl:
            return FieldForm::Flag;
        default:
            return FieldForm::Number;
    }
}

// Appends the carried fields of one page tab, straight from the field table.
class FieldList {
public:
    FieldList(std::vector<CarriedField>& out, Page page, int index, std::string idPrefix)
        : out_(out), page_(PageCaption(page)), tab_(TabCaption(page, index)), prefix_(std::move(idPrefix))
    {
    }

    // The fields of r that its document carries, in table order; path: r's place in the tab's
    // record ("Mqtt" in a NETPAR), empty for the record itself.
    template <class R>
    void AddAll(const R& r, std::span<const Field<R>> fields, std::string_view path = {})
    {
        for (const Field<R>& f : fields)
            if (f.IsCarriedIn(r))
                Add(f, r, path, CarriedValue(f, r));
    }

    template <class R>
    void Add(const Field<R>& f, const R& r, std::string_view path, std::string value)
    {
        CarriedField c;
        c.id = prefix_ + "." + (path.empty() ? std::string() : std::string(path) + ".") + std::string(f.name);
        c.location = {page_, tab_, f.FullLabelIn(r)};
        c.form = FormOf(f.carry);
        c.credential = f.credential;
        c.required = f.required;
        c.value = std::move(value);
        c.text = f.text ? &(r.*f.text) : nullptr;
        out_.push_back(std::move(c));
    }

    // A quoted text outside the table's records (a task's command slot).
    void AddText(std::string id, std::string label, const Text& text)
    {
        CarriedField c;
        c.id = prefix_ + "." + std::move(id);
        c.location = {page_, tab_, std::move(label)};
        c.value = text;
        c.text = &text;
        out_.push_back(std::move(c));
    }

private:
    std::vector<CarriedField>& out_;
    std::string page_, tab_, prefix_;
};

void AddPort(std::vector<CarriedField>& out, const COMPAR& p, int k)
{
    FieldList f(out, Page::Ports, k, Indexed("ComPar", k));
    if (p.Enable)
        f.AddAll(p, FieldsOf<COMPAR>());
    else
        f.Add(FieldOf(&COMPAR::Enable), p, {}, "0");  // a disabled port carries nothing else
}

void AddChannel(std::vector<CarriedField>& out, const NETPAR& ch, int n)
{
    FieldList f(out, Page::Channels, n, Indexed("NetPar", n));
    // A channel with no kind is written as an empty entry, like a disabled one; its kind is listed
    // all the same so that the check can name it.
    f.Add(FieldOf(&NETPAR::Enable), ch, {}, ch.Enable && IsChannelKind(ch.Type) ? "1" : "0");
    if (!ch.Enable)
        return;
    const Field<NETPAR>& type = FieldOf(&NETPAR::Type);
    f.Add(type, ch, {}, CarriedValue(type, ch));
    if (IsChannelKind(ch.Type))
        ForEachRun(ch, ChannelKind(ch.Type),
                   [&](const auto& r, auto fields, std::string_view path) { f.AddAll(r, fields, path); });
}

void AddFlow(std::vector<CarriedField>& out, const DATAFLOW& d, int n)
{
    FieldList f(out, Page::Flows, n, Indexed("DataFlow", n));
    // The document has no enable of its own: templates that are both empty read as disabled.
    const bool carried = d.Enable && !(d.Up.empty() && d.Down.empty());
    if (carried)
        f.AddAll(d, FieldsOf<DATAFLOW>());
    else
        f.Add(FieldOf(&DATAFLOW::Enable), d, {}, "0");
}

void AddTask(std::vector<CarriedField>& out, const AUTOTASK& t, int k)
{
    FieldList f(out, Page::Tasks, k, Indexed("AutoTask", k));
    if (!t.Enable) {
        f.Add(FieldOf(&AUTOTASK::Enable), t, {}, "0");
        return;
    }
    f.AddAll(t, FieldsOf<AUTOTASK>());
    const int count = std::min<int>(t.CmdCount, kMaxTaskCmds);
    for (int i = 0; i < count; ++i)
        f.AddText(Indexed("Cmds", i), TaskCommandLabel(i), t.Cmds[i]);
}

// --- check ------------------------------------------------------------------------------------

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
            return QT_TRANSLATE_NOOP("Messages", "含有未转义的双引号！");
        if (ch == '\\') {
            const char next = i + 1 < s.size() ? s[i + 1] : '\0';
            if (next == '"' || next == '\\' || next == '/' || next == 'b' || next == 'f' || next == 'n' ||
                next == 'r' || next == 't') {
                i += 2;
                continue;
            }
            if (next == 'u' && i + 5 < s.size() && IsHexDigit(s[i + 2]) && IsHexDigit(s[i + 3]) &&
                IsHexDigit(s[i + 4]) && IsHexDigit(s[i + 5])) {
                i += 6;
                continue;
            }
            return QT_TRANSLATE_NOOP("Messages", "含有无效的反斜杠转义！");
        }
        if (ch < 0x20 && ch != '\r' && ch != '\n' && ch != '\t')
            return QT_TRANSLATE_NOOP("Messages", "含有不允许的控制字符！");
        // The device reads GBK: a high byte that starts no GBK character (a four-byte GB18030
        // sequence for a character outside GBK, or a stray byte) is refused there.
        if (ch >= 0x80)
            return QT_TRANSLATE_NOOP("Messages", "含有GBK无法表示的字符！");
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

constexpr const char* kReadBackProblem = QT_TRANSLATE_NOOP("Messages", "含有分隔符，写入后无法原样读回！");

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

// Whether every carried text of config comes back from its document as it went out: at once when
// the read gives back config itself (as nearly every trial below does), else field by field.
bool ReadsBack(const Configuration& config, const std::vector<CarriedField>& fields)
{
    Configuration scratch = config;
    try {
        ReadConfigDocument(ComposeWriteConfigCommand(config), scratch);
    } catch (const ReadError&) {
        return false;
    }
    if (scratch == config)
        return true;
    const auto mismatches = ReadBackMismatches(config, fields);
    return mismatches && mismatches->empty();
}

// Whether a text can shift what the reader takes: only through the bytes its separators are made
// of (a quote, a comma, a colon, a bracket, a brace), or a zero byte, where the reader stops. Any
// other text reads back as it went out wherever it stands.
bool MayShiftTheReader(std::string_view s) { return s.find_first_of(std::string_view("\"[]{},:\0", 8)) != s.npos; }

// Which texts break the read-back on their own: each is tried in a configuration whose other texts
// are plain, distinct numbers (the socket protocol stays: it decides the entry's length). The
// trials share that configuration, and only texts that may shift the reader are tried, so the
// cost grows with the texts' length, not with its square.
std::vector<std::size_t> ReadBackCulprits(const Configuration& config, const std::vector<CarriedField>& fields)
{
    Configuration plain = config;
    const std::vector<CarriedField> plainFields = CarriedFields(plain);  // the same fields, in plain
    for (std::size_t j = 0; j < plainFields.size(); ++j) {
        if (!plainFields[j].text || plainFields[j].id.ends_with(".Socket.Prot"))
            continue;
        // The field list points at plain's own texts, and plain is not const.
        *const_cast<Text*>(plainFields[j].text) = std::to_string(1000 + j);
    }
    std::vector<std::size_t> culprits;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (!fields[i].text || !MayShiftTheReader(*fields[i].text))
            continue;
        Text& slot = *const_cast<Text*>(plainFields[i].text);
        Text plainText = std::exchange(slot, *fields[i].text);
        if (!ReadsBack(plain, plainFields))
            culprits.push_back(i);
        slot = std::move(plainText);
    }
    return culprits;
}

}  // namespace

std::string FieldLocation::Text() const { return LocationText(page, tab, label); }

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
    FieldList(out, Page::Basic, 0, "BasicPar").AddAll(c.BasicPar, FieldsOf<BASICPAR>());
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
        if (f.required && f.value.empty()) {
            found[i] = QT_TRANSLATE_NOOP("Messages", "不能为空！");
            continue;
        }
        switch (f.form) {
            case FieldForm::QuotedText:
                found[i] = JsonTextProblem(f.value);
                break;
            case FieldForm::BareText:
                if (!IsDecimal(f.value))
                    found[i] = QT_TRANSLATE_NOOP("Messages", "不是有效的十进制数字！");
                break;
            case FieldForm::Table:
                if (f.value.empty())
                    found[i] = QT_TRANSLATE_NOOP("Messages", "未选择有效的选项！");
                break;
            default:
                break;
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
        problems.push_back({{}, {}, QT_TRANSLATE_NOOP("Messages", "配置数据写入后无法读回！")});
    return problems;
}

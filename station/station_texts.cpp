/*
 * Translates the engine's English lines into Chinese by a table of patterns, each tried against
 * the whole text. Say walks the table in order, takes the first rule that fits and copies that
 * rule's text, filling its marks from the captures: raw, translated by a further call of Say, or
 * looked up through StageText, ResultText or RefusalText. Beside the text it carries a flag
 * telling whether each translated part was recognised. ChineseText hands out the text and
 * KnowsText the flag of that same walk. The patterns are compiled on the first call and shared by
 * the later ones.
 */
#include "station/station_texts.h"

#include "link/text_codec.h"
#include "provision/verified_write.h"

#include <QRegularExpression>

#include <vector>

namespace {

// In a rule's text: %N is capture N as it is, {N} capture N in Chinese again, [N] the stage
// capture N names, <N> the result it names, #N the database's refusal that code N names.
struct Rule {
    // UTF-8, as some patterns hold Chinese: a leading (.*：)? lets a field name that is Chinese
    // already pass through as capture 1. When that group takes no part its capture is empty, so a
    // %1 in the text adds nothing.
    const char* pattern;  // the whole text must match
    const char* text;
};

// Most specific first: a text takes the first rule that matches it.
constexpr Rule kRules[] = {
    // A unit's end.
    {R"(verified)", "回读校验一致"},
    {R"(written, not verified \(--no-verify\))", "已写入，未回读校验"},
    {R"(done already with this configuration \((.+) on (.+)\))", "这台设备已用同样的配置完成过（%1，%2）"},
    {R"(a different unit answered \(IMEI (\d+)\))", "回读后应答的是另一台设备（IMEI %1），这台设备未能确认"},
    {R"(duplicate: a unit with IMEI (\d+) is on (.+) as well)", "IMEI 重复：%2 上也有 IMEI 为 %1 的设备"},
    {R"(interrupted \((.+)\) during the (\w+) stage)", "在“[2]”阶段中断（{1}）"},
    {R"(the station was stopped)", "配置站已停止"},
    {R"(the station window was closed)", "配置站窗口已关闭"},
    {R"(the port was removed)", "串口已移除"},
    {R"(the port was taken off the station)", "串口已从配置站取下"},
    {R"(the station stopped before the unit was finished)", "配置站在设备完成前停止了"},
    {R"(the station stopped while the unit restarted after its OK)", "设备应答OK后重启时配置站停止了"},

    // The queries and the line.
    {R"(the label's IMEI (\d+) is not the unit's)", "标签IMEI与设备不符（标签 %1）"},
    {R"(no label IMEI left for this unit)", "没有可用的标签IMEI"},
    {R"(IMEI: (.+))", "查询IMEI：{1}"},
    {R"(ICCID: (.+))", "查询ICCID：{1}"},
    {R"(firmware version: (.+))", "查询固件版本：{1}"},
    {R"(no reply within (\S+) s)", "设备%1秒内没有应答"},
    {R"(the reply did not end within (\S+) s)", "设备的应答%1秒内没有结束"},
    {R"(not a reply \(.*)", "设备的应答无法识别"},
    {R"(the port disappeared \(device unplugged or port removed\))", "串口断开了（设备被拔出或串口被移除）"},
    {R"(the port is not open)", "串口没有打开"},
    {R"(the port took no data)", "串口无法发送数据"},
    {R"(the device answered ERROR)", "设备拒绝了配置（ERROR）"},

    // The restart and the read-back.
    {R"(no configuration read back within (\S+) s after the restart wait \((.+)\))", "重启后%1秒内没有读回配置（{2}）"},
    {R"(no configuration read back within (\S+) s after the restart wait)", "重启后%1秒内没有读回配置"},
    {R"(no configuration read back within (\S+) s)", "%1秒内没有读回配置"},
    {R"(the unit did not answer its IMEI after the read-back \((.+)\))", "回读后设备没有应答IMEI查询（{1}）"},
    {R"(the configuration read back does not read: a number member holds no number)",
     "读回的配置无法读取：数字项不是数字"},
    {R"(the configuration read back does not read: it is incomplete)", "读回的配置不完整"},
    {R"((\d+) fields? differs? from the configuration written: (.+) and (\d+) more)",
     "回读校验不一致，%1项与写入的不同：%2 等"},
    {R"((\d+) fields? differs? from the configuration written: (.+))", "回读校验不一致，%1项与写入的不同：%2"},

    // The unit's row and its configuration.
    {R"(no row for imei (\d+) in (.+))", "数值文件 %2 中没有 IMEI 为 %1 的行"},
    {R"(no row for iccid (\S+) in (.+))", "数值文件 %2 中没有 ICCID 为 %1 的行"},
    {R"(line (\d+) of (.+) expects IMEI (.*), the unit reports (.*))",
     "数值文件 %2 第%1行要求 IMEI %3，设备报告的是{4}"},
    {R"(line (\d+) of (.+) expects ICCID (.*), the unit reports (.*))",
     "数值文件 %2 第%1行要求 ICCID %3，设备报告的是{4}"},
    {R"(line (\d+) of (.+) expects firmware (.*), the unit reports (.*))",
     "数值文件 %2 第%1行要求固件版本 %3，设备报告的是{4}"},
    {R"(none)", "无"},
    {R"(device port 1 is disabled(?: in the template)?: the units? may no longer be configurable)",
     "模板中设备串口1未启用：写入后可能无法再设置设备参数"},
    {R"((.*：)the baud rate of an enabled device port is not a number)", "%1启用的设备串口的波特率不是数字"},

    // The records.
    {R"(the records cannot be read: (.+))", "无法读取记录：{1}"},
    {R"(record not stored \((.+)\); nothing was written to the unit)", "记录无法保存（{1}），设备未写入"},
    {R"(record not stored \((.+)\); the unit itself is done)", "记录无法保存（{1}）；设备本身已配置完成"},
    {R"(record not stored \((.+)\); the unit (\w+) at (\w+))", "记录无法保存（{1}）；设备在“[3]”阶段<2>"},
    {R"(record not stored \((.+)\); the unit (\w+))", "记录无法保存（{1}）；设备<2>"},
    {R"((.+): earlier records still wait in the spool)", "%1：之前的记录还在本机暂存中等待补传"},
    {R"((.+); the spool (.+) cannot take it either: (.*))", "{1}；本机暂存文件 %2 也无法保存：%3"},
    {R"(the unit is at work on another station \((.+), (.+)\))", "该设备正在另一工位配置（%1，%2）"},
    {R"((.+): the database refuses \[([^\]]+)\]: (.*))", "%1：数据库拒绝写入记录：#2（%3 [%2]）"},
    {R"(the database refuses \[([^\]]+)\]: (.*))", "数据库拒绝写入记录：#1（%2 [%1]）"},
    {R"((.+): cannot create the records table: (.+))", "%1：无法建立记录表：{2}"},
    {R"((.+): cannot create the claims table: (.+))", "%1：无法建立设备占用表：{2}"},
    {R"((.+): the database did not answer)", "%1：数据库连不上"},
    {R"((.+?): (.*(?:could not connect|Connection refused|timeout expired|server closed the connection|Unable to connect).*))",
     "%1：数据库连不上（%2）"},
    {R"(the PostgreSQL driver of Qt SQL is not installed \(Debian: (.+)\))",
     "没有安装 Qt SQL 的 PostgreSQL 驱动（Debian：%1）"},
    {R"(the SQLite driver of Qt SQL is not installed \(Debian: (.+)\))",
     "没有安装 Qt SQL 的 SQLite 驱动（Debian：%1）"},
    {R"(--records needs a file name or a postgresql:// URL)", "请填写记录文件或 postgresql:// 地址"},
    {R"(--records: (.+) \(postgresql://user@host:port/dbname\))", "{1}（格式：postgresql://用户@主机:端口/数据库）"},
    {R"(the user name or password holds a / or @: write it percent-encoded \(%2F for /, %40 for @\))",
     "用户名或密码中有 / 或 @：请写成 %2F（/）和 %40（@）"},
    {R"(the user part is not well formed)", "用户部分的格式不对"},
    {R"(an IPv6 address is not closed with \])", "IPv6 地址缺少“]”"},
    {R"(text after the host)", "主机名后面有多余的文字"},
    {R"(the host is not well formed)", "主机名的格式不对"},
    {R"(the port is not a number, or (.+))", "端口不是数字；或者{1}"},
    {R"(the port is not a number)", "端口不是数字"},
    {R"(the port is not a number from 1 to 65535)", "端口不是 1 到 65535 之间的数字"},
    {R"(the URL names no database)", "地址中没有数据库名"},
    {R"(a password does not go into the URL's parameters; set PGPASSWORD or use ~/.pgpass)",
     "密码不能写在地址的参数中：请设置 PGPASSWORD 或使用 ~/.pgpass"},
    {R"(unknown connection parameter '(.*)')", "未知的连接参数“%1”"},
    {R"(the value of (.+) is empty or holds a space, quote, backslash, = or ;)",
     "参数 %1 的值为空，或含有空格、引号、反斜杠、= 或 ;"},

    // The template's placeholders.
    {R"((.*：)?\$\{(.*)\} has no value for this unit)", "%1${%2} 对这台设备没有值"},
    {R"((.*：)?the value of \$\{(.*)\} holds a character that GBK cannot carry)",
     "%1${%2} 的值中有 GBK 无法表示的字符"},
    {R"((.*：)?placeholder "\$\{" is not closed with "\}")", "%1占位符“${”没有以“}”结束"},
    {R"((.*：)?placeholder "\$\{\}" names nothing)", "%1占位符“${}”没有名字"},
    {R"((.*：)?\$\{(.*)\} is no column of (.+) and not imei, iccid or ver)",
     "%1${%2} 既不是数值文件 %3 的列，也不是 imei、iccid 或 ver"},
    {R"((.*：)?\$\{(.*)\} is not imei, iccid or ver, and no --values file gives it)",
     "%1${%2} 不是 imei、iccid 或 ver，而且没有选数值文件"},

    // The values file.
    {R"(line (\d+): a quoted value is not closed)", "第%1行：引号中的值没有结束"},
    {R"(line (\d+): text after the closing quote of a value)", "第%1行：值的结束引号后面还有文字"},
    {R"(line (\d+): a double quote inside a value that is not quoted)", "第%1行：没有加引号的值中有双引号"},
    {R"(line (\d+): the text is not UTF-8 \(save the file as CSV UTF-8\))",
     "第%1行：文字不是 UTF-8（请另存为“CSV UTF-8”）"},
    {R"(the file holds no header row)", "文件中没有标题行"},
    {R"(line (\d+): column (\d+) of the header has no name)", "第%1行：标题的第%2列没有名字"},
    {R"(line (\d+): the column name '(.*)' holds \{, \} or \$ and cannot be named in a placeholder)",
     "第%1行：列名“%2”中有 {、} 或 $，不能用在占位符中"},
    {R"(line (\d+): the column '(.*)' is named twice)", "第%1行：列名“%2”出现了两次"},
    {R"(line (\d+): the header has neither an imei nor an iccid column)",
     "第%1行：标题中既没有 imei 列也没有 iccid 列"},
    {R"(line (\d+): (\d+) values, but the header names (\d+) columns)", "第%1行：有%2个值，但标题只有%3列"},
    {R"(line (\d+): the (imei|iccid) is empty)", "第%1行：%2 是空的"},
    {R"(line (\d+): '(.*)' is not an IMEI \(15 digits\))", "第%1行：“%2”不是 IMEI（15位数字）"},
    {R"(line (\d+): '(.*)' is not an ICCID \(19 or 20 digits, a final F allowed\))",
     "第%1行：“%2”不是 ICCID（19或20位数字，最后一位可以是F）"},
    {R"(line (\d+): the (imei|iccid) (\S+) is on line (\d+) already)", "第%1行：%2 %3 在第%4行已经有了"},

    // Ports.
    {R"(port (.+) given twice)", "串口 %1 选了两次"},
    {R"(ports (.+) and (.+) are the same device)", "串口 %1 和 %2 是同一个设备"},
    {R"(a port name cannot hold a comma: '(.*)')", "串口名“%1”中不能有逗号"},
    {R"('(.*)': (.+) \(demo:IMEI\[.*)", "“%1”：{2}"},
    {R"(the IMEI after demo: must be 15 digits)", "demo: 后面必须是15位的 IMEI"},
    {R"(restart= needs whole seconds)", "restart= 后面必须是整秒数"},
    {R"(swap= needs the 15 digits of the other unit's IMEI)", "swap= 后面必须是另一台设备的15位 IMEI"},
    {R"(unknown option '(.*)')", "未知的选项“%1”"},

    // Several problems in one line (the check's): each on its own.
    {R"((.+?); and (\d+) more)", "{1}；另有%2项"},
    {R"((.+?); (.+))", "{1}；{2}"},
};

// A Rule with its pattern compiled and both strings turned to UTF-16, so that this is paid for
// once and not for each text.
struct CompiledRule {
    QRegularExpression pattern;
    QString text;
};

// Builds the list on the first call, later calls get the same one. The order of kRules is kept,
// because Say takes the first match and the order is therefore the priority.
const std::vector<CompiledRule>& Rules()
{
    static const std::vector<CompiledRule> rules = [] {
        std::vector<CompiledRule> compiled;
        // anchoredPattern makes the pattern cover the whole text. Without it "the port is not a
        // number" would also catch "the port is not a number from 1 to 65535", whose own rule
        // comes later. A dot does not match a line break, so (.+) captures stay within one line.
        for (const Rule& r : kRules)
            compiled.push_back({QRegularExpression(QRegularExpression::anchoredPattern(QString::fromUtf8(r.pattern))),
                                QString::fromUtf8(r.text)});
        return compiled;
    }();
    return rules;
}

// Text that is Chinese already: a CJK character and no English word.
bool LooksChinese(const QString& text)
{
    // One character from this range is enough to count as Chinese, provided that no English word
    // stands beside it.
    static const QRegularExpression cjk(QStringLiteral("[\\x{4e00}-\\x{9fff}]"));
    // A word here is three or more small letters between word boundaries, so "IMEI" or "GBK" does
    // not count. With the Unicode option a Chinese character is a word character as well: in
    // "没有imei列" there is no boundary around imei and the text still passes as Chinese.
    static const QRegularExpression english(QStringLiteral("\\b[a-z]{3,}\\b"),
                                            QRegularExpression::UseUnicodePropertiesOption);
    return text.contains(cjk) && !text.contains(english);
}

// The ASCII limit matters: isLetterOrNumber is true for Chinese characters too, and without it the
// %1 in "%1秒内没有应答" would not be taken for a mark.
bool IsAsciiAlnum(QChar c) { return c.unicode() < 0x80 && c.isLetterOrNumber(); }

// Whether a capture is named at t[i]: %N (not %2F, not %40), {N}, [N] or <N>.
bool IsMark(const QString& t, qsizetype i)
{
    // A mark is a sign and one digit, so captures 1 to 9 can be named. A sign at the very end of
    // the text stays plain text.
    if (i + 1 >= t.size() || !t[i + 1].isDigit())
        return false;
    // At the end of the text a null character stands for the missing one. It is not alphanumeric,
    // so a %1 that ends a text is a mark, while a {1 without its brace is not.
    const QChar after = i + 2 < t.size() ? t[i + 2] : QChar();
    switch (t[i].unicode()) {
        case u'%':
            // In "%2F" the F follows and in "%40" the 0, so both are copied as they are.
            return !IsAsciiAlnum(after);
        // In "${%2}" the brace is followed by % and not by a digit, so it is copied; the %2
        // inside, followed by }, is then found as a mark of its own.
        case u'{':
            return after == u'}';
        case u'[':
            return after == u']';
        case u'<':
            return after == u'>';
        case u'#':
            return !IsAsciiAlnum(after);
        default:
            return false;
    }
}

// The outcome of one translation. The text can be shown even when known is false; it may then be
// part Chinese and part English.
struct Said {
    QString text;
    bool known = false;
};

// Translates one text, calling itself for the {N} captures. "record not stored (db: the database
// did not answer); the unit failed" gives "记录无法保存（db：数据库连不上）；设备失败": {1} goes through Say again and
// <2> through ResultText. A line of several problems "a; b; c" is split at its first "; ", and "b;
// c" is split one level deeper.
Said Say(const QString& english, int depth = 0)
{
    // Levels 0 to 8 are tried; what lies deeper comes back as it is and makes the whole text count
    // as unknown. This bounds the recursion for long chains of problems.
    if (depth > 8)
        return {english, false};
    for (const CompiledRule& rule : Rules()) {
        const QRegularExpressionMatch m = rule.pattern.match(english);
        if (!m.hasMatch())
            continue;
        // A match starts as known. Just a {N} part can take that away, since raw captures are
        // values and the three lookups have an answer for whatever they are given.
        Said out{{}, true};
        const QString& t = rule.text;
        for (qsizetype i = 0; i < t.size(); ++i) {
            const QChar c = t[i];
            if (!IsMark(t, i)) {
                out.text += c;
                continue;
            }
            // IsMark has made sure that t[i + 1] exists and is a digit.
            const QString capture = m.captured(t[i + 1].digitValue());
            const std::string utf8 = ToUtf8(capture);
            if (c == u'%') {
                out.text += capture;
            } else if (c == u'{') {
                // The capture is a text of the engine in its own right, so it goes through the
                // whole table from the top.
                const Said inner = Say(capture, depth + 1);
                out.text += inner.text;
                // One unknown part makes the whole unknown, however many others are recognised.
                out.known = out.known && inner.known;
            } else if (c == u'[') {
                out.text += StageText(utf8);
            } else if (c == u'#') {
                out.text += RefusalText(utf8);
            } else {
                out.text += ResultText(utf8);
            }
            // Steps over the rest of the mark, together with the loop's own ++i: %N and #N are two
            // characters long, the bracketed marks three.
            i += c == u'%' || c == u'#' ? 1 : 2;
        }
        return out;
    }
    // No rule fits: the text is returned unchanged and counts as known if it is Chinese already.
    return {english, LooksChinese(english)};
}

}  // namespace

// Compares by content with the engine's own stage constants, so a stage renamed there is still
// found here. A name that is not in the table comes back as it is, which leaves a new stage
// readable until it gets its row.
QString StageText(std::string_view stage)
{
    static const struct {
        const char* stage;
        const char* text;
    } kStages[] = {{kStageQuery, "查询设备"}, {kStageLookup, "查找数值"},  {kStageCheck, "检查配置"},
                   {kStageWrite, "写入配置"}, {kStageRestart, "等待重启"}, {kStageVerify, "回读校验"},
                   {kStageRecord, "保存记录"}};
    for (const auto& s : kStages)
        if (stage == s.stage)
            return QString::fromUtf8(s.text);
    return FromUtf8(stage);
}

// The names are spelled out here, so they have to stay the same as the engine's result words; one
// that differs is shown in English.
QString ResultText(std::string_view result)
{
    static const struct {
        const char* result;
        const char* text;
    } kResults[] = {{"done", "完成"}, {"failed", "失败"}, {"interrupted", "中断"}, {"skipped", "跳过"}};
    for (const auto& r : kResults)
        if (result == r.result)
            return QString::fromUtf8(r.text);
    return FromUtf8(result);
}

// Looks the code up in two passes, first as a whole and then by its first two characters. An empty
// code or one found in neither pass gets the general sentence at the end.
QString RefusalText(std::string_view code)
{
    // By SQLSTATE (its class when the code is not listed), or by SQLite's primary result code.
    static const struct {
        // A full code, or two characters for a whole class of SQLSTATEs. The length of two is what
        // marks an entry as a class, so a full code of that length cannot be listed here.
        const char* code;
        const char* text;
    } kCodes[] = {{"42501", "这个数据库账号没有记录表的权限，请数据库管理员授权"},
                  {"25006", "数据库是只读的"},
                  {"53100", "数据库服务器的磁盘已满"},
                  {"23505", "与已有的记录冲突"},
                  {"28P01", "数据库拒绝登录：用户名或密码不对"},
                  {"28000", "数据库拒绝登录：这个账号不允许从这里登录"},
                  {"3D000", "数据库不存在"},
                  {"login", "数据库拒绝登录（用户名、密码或数据库名不对）"},
                  {"23", "记录不符合数据库的约束"},
                  {"42", "数据库不接受记录表的写法（表或列不对）"},
                  {"53", "数据库服务器资源不足"},
                  {"54", "超出了数据库的限制"},
                  {"SQLite 3", "没有权限写入记录文件"},
                  {"SQLite 8", "记录文件是只读的"},
                  {"SQLite 10", "读写记录文件时出错"},
                  {"SQLite 11", "记录文件已损坏"},
                  {"SQLite 13", "磁盘已满"},
                  {"SQLite 14", "记录文件打不开：所在文件夹不存在或不能写入"},
                  {"SQLite 19", "记录不符合数据库的约束"},
                  {"SQLite 23", "没有权限使用记录文件"},
                  {"SQLite 26", "这个文件不是记录数据库"}};
    // The exact codes go first: "42501" has to give the text about missing rights and not the one
    // of its class "42".
    for (const auto& c : kCodes)
        if (code == c.code)
            return QString::fromUtf8(c.text);
    // The class pass: "42P01" is not listed, its first two characters are "42" and it gets that
    // text. A code such as "SQLite 1" is cut to "SQ", which matches no class.
    for (const auto& c : kCodes)
        if (std::string_view(c.code).size() == 2 && code.substr(0, 2) == c.code)
            return QString::fromUtf8(c.text);
    return QString::fromUtf8("数据库拒绝了这个操作");
}

// A text that no rule fits comes out unchanged, so the result can be shown without asking
// KnowsText first.
QString ChineseText(std::string_view english) { return Say(FromUtf8(english)).text; }

// Does the full translation and drops the text, so it costs as much as ChineseText.
bool KnowsText(std::string_view english) { return Say(FromUtf8(english)).known; }

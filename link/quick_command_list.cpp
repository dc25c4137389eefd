#include "link/quick_command_list.h"

#include "link/text_codec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>

#include <algorithm>
#include <array>

namespace {

const QString kFormat = QStringLiteral("kx9config quick commands");
constexpr int kVersion = 1;

struct LineEndEntry {
    LineEnd lineEnd;
    const char* key;
    const char* caption;
    const char* bytes;
};
constexpr std::array<LineEndEntry, 4> kLineEnds = {{
    {LineEnd::None, "none", "无", ""},
    {LineEnd::Cr, "cr", "CR", "\r"},
    {LineEnd::Lf, "lf", "LF", "\n"},
    {LineEnd::CrLf, "crlf", "CR LF", "\r\n"},
}};

const LineEndEntry& EntryOf(LineEnd lineEnd)
{
    for (const LineEndEntry& e : kLineEnds)
        if (e.lineEnd == lineEnd)
            return e;
    return kLineEnds.back();
}

QString Failure(const QString& what) { return QStringLiteral("快捷指令列表无法读取：%1").arg(what); }

}  // namespace

QString LineEndCaption(LineEnd lineEnd) { return QString::fromUtf8(EntryOf(lineEnd).caption); }

HexPairResult QuickCommandBytes(const QuickCommand& command)
{
    const std::string text = ToModelLines(command.text);
    HexPairResult result;
    if (command.hex)
        result = HexPairsToBytes(text);
    else
        result.bytes = text;
    if (result.ok())
        result.bytes += EntryOf(command.lineEnd).bytes;
    return result;
}

QByteArray QuickCommandsToJson(const QList<QuickCommand>& commands)
{
    QJsonArray list;
    for (const QuickCommand& c : commands) {
        list.append(QJsonObject{
            {QStringLiteral("name"), c.name},
            {QStringLiteral("text"), c.text},
            {QStringLiteral("hex"), c.hex},
            {QStringLiteral("lineEnd"), QString::fromLatin1(EntryOf(c.lineEnd).key)},
        });
    }
    const QJsonObject root{
        {QStringLiteral("format"), kFormat},
        {QStringLiteral("version"), kVersion},
        {QStringLiteral("commands"), list},
    };
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

QuickCommandsRead QuickCommandsFromJson(const QByteArray& json)
{
    QuickCommandsRead read;
    if (json.size() > kMaxQuickCommandFileBytes) {
        read.error = Failure(QStringLiteral("内容超过 1 MiB"));
        return read;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    const QJsonObject root = document.object();
    if (parseError.error != QJsonParseError::NoError || !document.isObject() ||
        root.value(QStringLiteral("format")).toString() != kFormat) {
        read.error = Failure(QStringLiteral("不是快捷指令列表"));
        return read;
    }
    if (root.value(QStringLiteral("version")).toInt() != kVersion) {
        read.error = Failure(QStringLiteral("版本不受支持"));
        return read;
    }
    const QJsonArray list = root.value(QStringLiteral("commands")).toArray();
    if (list.size() > kMaxQuickCommands) {
        read.error = Failure(QStringLiteral("超过 %1 条指令").arg(kMaxQuickCommands));
        return read;
    }
    QList<QuickCommand> commands;
    for (qsizetype i = 0; i < list.size(); ++i) {
        const QJsonObject entry = list.at(i).toObject();
        const QString where = QStringLiteral("第 %1 条").arg(i + 1);
        const QJsonValue text = entry.value(QStringLiteral("text"));
        if (!text.isString()) {
            read.error = Failure(where + QStringLiteral("没有发送内容"));
            return read;
        }
        QuickCommand c;
        c.text = text.toString();
        c.name = entry.value(QStringLiteral("name")).toString();
        if (c.name.trimmed().isEmpty())
            c.name = c.text.section(QLatin1Char('\n'), 0, 0);
        c.hex = entry.value(QStringLiteral("hex")).toBool();
        const QString key = entry.value(QStringLiteral("lineEnd")).toString(QStringLiteral("crlf"));
        const auto found = std::find_if(kLineEnds.begin(), kLineEnds.end(),
                                        [&](const LineEndEntry& e) { return key == QLatin1String(e.key); });
        if (found == kLineEnds.end()) {
            read.error = Failure(where + QStringLiteral("的行尾“%1”无效").arg(key));
            return read;
        }
        c.lineEnd = found->lineEnd;
        commands.append(std::move(c));
    }
    read.commands = std::move(commands);
    return read;
}

#include "link/quick_command_list.h"

#include "link/text_codec.h"

#include <QCoreApplication>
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
    {LineEnd::None, "none", QT_TRANSLATE_NOOP("QuickCommands", "无"), ""},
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

// What the parser found wrong, in the user's words.
QString JsonFault(QJsonParseError::ParseError error)
{
    switch (error) {
        case QJsonParseError::UnterminatedObject:
            return QCoreApplication::translate("QuickCommands", "对象没有正确结束（缺少逗号或 }）");
        case QJsonParseError::MissingNameSeparator:
            return QCoreApplication::translate("QuickCommands", "名称后缺少冒号");
        case QJsonParseError::UnterminatedArray:
            return QCoreApplication::translate("QuickCommands", "列表没有正确结束（缺少逗号或 ]）");
        case QJsonParseError::MissingValueSeparator:
            return QCoreApplication::translate("QuickCommands", "缺少逗号");
        case QJsonParseError::IllegalValue:
            return QCoreApplication::translate("QuickCommands", "无效的值");
        case QJsonParseError::TerminationByNumber:
            return QCoreApplication::translate("QuickCommands", "内容在数字中间结束");
        case QJsonParseError::IllegalNumber:
            return QCoreApplication::translate("QuickCommands", "无效的数字");
        case QJsonParseError::IllegalEscapeSequence:
            return QCoreApplication::translate("QuickCommands", "无效的转义序列");
        case QJsonParseError::IllegalUTF8String:
            return QCoreApplication::translate("QuickCommands", "文本不是有效的 UTF-8");
        case QJsonParseError::UnterminatedString:
            return QCoreApplication::translate("QuickCommands", "字符串没有结束（缺少 \"）");
        case QJsonParseError::MissingObject:
            return QCoreApplication::translate("QuickCommands", "应为对象 {…}");
        case QJsonParseError::DeepNesting:
            return QCoreApplication::translate("QuickCommands", "嵌套太深");
        case QJsonParseError::DocumentTooLarge:
            return QCoreApplication::translate("QuickCommands", "内容太大");
        case QJsonParseError::GarbageAtEnd:
            return QCoreApplication::translate("QuickCommands", "结尾有多余的内容");
        case QJsonParseError::NoError:
            break;
    }
    return QCoreApplication::translate("QuickCommands", "格式错误");
}

// Line and column (from 1, the column in characters) of the character the parser stopped at: its
// offset is the one after it, or after the blanks that follow it.
QString PlaceOf(const QByteArray& json, qsizetype offset)
{
    offset = std::clamp<qsizetype>(offset - 1, 0, json.size());
    while (offset > 0 && offset < json.size() && QByteArrayView(" \t\r\n").contains(json[offset]))
        --offset;
    const QByteArray before = json.left(offset);
    const qsizetype lineStart = before.lastIndexOf('\n') + 1;
    const qsizetype line = before.count('\n') + 1;
    const qsizetype column = QString::fromUtf8(before.mid(lineStart)).size() + 1;
    return QCoreApplication::translate("QuickCommands", "第 %1 行第 %2 列").arg(line).arg(column);
}

QString Entry(qsizetype i, const QJsonObject& entry)
{
    const QString name = entry.value(QStringLiteral("name")).toString();
    return name.isEmpty() ? QCoreApplication::translate("QuickCommands", "第 %1 条指令").arg(i + 1)
                          : QCoreApplication::translate("QuickCommands", "第 %1 条指令“%2”").arg(i + 1).arg(name);
}

}  // namespace

QString LineEndCaption(LineEnd lineEnd)
{
    return QCoreApplication::translate("QuickCommands", EntryOf(lineEnd).caption);
}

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
        read.error = QCoreApplication::translate("QuickCommands", "内容超过 1 MiB");
        return read;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        read.error = QCoreApplication::translate("QuickCommands", "不是有效的 JSON：%1，%2")
                         .arg(PlaceOf(json, parseError.offset), JsonFault(parseError.error));
        return read;
    }
    const QJsonObject root = document.object();
    if (!document.isObject() || root.value(QStringLiteral("format")).toString() != kFormat) {
        read.error =
            QCoreApplication::translate("QuickCommands", "不是快捷指令列表（缺少 \"format\": \"%1\"）").arg(kFormat);
        return read;
    }
    if (root.value(QStringLiteral("version")).toInt() != kVersion) {
        read.error = QCoreApplication::translate("QuickCommands", "版本不受支持（应为 %1）").arg(kVersion);
        return read;
    }
    const QJsonValue listValue = root.value(QStringLiteral("commands"));
    if (!listValue.isArray()) {
        read.error = QCoreApplication::translate("QuickCommands", "没有指令列表（\"commands\": […]）");
        return read;
    }
    const QJsonArray list = listValue.toArray();
    if (list.size() > kMaxQuickCommands) {
        read.error = QCoreApplication::translate("QuickCommands", "超过 %1 条指令").arg(kMaxQuickCommands);
        return read;
    }
    QList<QuickCommand> commands;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (!list.at(i).isObject()) {
            read.error =
                QCoreApplication::translate("QuickCommands", "第 %1 条不是快捷指令（应为 {…} 对象）").arg(i + 1);
            return read;
        }
        const QJsonObject entry = list.at(i).toObject();
        const QJsonValue text = entry.value(QStringLiteral("text"));
        if (!text.isString()) {
            read.error = Entry(i, entry) + QCoreApplication::translate("QuickCommands", "没有发送内容（\"text\"）");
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
            read.error = Entry(i, entry) + QCoreApplication::translate("QuickCommands", "的行尾“%1”无效").arg(key);
            return read;
        }
        c.lineEnd = found->lineEnd;
        commands.append(std::move(c));
    }
    read.commands = std::move(commands);
    return read;
}

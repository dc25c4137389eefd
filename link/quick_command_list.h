// Quick commands: named sends that the user keeps (text or hexadecimal pairs, with a line end of
// its choice), the bytes each one sends, and the one text form the list has in the settings and
// in an exported file (JSON, UTF-8). No widgets.
#pragma once

#include "link/hex_rules.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>
#include <string>

enum class LineEnd { None, Cr, Lf, CrLf };

struct QuickCommand {
    QString name;
    QString text;  // as typed; lines joined by LF
    bool hex = false;
    LineEnd lineEnd = LineEnd::CrLf;
    bool operator==(const QuickCommand&) const = default;
};

// A list holds at most this many commands, and a file at most this many bytes.
inline constexpr qsizetype kMaxQuickCommands = 1000;
inline constexpr qsizetype kMaxQuickCommandFileBytes = 1024 * 1024;

// The captions of the line-end choice, in the order of LineEnd: "无", "CR", "LF", "CR LF".
QString LineEndCaption(LineEnd lineEnd);

// What a quick command sends: its text as the send box sends it (GBK, lines joined by CR LF), or
// the bytes of its hexadecimal pairs by the send box's rule; then the line end.
HexPairResult QuickCommandBytes(const QuickCommand& command);

QByteArray QuickCommandsToJson(const QList<QuickCommand>& commands);

struct QuickCommandsRead {
    QList<QuickCommand> commands;
    QString error;  // empty when the text was read; then commands holds the whole list
    bool ok() const { return error.isEmpty(); }
};
// All or nothing: a text that is not such a list, or a command without text or with an unknown
// line end, gives an error naming what is wrong and where (the JSON's line and column, or the
// entry), and no command.
QuickCommandsRead QuickCommandsFromJson(const QByteArray& json);

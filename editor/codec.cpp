/*
 * Converts text through one shared GB18030 codec; the line variants wrap the plain ones and only
 * translate line ends.
 */
#include "editor/codec.h"

#include <QTextCodec>

namespace {
QTextCodec* Gbk()
{
    static QTextCodec* const codec = QTextCodec::codecForName("GB18030");
    return codec;
}
}  // namespace

std::string ToModelText(const QString& text)
{
    const QByteArray bytes = Gbk()->fromUnicode(text);
    return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

QString FromModelText(const std::string& bytes)
{
    return Gbk()->toUnicode(bytes.data(), static_cast<int>(bytes.size()));
}

std::string ToModelLines(const QString& text)
{
    QString crlf = text;
    // Existing pairs are folded to LF first; otherwise the next step would turn CR LF into CR CR
    // LF.
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToModelText(crlf);
}

QString FromModelLines(const std::string& bytes)
{
    QString text = FromModelText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

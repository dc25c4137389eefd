/*
 * Converts between Qt strings and the model's bytes through one shared GB18030 codec. The line
 * variants change only the line breaks around that conversion, and the UTF-8 and error-text
 * helpers decode first and build on the result.
 */
#include "link/text_codec.h"

#include "document/document.h"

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

QString FromModelText(std::string_view bytes) { return Gbk()->toUnicode(bytes.data(), static_cast<int>(bytes.size())); }

std::string ToModelLines(const QString& text)
{
    QString crlf = text;
    // Existing pairs are folded to LF first, or the next step would turn CR LF into CR CR LF:
    // "a\r\nb\nc" becomes "a\r\nb\r\nc".
    crlf.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    crlf.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return ToModelText(crlf);
}

QString FromModelLines(std::string_view bytes)
{
    QString text = FromModelText(bytes);
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return text;
}

std::string GbkToUtf8(std::string_view gbk)
{
    const QByteArray utf8 = FromModelText(gbk).toUtf8();
    return std::string(utf8.constData(), static_cast<std::size_t>(utf8.size()));
}

QString NotAnIntegerText(std::string_view bytes)
{
    // The message is built around a placeholder, so the number goes in as decoded text.
    return QString::fromUtf8(NotAnIntegerMessage("%1")).arg(FromModelText(bytes));
}

QString ReadFailureText(const ReadError& error)
{
    // what() holds the raw bytes of a quoted number; value() lets them be shown as text.
    return error.QuotesValue() ? NotAnIntegerText(error.value()) : QString::fromUtf8(error.what());
}

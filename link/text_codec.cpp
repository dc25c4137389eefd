/*
 * Conversions between Qt's strings and the standard library's all come down to a few primitives
 * here: one shared codec for the GBK side, QString's own functions for UTF-8, and plain byte views
 * or copies where nothing is converted.
 */
#include "link/text_codec.h"

#include "document/document.h"
#include "document/translatable.h"

#include <QTextCodec>

namespace {
QTextCodec* Gbk()
{
    // Looked up once, on first use; Qt owns the codec.
    static QTextCodec* const codec = QTextCodec::codecForName("GB18030");
    return codec;
}
}  // namespace

// The view points into a temporary, so the bytes are copied before the expression ends.
std::string ToModelText(const QString& text) { return std::string(BytesOf(Gbk()->fromUnicode(text))); }

QString FromModelText(std::string_view bytes) { return Gbk()->toUnicode(bytes.data(), static_cast<int>(bytes.size())); }

QString FromModelTextEscaped(std::string_view bytes)
{
    QString text;
    // Decoding comes first, so whole characters are tested, not single bytes; a line feed becomes
    // \x0a.
    for (const QChar c : FromModelText(bytes)) {
        if (c.category() == QChar::Other_Control)
            text += QStringLiteral("\\x%1").arg(c.unicode(), 2, 16, QLatin1Char('0'));
        else
            text += c;
    }
    return text;
}

std::string ToModelLines(const QString& text)
{
    QString crlf = text;
    // Reducing CR LF to LF first keeps an existing pair from turning into CR CR LF.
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

QString FromUtf8(std::string_view utf8) { return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())); }

std::string ToUtf8(const QString& text) { return text.toStdString(); }

// Only a view: it must not outlive the array or a change to it.
std::string_view BytesOf(const QByteArray& data) { return {data.constData(), static_cast<std::size_t>(data.size())}; }

QByteArray ToByteArray(std::string_view bytes) { return {bytes.data(), static_cast<qsizetype>(bytes.size())}; }

std::string GbkToUtf8(std::string_view gbk) { return ToUtf8(FromModelText(gbk)); }

QString NotAnIntegerText(std::string_view bytes)
{
    // The template is converted with its placeholder still in place, so the GBK bytes are never
    // read as UTF-8.
    return FromUtf8(NotAnIntegerMessage("%1")).arg(FromModelText(bytes));
}

QString ReadFailureText(const ReadError& error)
{
    // what() holds the raw bytes of a quoted number; value() lets them be shown as text. A fixed
    // message is shown in the window's language.
    return error.QuotesValue() ? NotAnIntegerText(error.value())
                               : QString::fromStdString(Translated(kMessageContext, error.what()));
}

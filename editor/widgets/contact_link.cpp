/*
 * Finds web addresses in a line of text, draws them as links and turns one into a URL to open.
 * Highlighter and lookup share one scan, so the characters drawn as a link are those AddressAt
 * finds. A match is only a candidate: UrlForAddress still decides whether it can be opened.
 */
#include "editor/widgets/contact_link.h"

#include <QRegularExpression>
#include <QTextCharFormat>

namespace {

// An address starts a word with a scheme or "www." and runs over printable ASCII up to a blank,
// a quote or an angle bracket. Punctuation at its end belongs to the sentence.
const QRegularExpression& AddressPattern()
{
    // The lookbehind rejects a start inside a word: "awww.b" gives no match.
    static const QRegularExpression pattern(QStringLiteral(R"((?<![A-Za-z0-9._~-])(?:https?://|www\.)[!#-;=?-~]+)"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern;
}

// f returns true to end the scan, false to go on to the next address.
template <class F>
void ForEachAddress(const QString& line, F&& f)
{
    auto it = AddressPattern().globalMatch(line);
    while (it.hasNext()) {
        const auto m = it.next();
        qsizetype length = m.capturedLength();
        while (length > 0 && QStringLiteral(".,;:!?)'").contains(line.at(m.capturedStart() + length - 1)))
            --length;
        if (f(m.capturedStart(), length))
            return;
    }
}

}  // namespace

QString AddressAt(const QString& line, int index)
{
    QString found;
    ForEachAddress(line, [&](qsizetype start, qsizetype length) {
        if (index >= start && index < start + length) {
            found = line.mid(start, length);
            return true;
        }
        return false;
    });
    return found;
}

QUrl UrlForAddress(const QString& address)
{
    QString text = address;
    // Without a scheme the check below would refuse the address.
    if (text.startsWith(QLatin1String("www."), Qt::CaseInsensitive))
        text.prepend(QLatin1String("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || url.host().isEmpty() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    return url;
}

ContactLinkHighlighter::ContactLinkHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {}

void ContactLinkHighlighter::highlightBlock(const QString& text)
{
    QTextCharFormat link;
    link.setForeground(QColor(0, 0, 255));
    link.setFontUnderline(true);
    ForEachAddress(text, [&](qsizetype start, qsizetype length) {
        setFormat(static_cast<int>(start), static_cast<int>(length), link);
        return false;
    });
}

// Web addresses in the contact box: found in whatever text the box holds now (the user may
// edit it), shown as links, opened on a left click.
#pragma once

#include <QString>
#include <QSyntaxHighlighter>
#include <QUrl>

class QTextDocument;

// The address that covers character `index` of `line` ("https://..." or "www...."), or an
// empty text when that character belongs to no address.
QString AddressAt(const QString& line, int index);

// The URL to open for an address: http and https only ("www." addresses become http);
// anything else gives an invalid URL.
QUrl UrlForAddress(const QString& address);

// Draws the addresses of a document as links.
class ContactLinkHighlighter : public QSyntaxHighlighter {
public:
    explicit ContactLinkHighlighter(QTextDocument* document);

protected:
    void highlightBlock(const QString& text) override;
};

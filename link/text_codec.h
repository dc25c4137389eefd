// The one crossing between Qt's texts and bytes and the standard library's. Unicode texts (the
// window, the terminal, JSON) become the GBK bytes that the device, the model and the files hold
// through the ModelText functions; GBK is read and written as GB18030, a superset that is
// byte-identical for every GBK character and loses nothing for the rest. Texts of the tool's own
// (messages, labels, database values) are UTF-8 and cross through FromUtf8 and ToUtf8.
#pragma once

#include <QByteArray>
#include <QString>

#include <string>
#include <string_view>

class ReadError;

// Unicode to GBK bytes and back.
std::string ToModelText(const QString& text);
QString FromModelText(std::string_view bytes);
// GBK bytes as a box shows a value: control characters as \xNN, so that none acts on the box.
QString FromModelTextEscaped(std::string_view bytes);

// Memos: the model joins lines with CR LF, the widgets with LF.
std::string ToModelLines(const QString& text);
QString FromModelLines(std::string_view bytes);

// UTF-8 bytes to Unicode and back; no GBK involved.
QString FromUtf8(std::string_view utf8);
std::string ToUtf8(const QString& text);

// The same bytes on either side, unconverted.
std::string_view BytesOf(const QByteArray& data);
QByteArray ToByteArray(std::string_view bytes);

// GBK to UTF-8; bytes that are no character become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// "'<text>' is not a valid integer value", the number's GBK bytes shown as text.
QString NotAnIntegerText(std::string_view bytes);

// A failed read as people read it: a quoted number shown in its own characters.
QString ReadFailureText(const ReadError& error);

// The one crossing between Unicode texts (the window, the terminal, JSON) and the GBK bytes that
// the device, the model and the files hold. GBK is read and written as GB18030, a superset that
// is byte-identical for every GBK character and loses nothing for the rest.
#pragma once

#include <QString>

#include <string>
#include <string_view>

class ReadError;

std::string ToModelText(const QString& text);
QString FromModelText(std::string_view bytes);

// Memos: the model joins lines with CR LF, the widgets with LF.
std::string ToModelLines(const QString& text);
QString FromModelLines(std::string_view bytes);

// GBK to UTF-8; bytes that are no character become U+FFFD.
std::string GbkToUtf8(std::string_view gbk);

// "'<text>' is not a valid integer value", the number's GBK bytes shown as text.
QString NotAnIntegerText(std::string_view bytes);

// A failed read as people read it: a quoted number shown in its own characters.
QString ReadFailureText(const ReadError& error);

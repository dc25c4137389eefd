// The one crossing between widget text and model bytes: model texts are GBK (as GB18030).
#pragma once

#include <QString>

#include <string>

std::string ToModelText(const QString& text);
QString FromModelText(const std::string& bytes);

// Memos: the model joins lines with CR LF, the widgets with LF.
std::string ToModelLines(const QString& text);
QString FromModelLines(const std::string& bytes);

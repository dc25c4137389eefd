// Marks a shown text of a table that knows nothing of Qt, so that Qt's translation tools collect
// it: the text stays as it is here, and the window translates it where it shows it (the
// document, the check and kx9ctl keep it as it is).
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// The same definition as Qt's, so that both may be seen in one translation unit.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

// The context under which the field table's labels, captions and page names are translated.
inline constexpr const char* kFieldTextContext = "Fields";
// The context of the messages the rules give for a box (the check's findings, time-out raises).
inline constexpr const char* kMessageContext = "Messages";

// The window's translation for the texts these layers make themselves (a file's refusal, a
// reader's error): none is installed in kx9ctl, which keeps them as they are.
using TextTranslator = std::string (*)(const char* context, const char* text);
void SetTextTranslator(TextTranslator translator);
// The text in the language in force; the text itself without a translator.
std::string Translated(const char* context, std::string_view text);
// The pattern with %1..%9 replaced by the arguments, in one pass: an argument's own "%1" stays.
std::string Filled(std::string_view pattern, std::initializer_list<std::string_view> args);

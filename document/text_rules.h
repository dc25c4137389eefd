// Small rules on byte texts that every layer above the model shares: trimming, ASCII case,
// hexadecimal digits, lenient decimal numbers and the escaping of control characters. Standard
// library only; nothing here knows GBK, UTF-8 beyond what a rule says, or any widget.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// s without the characters of blanks at either end (spaces and tabs unless told otherwise).
std::string_view Trim(std::string_view s, std::string_view blanks = " \t");

// ASCII letters to upper case; every other byte as it is.
char AsciiUpper(char c);
std::string AsciiUpper(std::string_view s);
// Equal, or text starting with prefix, when ASCII letters are compared without case.
bool EqualsNoCase(std::string_view a, std::string_view b);
bool StartsWithNoCase(std::string_view text, std::string_view prefix);

// The value of a hexadecimal digit (either case), -1 for any other character.
int HexDigitValue(char c);
bool IsHexDigit(char c);
// The byte as two upper-case hexadecimal digits, appended to out.
void AppendHexByte(std::string& out, unsigned char byte);

// Reads a decimal integer the lenient way: leading white space (space, tab, line breaks, vertical
// tab, form feed), an optional sign, then digits up to the first non-digit. Text that holds no
// number gives 0. Values beyond the range saturate.
std::int64_t LeadingDecimal(std::string_view text);
// The same the way a "%d" scan reads it: clamped to the int range.
int ScanDecimal(std::string_view text);

// UTF-8 text with every control character escaped, so that a terminal prints it rather than obeys
// it: C0 and DEL as \xNN, C1 controls, line and paragraph separators and the direction overrides
// as \uNNNN. Everything else passes.
std::string EscapeControls(std::string_view utf8);
// The same for a text between double quotes: also \" \\ and the short escapes \r \n \t.
std::string EscapeControlsQuoted(std::string_view utf8);
// The same for a JSON text, whose strings escape C0 themselves: DEL and the characters beyond C0
// that EscapeControls escapes become \uNNNN escapes, which mean the same inside a JSON string.
std::string EscapeControlsInJson(std::string_view json);

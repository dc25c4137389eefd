// A configuration document in the layouts other writers of JSON use: the same tokens, with white
// space wherever the JSON shape allows it (never inside a string), or pretty-printed. The tool
// writes and reads only its compact form; these are what a device of another make may send.
#pragma once

#include "document/gbk.h"

#include <algorithm>
#include <cstddef>
#include <string>
#include <string_view>

namespace layouts {

// Where the document itself starts: its opening brace (the command word before it is no JSON).
inline std::size_t JsonStart(std::string_view doc)
{
    const std::size_t brace = doc.find('{');
    return brace == std::string_view::npos ? doc.size() : brace;
}

inline bool IsStructural(char c) { return c == '{' || c == '}' || c == '[' || c == ']' || c == ',' || c == ':'; }

// After the string that opens at doc[i] (escapes and all: one token). The text is GBK: the second
// byte of a character may be a backslash, and escapes nothing.
inline std::size_t AfterString(std::string_view doc, std::size_t i)
{
    std::size_t end = i + 1;
    while (end < doc.size() && doc[end] != '"')
        end += doc[end] == '\\' || IsGbkPair(doc, end) ? 2 : 1;
    return std::min(end + 1, doc.size());
}

// The document with gap(i) put into the i-th place between two tokens (i counts from 0). Two
// documents of the same shape get the same gaps, whatever their strings hold.
template <class Gap>
std::string Relaid(std::string_view doc, Gap&& gap)
{
    const std::size_t start = JsonStart(doc);
    std::string out(doc.substr(0, start));
    std::size_t gaps = 0;
    for (std::size_t i = start; i < doc.size(); ++i) {
        const char c = doc[i];
        if (c == '"') {
            const std::size_t end = AfterString(doc, i);
            out.append(doc.substr(i, end - i));
            i = end - 1;
        } else {
            out += c;
        }
        const char next = i + 1 < doc.size() ? doc[i + 1] : '\0';
        if (next != '\0' && (IsStructural(doc[i]) || IsStructural(next)))
            out += gap(gaps++);
    }
    return out;
}

// Pretty-printed: one member or element a line, indented by indent per level, a blank after each
// colon, empty arrays and objects on one line, lines ended by eol.
inline std::string Pretty(std::string_view doc, std::string_view indent, std::string_view eol = "\n")
{
    const std::size_t start = JsonStart(doc);
    std::string out(doc.substr(0, start));
    int depth = 0;
    const auto newline = [&] {
        out += eol;
        for (int d = 0; d < depth; ++d)
            out += indent;
    };
    for (std::size_t i = start; i < doc.size(); ++i) {
        const char c = doc[i];
        const char next = i + 1 < doc.size() ? doc[i + 1] : '\0';
        switch (c) {
            case '"': {
                const std::size_t end = AfterString(doc, i);
                out.append(doc.substr(i, end - i));
                i = end - 1;
                break;
            }
            case '{':
            case '[':
                out += c;
                if (next == '}' || next == ']') {
                    out += next;
                    ++i;
                } else {
                    ++depth;
                    newline();
                }
                break;
            case '}':
            case ']':
                --depth;
                newline();
                out += c;
                break;
            case ',':
                out += c;
                newline();
                break;
            case ':':
                out += ": ";
                break;
            default:
                out += c;
                break;
        }
    }
    return out;
}

}  // namespace layouts

/*
 * Finds and fills the placeholders in a configuration's text fields. Scanning and expanding share
 * one splitter, which cuts a field's GBK bytes into literal runs and names, so both agree on what
 * counts as a placeholder. Expansion asks the caller's function for each value, converts it to GBK
 * and writes the joined text back into the field. Problems are gathered field by field, so one bad
 * field does not hide those after it.
 */
#include "provision/placeholders.h"

#include "link/text_codec.h"
#include "document/text_rules.h"
#include "document/gbk.h"

#include <QString>

#include <algorithm>

namespace {

struct Piece {
    bool placeholder = false;
    std::string text;  // literal GBK bytes, or the placeholder's name in UTF-8
};

// Splits a GBK text into literal runs and placeholders; the problem text when it is malformed.
// A character's trail byte may look like "{" or "}": characters are passed whole.
std::optional<std::string> Split(std::string_view s, std::vector<Piece>& out)
{
    std::string literal;
    const auto flush = [&] {
        if (!literal.empty())
            out.push_back({false, std::exchange(literal, {})});
    };
    // Example: "A${imei}$$" gives literal "A", placeholder "imei", literal "$". The order of the
    // tests matters: whole characters first, then "$$", then "${"; thus "$${imei}" yields the
    // plain text "${imei}", and the $ of "$IMEI" falls through as a literal.
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (IsGbkLead(c) && i + 1 < s.size()) {
            literal.append(s.substr(i, 2));
            i += 2;
            continue;
        }
        if (c == '$' && i + 1 < s.size() && s[i + 1] == '$') {
            literal += '$';
            i += 2;
            continue;
        }
        if (c == '$' && i + 1 < s.size() && s[i + 1] == '{') {
            std::size_t end = i + 2;
            while (end < s.size() && s[end] != '}') {
                // A trail byte can equal "}", so a two-byte character inside a name is stepped
                // over whole; otherwise the name could end in the middle of it.
                if (IsGbkLead(static_cast<unsigned char>(s[end])) && end + 1 < s.size())
                    ++end;
                ++end;
            }
            if (end >= s.size())
                return "placeholder \"${\" is not closed with \"}\"";
            if (end == i + 2)
                return "placeholder \"${}\" names nothing";
            // The literal run before the placeholder has to go out first, or the pieces would lose
            // their order.
            flush();
            out.push_back({true, GbkToUtf8(s.substr(i + 2, end - i - 2))});
            i = end + 1;
            continue;
        }
        literal += char(c);
        ++i;
    }
    flush();
    return std::nullopt;
}

// The carried texts of config that may hold placeholders, with their fields.
template <class Config>
std::vector<CarriedField> TextFields(Config& config)
{
    // The entries point into config itself, so the list is usable only while config lives.
    std::vector<CarriedField> fields = CarriedFields(config);
    std::erase_if(fields, [](const CarriedField& f) { return f.text == nullptr; });
    return fields;
}

Problem FieldProblem(const CarriedField& f, std::string what) { return {f.location, f.id, std::move(what)}; }

}  // namespace

bool IsUnitAnswerName(std::string_view name)
{
    return EqualsNoCase(name, "imei") || EqualsNoCase(name, "iccid") || EqualsNoCase(name, "ver");
}

bool Utf8ToGbk(std::string_view utf8, std::string& gbk)
{
    const QString text = FromUtf8(utf8);
    // Decoding replaces malformed bytes, so encoding again gives the same bytes only for
    // well-formed input.
    if (ToUtf8(text) != utf8)
        return false;  // not UTF-8: the replacement character stood in somewhere
    std::string bytes = ToModelText(text);
    // GB18030 has a four-byte form for every character GBK lacks: those are refused.
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (static_cast<unsigned char>(bytes[i]) < 0x80)
            continue;
        // The second byte of a four-byte form is a digit, 0x30 to 0x39, below the GBK trail range
        // that starts at 0x40, so the pair test fails on it.
        if (!IsGbkPair(bytes, i))
            return false;
        // Skips the trail byte, which may itself be below 0x80 or look like a lead. The output is
        // assigned only after the whole text has passed.
        ++i;
    }
    gbk = std::move(bytes);
    return true;
}

PlaceholderScan ScanPlaceholders(const Configuration& config)
{
    PlaceholderScan scan;
    for (const CarriedField& f : TextFields(config)) {
        std::vector<Piece> pieces;
        if (const auto problem = Split(*f.text, pieces)) {
            scan.problems.push_back(FieldProblem(f, *problem));
            continue;
        }
        std::vector<std::string> names;
        // Names are compared exactly, so "${imei}" and "${IMEI}" in one field count as two uses.
        for (const Piece& p : pieces)
            if (p.placeholder && std::find(names.begin(), names.end(), p.text) == names.end())
                names.push_back(p.text);
        for (std::string& name : names)
            scan.uses.push_back({std::move(name), f.location, f.id});
    }
    return scan;
}

// Run this once per copy of the template: a second run would take the "${imei}" left by "$${imei}"
// for a placeholder. Fields without placeholders are rewritten too, since their "$$" must still
// become "$".
std::vector<Problem> ExpandPlaceholders(Configuration& config, const PlaceholderValues& values)
{
    std::vector<Problem> problems;
    for (const CarriedField& f : TextFields(config)) {
        std::vector<Piece> pieces;
        if (const auto problem = Split(*f.text, pieces)) {
            problems.push_back(FieldProblem(f, *problem));
            continue;
        }
        std::string expanded;
        std::optional<std::string> problem;
        for (const Piece& p : pieces) {
            if (!p.placeholder) {
                expanded += p.text;
                continue;
            }
            const std::optional<std::string> value = values(p.text);
            std::string gbk;
            if (!value) {
                // The first problem ends the field, which then keeps its template text, while
                // later fields are still expanded.
                problem = "${" + EscapeControls(p.text) + "} has no value for this unit";
                break;
            }
            if (!Utf8ToGbk(*value, gbk)) {
                problem = "the value of ${" + EscapeControls(p.text) + "} holds a character that GBK cannot carry";
                break;
            }
            // The value is appended after splitting and never split again, so a "$" or "${" inside
            // it stays plain text.
            expanded += gbk;
        }
        if (problem) {
            problems.push_back(FieldProblem(f, *problem));
            continue;
        }
        // The field lists config's own texts, and config is not const.
        *const_cast<Text*>(f.text) = std::move(expanded);
    }
    return problems;
}

#include "provision/values_file.h"

#include "document/text_rules.h"

#include <QByteArrayView>

#include <algorithm>
#include <map>

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Line number of the first byte that is not UTF-8, or 0. A line end is never inside a sequence,
// so the lines are checked one by one.
std::size_t FirstNonUtf8Line(std::string_view text)
{
    std::size_t line = 1;
    for (std::size_t from = 0; from <= text.size(); ++line) {
        const std::size_t end = std::min(text.find('\n', from), text.size());
        if (!QByteArrayView(text.data() + from, qsizetype(end - from)).isValidUtf8())
            return line;
        from = end + 1;
    }
    return 0;
}

std::string LineText(std::size_t line) { return "line " + std::to_string(line); }

struct Record {
    std::size_t line = 0;
    std::vector<std::string> cells;
};

// RFC 4180 records; CR LF, LF or CR end a record; line breaks inside quotes belong to the value.
bool SplitRecords(std::string_view text, std::vector<Record>& out, std::string& error)
{
    std::size_t line = 1;
    std::size_t i = 0;
    while (i < text.size()) {
        Record record;
        record.line = line;
        for (;;) {
            std::string cell;
            if (i < text.size() && text[i] == '"') {
                const std::size_t opened = line;
                ++i;
                for (;;) {
                    if (i >= text.size()) {
                        error = LineText(opened) + ": a quoted value is not closed";
                        return false;
                    }
                    const char c = text[i++];
                    if (c == '"') {
                        if (i < text.size() && text[i] == '"') {
                            cell += '"';
                            ++i;
                            continue;
                        }
                        break;
                    }
                    if (c == '\n' || (c == '\r' && !(i < text.size() && text[i] == '\n')))
                        ++line;
                    cell += c;
                }
                if (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    error = LineText(line) + ": text after the closing quote of a value";
                    return false;
                }
            } else {
                while (i < text.size() && text[i] != ',' && text[i] != '\r' && text[i] != '\n') {
                    if (text[i] == '"') {
                        error = LineText(line) + ": a double quote inside a value that is not quoted";
                        return false;
                    }
                    cell += text[i++];
                }
            }
            record.cells.push_back(std::move(cell));
            if (i < text.size() && text[i] == ',') {
                ++i;
                continue;
            }
            break;
        }
        // The record's line end.
        if (i < text.size() && text[i] == '\r')
            ++i;
        if (i < text.size() && text[i] == '\n')
            ++i;
        ++line;
        out.push_back(std::move(record));
    }
    return true;
}

bool AllEmpty(const std::vector<std::string>& cells)
{
    return std::all_of(cells.begin(), cells.end(), [](const std::string& c) { return c.empty(); });
}

}  // namespace

bool IsImei(std::string_view text) { return text.size() == 15 && std::all_of(text.begin(), text.end(), IsDigit); }

bool IsIccid(std::string_view text)
{
    // 19 or 20 characters in all, a final F among them.
    if (text.size() < 19 || text.size() > 20)
        return false;
    if (text.back() == 'F' || text.back() == 'f')
        text.remove_suffix(1);
    return std::all_of(text.begin(), text.end(), IsDigit);
}

std::string CanonicalIccid(std::string_view text)
{
    std::string out(text);
    if (!out.empty() && out.back() == 'f')
        out.back() = 'F';
    return out;
}

std::optional<std::size_t> ValuesTable::Column(std::string_view name) const
{
    const auto it =
        std::find_if(columns.begin(), columns.end(), [&](const std::string& c) { return EqualsNoCase(c, name); });
    if (it == columns.end())
        return std::nullopt;
    return std::size_t(it - columns.begin());
}

const ValuesRow* ValuesTable::Find(std::string_view key) const
{
    const bool iccid = !keyIsImei;
    const std::string wanted = iccid ? CanonicalIccid(key) : std::string(key);
    for (const ValuesRow& row : rows) {
        const std::string& cell = row.cells[keyColumn];
        if ((iccid ? CanonicalIccid(cell) : cell) == wanted)
            return &row;
    }
    return nullptr;
}

ValuesParse ParseValues(std::string_view bytes)
{
    ValuesParse out;
    if (bytes.starts_with("\xEF\xBB\xBF"))
        bytes.remove_prefix(3);
    if (const std::size_t line = FirstNonUtf8Line(bytes)) {
        out.error = LineText(line) + ": the text is not UTF-8 (save the file as CSV UTF-8)";
        return out;
    }
    std::vector<Record> records;
    if (!SplitRecords(bytes, records, out.error))
        return out;
    // Blank lines before the header are no header.
    std::size_t first = 0;
    while (first < records.size() && AllEmpty(records[first].cells))
        ++first;
    if (first == records.size()) {
        out.error = "the file holds no header row";
        return out;
    }

    ValuesTable table;
    const Record& header = records[first];
    std::map<std::string, std::size_t> seen;
    for (const std::string& cell : header.cells) {
        std::string name(Trim(cell));
        if (name.empty()) {
            out.error = LineText(header.line) + ": column " + std::to_string(table.columns.size() + 1) +
                        " of the header has no name";
            return out;
        }
        if (name.find_first_of("{}$") != std::string::npos) {
            out.error = LineText(header.line) + ": the column name '" + EscapeControls(name) +
                        "' holds {, } or $ and cannot be named in a placeholder";
            return out;
        }
        if (!seen.emplace(AsciiUpper(name), table.columns.size()).second) {
            out.error = LineText(header.line) + ": the column '" + EscapeControls(name) + "' is named twice";
            return out;
        }
        table.columns.push_back(std::move(name));
    }
    const auto key = table.Column("imei") ? table.Column("imei") : table.Column("iccid");
    if (!key) {
        out.error = LineText(header.line) + ": the header has neither an imei nor an iccid column";
        return out;
    }
    table.keyColumn = *key;
    table.keyIsImei = table.Column("imei").has_value();
    const bool byImei = table.keyIsImei;

    std::map<std::string, std::size_t> keys;  // key -> line
    for (std::size_t r = first + 1; r < records.size(); ++r) {
        Record& record = records[r];
        if (AllEmpty(record.cells))
            continue;
        if (record.cells.size() > table.columns.size()) {
            out.error = LineText(record.line) + ": " + std::to_string(record.cells.size()) +
                        " values, but the header names " + std::to_string(table.columns.size()) + " columns";
            return out;
        }
        record.cells.resize(table.columns.size());
        std::string& cell = record.cells[table.keyColumn];
        cell = std::string(Trim(cell));
        if (cell.empty()) {
            out.error = LineText(record.line) + ": the " + table.KeyName() + " is empty";
            return out;
        }
        // A key is no secret: it is shown so that the row can be found.
        if (byImei ? !IsImei(cell) : !IsIccid(cell)) {
            out.error = LineText(record.line) + ": '" + EscapeControls(cell) + "' is not " +
                        (byImei ? "an IMEI (15 digits)" : "an ICCID (19 or 20 digits, a final F allowed)");
            return out;
        }
        const std::string canonical = byImei ? cell : CanonicalIccid(cell);
        if (const auto [it, inserted] = keys.emplace(canonical, record.line); !inserted) {
            out.error = LineText(record.line) + ": the " + table.KeyName() + " " + cell + " is on " +
                        LineText(it->second) + " already";
            return out;
        }
        table.rows.push_back({record.line, std::move(record.cells)});
    }
    out.table = std::move(table);
    return out;
}

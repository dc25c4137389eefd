// The per-unit values of a provisioning run: a CSV file (UTF-8, a BOM accepted, a header row,
// comma-separated with RFC 4180 quoting) keyed by the unit's IMEI, or by its ICCID when there is
// no imei column. Standard strings in and out; every text is UTF-8.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct ValuesRow {
    std::size_t line = 0;            // where the row starts in the file (1 = the header)
    std::vector<std::string> cells;  // as many as the header has columns; missing ones empty
};

// Column names are matched without regard to ASCII case (spreadsheets write "IMEI").
struct ValuesTable {
    std::vector<std::string> columns;  // header names, spaces around them removed
    std::size_t keyColumn = 0;
    bool keyIsImei = true;  // else the ICCID
    std::vector<ValuesRow> rows;

    bool KeyIsImei() const { return keyIsImei; }
    std::string KeyName() const { return keyIsImei ? "imei" : "iccid"; }
    std::optional<std::size_t> Column(std::string_view name) const;
    // The row whose key is key (an IMEI, or an ICCID compared without regard to the case of a
    // final F); null when there is none.
    const ValuesRow* Find(std::string_view key) const;
};

struct ValuesParse {
    std::optional<ValuesTable> table;
    std::string error;  // one line naming the line of the file; never holds a value
};

// The whole file checked at once, so that a fault shows before the first unit: bytes that are
// not UTF-8, a quote out of place, a header without an imei or iccid column, a blank or twice
// given column name (the same name in another case included), a row with more cells than the header, and a key that is
// missing, given twice or not of its form (15 digits for an IMEI; 19 or 20 characters of digits for an ICCID, a final F
// allowed) -- a spreadsheet that saved IMEIs as 8.61235E+14 is caught here. Rows whose cells are all empty are left
// out.
ValuesParse ParseValues(std::string_view bytes);

// The forms of the keys, shared with the parsing of the device's answers.
bool IsImei(std::string_view text);
bool IsIccid(std::string_view text);
// An ICCID with its final f upper-case.
std::string CanonicalIccid(std::string_view text);

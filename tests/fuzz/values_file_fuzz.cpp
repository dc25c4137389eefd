// libFuzzer target: provisioning's values file (CSV keyed by IMEI or ICCID) and the placeholders
// it fills. The input is the file. Properties: a file is either a table or one line of error;
// every row has a cell per column and a key of its form, found again by that key; filling a
// template with each row's values never breaks the configuration check or the writer; no
// message carries a control character of the file (a line break, or a terminal's escape).
#include "provision/placeholders.h"
#include "provision/values_file.h"
#include "document/document.h"
#include "document/fields.h"
#include "tests/fuzz/fuzz_config.h"

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

bool HasControl(std::string_view text)
{
    for (const char c : text)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return true;
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const ValuesParse parse = ParseValues(bytes);
    if (!parse.table) {
        if (parse.error.empty() || HasControl(parse.error))
            std::abort();
        return 0;
    }
    const ValuesTable& table = *parse.table;
    if (!parse.error.empty() || table.keyColumn >= table.columns.size())
        std::abort();
    for (const ValuesRow& row : table.rows) {
        if (row.cells.size() != table.columns.size())
            std::abort();
        const std::string& key = row.cells[table.keyColumn];
        if (!(table.KeyName() == "imei" ? IsImei(key) : IsIccid(key)) || table.Find(key) != &row)
            std::abort();
    }

    // A template that names every column, and the unit's own answers.
    Configuration templ;
    ResetChannels(templ);
    NETPAR& ch = templ.NetPar[0];
    fuzzcfg::StartChannel(ch);
    ch.Enable = 1;
    ch.Type = 1;
    ch.Mqtt.User = "${imei}-${iccid}";
    for (const std::string& column : table.columns)
        ch.Mqtt.SendTheme += "${" + column + "}/";
    ch.Mqtt.Psw = table.columns.back().empty() ? "" : "${" + table.columns.back() + "}";
    templ.DataFlow[0].Enable = 1;
    templ.DataFlow[0].Up = "$$IMEI ${" + table.columns.front() + "}";
    if (!ScanPlaceholders(templ).problems.empty())
        return 0;  // a column name that cannot stand in a placeholder
    std::size_t units = 0;
    for (const ValuesRow& row : table.rows) {
        if (++units > 8)
            break;
        Configuration config = templ;
        const std::vector<Problem> problems =
            ExpandPlaceholders(config, [&](std::string_view name) -> std::optional<std::string> {
                if (name == "imei" || name == "iccid")
                    return table.KeyName() == name ? std::optional(row.cells[table.keyColumn]) : std::nullopt;
                const auto c = table.Column(name);
                if (!c || row.cells[*c].empty())
                    return std::nullopt;
                return row.cells[*c];
            });
        for (const Problem& p : problems)
            if (HasControl(p.Text()))
                std::abort();
        if (problems.empty()) {
            (void)ComposeWriteConfigCommand(config);
            (void)CheckConfiguration(config);
        }
    }
    return 0;
}

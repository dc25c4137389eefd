#include "provision/plan.h"

#include "document/document.h"
#include "document/fields.h"
#include "document/file_io.h"
#include "document/text_rules.h"
#include "document/timeout_rules.h"
#include "link/device_query.h"
#include "link/text_codec.h"
#include "provision/fingerprint.h"

#include <algorithm>

void SetPlanTemplate(ProvisionPlan& plan, std::string_view fileBytes)
{
    // What the window holds before its first read: every record empty, the channels reset.
    Configuration templ;
    ResetChannels(templ);
    ReadConfigDocument(NormaliseLineBreaks(fileBytes), templ);
    plan.templ = std::move(templ);
    // The hash covers the bytes as given, before line breaks are normalised, so files that differ
    // only in line breaks get different hashes.
    plan.templateSha256 = Sha256Hex(fileBytes);
}

bool IsStationText(std::string_view utf8)
{
    // The limit counts bytes, not characters: a Chinese character usually takes three. The round
    // trip refuses malformed UTF-8.
    return utf8.size() <= kMaxStationTextBytes && IsPrintableAnswer(utf8) && ToUtf8(FromUtf8(utf8)) == utf8;
}

// Returns false when the rules report an error, handing its value to badBaud if given and adding
// no notice.
bool ApplyFrameTimeoutRules(Configuration& config, std::vector<std::string>& notices, std::string* badBaud)
{
    const int before = ScanDecimal(config.BasicPar.ComTimeout);
    const WriteTimeoutResult rules = ApplyWriteTimeoutRules(config, BaudItemIndex(config.ComPar[0].Port), before);
    if (rules.error) {
        if (badBaud)
            *badBaud = rules.error->value;
        return false;
    }
    int value = before;
    // From 50, steps to 100, 100 and 200 give two notices, 50 to 100 and 100 to 200, and the field
    // ends as "200".
    for (const TimeoutStep& step : rules.steps) {
        if (step.newValue == value)
            continue;  // the same minimum twice: one notice
        notices.push_back(step.message + ": 串口分帧超时 raised from " + std::to_string(value) + " to " +
                          std::to_string(step.newValue));
        value = step.newValue;
    }
    // Without a change the field keeps its text exactly as written.
    if (value != before)
        config.BasicPar.ComTimeout = std::to_string(value);
    return true;
}

std::vector<std::string> CheckPlan(ProvisionPlan& plan)
{
    const PlaceholderScan scan = ScanPlaceholders(plan.templ);
    std::vector<std::string> refusals;
    for (const Problem& p : scan.problems)
        refusals.push_back(p.Text());
    for (const PlaceholderUse& use : scan.uses) {
        if (IsUnitAnswerName(use.name))
            continue;
        // A column may supply the name only when a values file was given; plan.values can be null.
        if (plan.values && plan.values->Column(use.name))
            continue;
        std::string where = use.location.Text();
        refusals.push_back(where + (where.ends_with("：") ? "" : "：") + "${" + use.name + "} is " +
                           (plan.values ? "no column of " + plan.valuesName + " and not imei, iccid or ver"
                                        : "not imei, iccid or ver, and no --values file gives it"));
    }
    if (plan.templ.ComPar[0].Enable == 0)
        refusals.push_back("device port 1 is disabled in the template: the units may no longer be configurable");

    // The fields without a placeholder are the same for every unit: a refusal there would come
    // for each of them, after it was queried. Placeholders stand in as a plain value here.
    Configuration probe = plan.templ;
    // The returned problems can be dropped: "0" always has a GBK form, and malformed fields were
    // already reported from the scan.
    ExpandPlaceholders(probe, [](std::string_view) { return std::optional<std::string>("0"); });
    std::vector<std::string> notices;
    if (ApplyFrameTimeoutRules(probe, notices)) {
        for (const Problem& p : CheckConfiguration(probe)) {
            const bool filled =
                std::any_of(scan.uses.begin(), scan.uses.end(), [&](const PlaceholderUse& u) { return u.id == p.id; });
            if (!filled)
                refusals.push_back(p.Text());
        }
    }

    const auto uses = [&](std::string_view name) {
        return std::any_of(scan.uses.begin(), scan.uses.end(),
                           [&](const PlaceholderUse& u) { return EqualsNoCase(u.name, name); });
    };
    // A column named iccid or ver asks for the unit's answer even if no template field uses it.
    plan.needIccid = uses("iccid") || (plan.values && plan.values->Column("iccid"));
    plan.needVersion = uses("ver") || (plan.values && plan.values->Column("ver"));
    return refusals;
}

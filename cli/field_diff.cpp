/*
 * Turns one field difference into a text line or a JSON object. Both forms test the credential
 * flag before they touch the two values, so a flagged value reaches neither.
 */
#include "cli/field_diff.h"

std::string DifferenceText(const FieldDifference& d, std::string_view aName, std::string_view bName)
{
    std::string where = d.location.Text();
    // A label may already end in the full-width colon; this keeps it from being doubled.
    if (!where.ends_with("："))
        where += "：";
    if (d.credential)
        return where + " differs (credential, values not shown)";
    // An absent value is worded differently from an empty one, which still goes through Quoted.
    const auto side = [](const std::optional<std::string>& v) { return v ? Quoted(*v) : "(not carried)"; };
    if (aName.empty())
        return where + " " + side(d.a) + " -> " + side(d.b);
    return where + " " + std::string(aName) + " " + side(d.a) + ", " + std::string(bName) + " " + side(d.b);
}

Json DifferenceJson(const FieldDifference& d)
{
    Json j = {{"page", d.location.page}, {"tab", d.location.tab}, {"label", d.location.label}, {"field", d.id}};
    if (d.credential) {
        j["credential"] = true;
        return j;
    }
    const auto side = [](const std::optional<std::string>& v) { return v ? Json(GbkToUtf8(*v)) : Json(nullptr); };
    j["a"] = side(d.a);
    j["b"] = side(d.b);
    return j;
}

/*
 * Compares two configurations by flattening each into its list of carried fields and merging the
 * lists by id. A shared id is reported when its values differ as text; an id found on one side
 * only is reported with the other value unset. The id sets tell the merge which side has the extra
 * field.
 */
#include "document/field_diff.h"

#include <unordered_set>

namespace {

// At least one of a and b must be non-null; a side without the field leaves its value nullopt.
FieldDifference Difference(const CarriedField* a, const CarriedField* b)
{
    const CarriedField& any = a ? *a : *b;
    FieldDifference d;
    d.id = any.id;
    d.location = any.location;
    d.credential = (a && a->credential) || (b && b->credential);
    if (a)
        d.a = a->value;
    if (b)
        d.b = b->value;
    return d;
}

}  // namespace

std::vector<FieldDifference> DiffConfigurations(const Configuration& a, const Configuration& b)
{
    const std::vector<CarriedField> left = CarriedFields(a);
    const std::vector<CarriedField> right = CarriedFields(b);
    std::unordered_set<std::string> leftIds, rightIds;
    for (const CarriedField& f : left)
        leftIds.insert(f.id);
    for (const CarriedField& f : right)
        rightIds.insert(f.id);

    // Both lists follow the same page order, so a merge keeps the result in that order.
    std::vector<FieldDifference> out;
    std::size_t i = 0, j = 0;
    while (i < left.size() || j < right.size()) {
        if (i < left.size() && j < right.size() && left[i].id == right[j].id) {
            if (left[i].value != right[j].value)
                out.push_back(Difference(&left[i], &right[j]));
            ++i, ++j;
        } else if (i < left.size() && !rightIds.contains(left[i].id)) {
            // With X, Y on the left and Y on the right, X is taken alone, then Y meets Y.
            out.push_back(Difference(&left[i], nullptr));
            ++i;
        } else if (j < right.size() && !leftIds.contains(right[j].id)) {
            out.push_back(Difference(nullptr, &right[j]));
            ++j;
        } else {
            // Not reached with two lists of one order; step on rather than loop.
            if (i < left.size())
                ++i;
            else
                ++j;
        }
    }
    return out;
}

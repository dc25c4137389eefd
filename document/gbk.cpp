/*
 * Classifies GBK and GB18030 characters from their first two bytes alone.
 */
#include "document/gbk.h"

#include <algorithm>

bool IsGbkPair(std::string_view s, std::size_t i)
{
    if (i + 1 >= s.size())
        return false;
    return IsGbkLead(static_cast<unsigned char>(s[i])) && IsGbkTrail(static_cast<unsigned char>(s[i + 1]));
}

std::size_t Gb18030CharLength(std::string_view s, std::size_t i)
{
    // The caller must keep i below s.size().
    const auto lead = static_cast<unsigned char>(s[i]);
    if (lead < 0x81 || lead == 0xFF || i + 1 >= s.size())
        return 1;
    const auto second = static_cast<unsigned char>(s[i + 1]);
    // GBK trail bytes start at 0x40, so a digit here marks a four-byte sequence; with three bytes
    // left, the result is 3.
    if (second >= 0x30 && second <= 0x39)
        return std::min<std::size_t>(4, s.size() - i);
    return 2;
}

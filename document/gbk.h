// Scanning GBK bytes: the device, the model and the files hold texts in GBK (read as GB18030, a
// superset). Standard library only.
#pragma once

#include <cstddef>
#include <string_view>

constexpr bool IsGbkLead(unsigned char c) { return c >= 0x81 && c <= 0xFE; }
constexpr bool IsGbkTrail(unsigned char c) { return c >= 0x40 && c <= 0xFE && c != 0x7F; }

// A two-byte GBK character starts at s[i]: lead byte 0x81..0xFE, trail byte 0x40..0xFE but 0x7F.
// Its trail byte may be an ASCII byte such as '\' or '[', which then belongs to the character.
bool IsGbkPair(std::string_view s, std::size_t i);

// The byte length of the GB18030 character that starts at s[i]: 1 for ASCII or a byte that starts
// none, 2 for a GBK pair, 4 for a four-byte sequence; never past the end of s.
std::size_t Gb18030CharLength(std::string_view s, std::size_t i);

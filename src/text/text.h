// Text operations on 8-bit characters, positions counted from 1.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace skorvel {

/// a to z become A to Z; every other character, codes 128 to 255 too, stays.
std::string UpperCase(std::string_view text);
std::string TrimLeft(std::string_view text);   // blanks only; a tab is not a blank
std::string TrimRight(std::string_view text);
std::string Trim(std::string_view text);

// The substring operations fail with "Illegal function call" for a negative
// count or a start below 1.
std::string LeftPart(std::string_view text, int count);
std::string RightPart(std::string_view text, int count);
std::string MiddlePart(std::string_view text, int start, int count);

/// 1-based position of `needle` in `text`, 0 when it does not occur.
int PositionOf(std::string_view text, std::string_view needle);

/// The texts one after another, in one string made at its whole length at once.
std::string Concat(std::initializer_list<std::string_view> texts);

/// The last part of a DOS or host name: what follows its last "\", "/" or ":".
std::string LastPart(std::string_view name);

}  // namespace skorvel

// DOS letter case: only a to z fold; names compare and sort without regard to it.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// a to z become A to Z; every other code, 128 to 255 too, stays.
inline char UpperLetter(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c; }

std::string UpperLetters(std::string_view text);

bool EqualIgnoringCase(std::string_view a, std::string_view b);

/// Upper-cased order of the first `limit` characters at most, on unsigned codes; where
/// one text begins the other within the limit, the shorter is the lesser.
int CompareIgnoringCase(std::string_view a, std::string_view b, std::size_t limit = std::string_view::npos);

/// The order of dir, attrib and the cached listings: upper-cased names, the host spelling breaking ties.
bool ListedBefore(std::string_view a, std::string_view b);

}  // namespace dos

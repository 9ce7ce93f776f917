// A directory's names put in the listing order once, with the upper-cased form of each.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "dos/host_directory.h"

namespace dos {

/// The first 16 characters of a name upper-cased and packed into two numbers, the first the
/// most significant, zero past the name's end: where the prefixes of two names differ, they
/// order the names' keys, in two integer comparisons.
struct PackedPrefix {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend bool operator==(const PackedPrefix&, const PackedPrefix&) = default;
};
PackedPrefix PackedPrefixOf(std::string_view name);

/// Names in the order of ListedBefore, each beside its upper-cased form (keys[i] is
/// UpperLetters(names[i])) and that form's packed prefix (prefixes[i] is
/// PackedPrefixOf(names[i])), so that a search among them compares numbers and plain bytes.
struct OrderedNames {
  std::vector<std::string> names;
  std::vector<std::string> keys;
  std::vector<PackedPrefix> prefixes;
};

/// The entries' names in the listing order; the entries give up their names.
OrderedNames InListingOrder(std::vector<DirectoryEntry>& entries);

/// The first place whose key is not below `key` (an upper-cased name with `prefix` its packed
/// prefix): where the prefixes are equal, the keys decide.
std::size_t FirstKeyNotBelow(const OrderedNames& ordered, PackedPrefix prefix, const std::string& key);

}  // namespace dos

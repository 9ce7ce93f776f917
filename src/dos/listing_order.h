// A directory's names put in the listing order once, with the folded prefix of each.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dos/opened_directory.h"

namespace dos {

/// The first 16 characters of a name upper-cased and packed into two numbers, the first the
/// most significant, zero past the name's end: where the prefixes of two names differ, they
/// order the names as CompareIgnoringCase does, in two integer comparisons.
struct PackedPrefix {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  friend bool operator==(const PackedPrefix&, const PackedPrefix&) = default;
};
PackedPrefix PackedPrefixOf(std::string_view name);

/// Names in the order of ListedBefore, each beside its packed prefix (prefixes[i] is
/// PackedPrefixOf(names[i])), so that a search among them mostly compares numbers, and its kind
/// (DirectoryEntry::type).
struct OrderedNames {
  std::vector<std::string> names;
  std::vector<PackedPrefix> prefixes;
  std::vector<unsigned char> kinds;
};

/// The entries' names and kinds in the listing order; the entries give up their names.
OrderedNames InListingOrder(std::vector<DirectoryEntry>& entries);

/// The first place whose name is not below `name` without regard to case, `prefix` being the
/// name's packed prefix: where the prefixes are equal, the names decide.
std::size_t FirstNotBelow(const OrderedNames& ordered, PackedPrefix prefix, std::string_view name);

/// The places [first, last) of the names that begin with `prefix` without regard to case.
std::pair<std::size_t, std::size_t> PlacesBeginningWith(const OrderedNames& ordered, std::string_view prefix);

}  // namespace dos

// The listing order of a whole directory: a sort of small packed keys, not of strings.
#include "dos/listing_order.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "dos/letter_case.h"

namespace dos {
namespace {

// A name's packed prefix with its place among the entries: a sort moves 24 bytes instead of
// strings, and two integer comparisons order almost every pair.
struct PackedKey {
  PackedPrefix prefix;
  std::uint32_t index = 0;
};

// Eight bytes as one number, the first the most significant (one load of the eight, where the
// compiler sees the pattern).
std::uint64_t BigEndianEight(const unsigned char* b) {
  return std::uint64_t{b[0]} << 56 | std::uint64_t{b[1]} << 48 | std::uint64_t{b[2]} << 40 | std::uint64_t{b[3]} << 32 |
         std::uint64_t{b[4]} << 24 | std::uint64_t{b[5]} << 16 | std::uint64_t{b[6]} << 8 | std::uint64_t{b[7]};
}

}  // namespace

PackedPrefix PackedPrefixOf(std::string_view name) {
  // Zero past the end: a name never packs above a longer one it begins.
  unsigned char bytes[16] = {};
  const std::size_t length = std::min(name.size(), sizeof bytes);
  for (std::size_t i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(UpperLetter(name[i]));
  return {BigEndianEight(bytes), BigEndianEight(bytes + 8)};
}

OrderedNames InListingOrder(std::vector<DirectoryEntry>& entries) {
  std::vector<PackedKey> packed;
  packed.reserve(entries.size());
  for (const DirectoryEntry& entry : entries)
    packed.push_back({PackedPrefixOf(entry.name), static_cast<std::uint32_t>(packed.size())});
  std::sort(packed.begin(), packed.end(), [&](const PackedKey& a, const PackedKey& b) {
    if (a.prefix.high != b.prefix.high) return a.prefix.high < b.prefix.high;
    if (a.prefix.low != b.prefix.low) return a.prefix.low < b.prefix.low;
    // The same first 16 bytes: the whole names decide, then the host spelling.
    return ListedBefore(entries[a.index].name, entries[b.index].name);
  });
  OrderedNames ordered;
  ordered.names.reserve(packed.size());
  ordered.prefixes.reserve(packed.size());
  ordered.kinds.reserve(packed.size());
  for (const PackedKey& item : packed) {
    ordered.names.push_back(std::move(entries[item.index].name));
    ordered.prefixes.push_back(item.prefix);
    ordered.kinds.push_back(entries[item.index].type);
  }
  return ordered;
}

std::size_t FirstNotBelow(const OrderedNames& ordered, PackedPrefix prefix, std::string_view name) {
  std::size_t low = 0, high = ordered.names.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const PackedPrefix& at = ordered.prefixes[middle];
    const bool below = at.high != prefix.high ? at.high < prefix.high
                       : at.low != prefix.low ? at.low < prefix.low
                                              : CompareIgnoringCase(ordered.names[middle], name) < 0;
    if (below)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

std::pair<std::size_t, std::size_t> PlacesBeginningWith(const OrderedNames& ordered, std::string_view prefix) {
  if (prefix.size() > 16 || prefix.find('\0') != std::string_view::npos) {
    // Beyond what the packed prefixes hold, or a character no name has: the names themselves.
    const auto& names = ordered.names;
    const auto first = std::lower_bound(names.begin(), names.end(), prefix, [](const std::string& name, std::string_view p) {
      return CompareIgnoringCase(name, p, p.size()) < 0;
    });
    const auto last = std::upper_bound(first, names.end(), prefix, [](std::string_view p, const std::string& name) {
      return CompareIgnoringCase(p, name, p.size()) < 0;
    });
    return {static_cast<std::size_t>(first - names.begin()), static_cast<std::size_t>(last - names.begin())};
  }
  // A name's first characters, as many as the prefix has, are its packed prefix with the rest
  // masked off; a shorter name has zeros there, below any character of the prefix.
  const PackedPrefix wanted = PackedPrefixOf(prefix);
  const std::size_t length = prefix.size();
  const std::uint64_t highMask = length >= 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * length));
  const std::uint64_t lowMask = length <= 8 ? 0 : length >= 16 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * (length - 8)));
  const auto order = [&](const PackedPrefix& at) {
    const std::uint64_t high = at.high & highMask, low = at.low & lowMask;
    if (high != wanted.high) return high < wanted.high ? -1 : 1;
    if (low != wanted.low) return low < wanted.low ? -1 : 1;
    return 0;
  };
  const auto& prefixes = ordered.prefixes;
  const auto first = std::partition_point(prefixes.begin(), prefixes.end(), [&](const PackedPrefix& at) { return order(at) < 0; });
  const auto last = std::partition_point(first, prefixes.end(), [&](const PackedPrefix& at) { return order(at) == 0; });
  return {static_cast<std::size_t>(first - prefixes.begin()), static_cast<std::size_t>(last - prefixes.begin())};
}

}  // namespace dos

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
  // The keys are made in the listing's order, beside the names they stand for.
  OrderedNames ordered;
  ordered.names.reserve(packed.size());
  ordered.keys.reserve(packed.size());
  ordered.prefixes.reserve(packed.size());
  for (const PackedKey& item : packed) {
    ordered.names.push_back(std::move(entries[item.index].name));
    ordered.keys.push_back(UpperLetters(ordered.names.back()));
    ordered.prefixes.push_back(item.prefix);
  }
  return ordered;
}

std::size_t FirstKeyNotBelow(const OrderedNames& ordered, PackedPrefix prefix, const std::string& key) {
  std::size_t low = 0, high = ordered.keys.size();
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    const PackedPrefix& at = ordered.prefixes[middle];
    const bool below = at.high != prefix.high ? at.high < prefix.high
                       : at.low != prefix.low ? at.low < prefix.low
                                              : ordered.keys[middle] < key;
    if (below)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

}  // namespace dos

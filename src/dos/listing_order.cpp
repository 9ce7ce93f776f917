// The listing order of a whole directory: a sort of small packed keys, not of strings.
#include "dos/listing_order.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "dos/letter_case.h"

namespace dos {
namespace {

// The first 16 bytes of an upper-cased name, most significant first and zero beyond its end,
// with the name's place among the entries: two integer comparisons order almost every pair,
// and a sort moves 24 bytes instead of strings.
struct PackedKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::uint32_t index = 0;
};

std::uint64_t PackEight(std::string_view key, std::size_t from) {
  std::uint64_t packed = 0;
  for (std::size_t i = from; i < from + 8; ++i)
    packed = packed << 8 | (i < key.size() ? static_cast<unsigned char>(key[i]) : 0u);
  return packed;
}

}  // namespace

OrderedNames InListingOrder(std::vector<DirectoryEntry>& entries) {
  std::vector<std::string> keys;
  std::vector<PackedKey> packed;
  keys.reserve(entries.size());
  packed.reserve(entries.size());
  for (const DirectoryEntry& entry : entries) {
    keys.push_back(UpperLetters(entry.name));
    packed.push_back({PackEight(keys.back(), 0), PackEight(keys.back(), 8), static_cast<std::uint32_t>(packed.size())});
  }
  std::sort(packed.begin(), packed.end(), [&](const PackedKey& a, const PackedKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    // The same first 16 bytes: the whole keys decide, then the host spelling.
    const int folded = keys[a.index].compare(keys[b.index]);
    return folded != 0 ? folded < 0 : entries[a.index].name < entries[b.index].name;
  });
  OrderedNames ordered;
  ordered.names.reserve(packed.size());
  ordered.keys.reserve(packed.size());
  for (const PackedKey& item : packed) {
    ordered.names.push_back(std::move(entries[item.index].name));
    ordered.keys.push_back(std::move(keys[item.index]));
  }
  return ordered;
}

}  // namespace dos

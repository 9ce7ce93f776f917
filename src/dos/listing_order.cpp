// The listing order of a whole directory: a sort of small packed keys, not of strings.
#include "dos/listing_order.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

#include "dos/letter_case.h"

namespace dos {
namespace {

// The first 16 bytes of a name upper-cased, most significant first and zero beyond its end,
// with the name's place among the entries: two integer comparisons order almost every pair,
// and a sort moves 24 bytes instead of strings.
struct PackedKey {
  std::uint64_t high = 0;
  std::uint64_t low = 0;
  std::uint32_t index = 0;
};

std::uint64_t PackEight(std::string_view name, std::size_t from) {
  std::uint64_t packed = 0;
  for (std::size_t i = from; i < from + 8; ++i)
    packed = packed << 8 | (i < name.size() ? static_cast<unsigned char>(UpperLetter(name[i])) : 0u);
  return packed;
}

}  // namespace

OrderedNames InListingOrder(std::vector<DirectoryEntry>& entries) {
  std::vector<PackedKey> packed;
  packed.reserve(entries.size());
  for (const DirectoryEntry& entry : entries)
    packed.push_back({PackEight(entry.name, 0), PackEight(entry.name, 8), static_cast<std::uint32_t>(packed.size())});
  std::sort(packed.begin(), packed.end(), [&](const PackedKey& a, const PackedKey& b) {
    if (a.high != b.high) return a.high < b.high;
    if (a.low != b.low) return a.low < b.low;
    // The same first 16 bytes: the whole names decide, then the host spelling.
    return ListedBefore(entries[a.index].name, entries[b.index].name);
  });
  // The keys are made in the listing's order, beside the names they stand for.
  OrderedNames ordered;
  ordered.names.reserve(packed.size());
  ordered.keys.reserve(packed.size());
  for (const PackedKey& item : packed) {
    ordered.names.push_back(std::move(entries[item.index].name));
    ordered.keys.push_back(UpperLetters(ordered.names.back()));
  }
  return ordered;
}

}  // namespace dos

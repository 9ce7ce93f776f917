// The listing order of whole directories: upper-cased names, the host spelling breaking ties,
// also where names agree on more than their first 16 bytes.
#include "dos/listing_order.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dos/letter_case.h"

namespace dos {
namespace {

using Names = std::vector<std::string>;

// The entries are built here because InListingOrder moves the names out of the vector it is given;
// the case's own list stays whole. Kind 0 stands for all, as no check reads the kinds.
OrderedNames Order(const Names& names) {
  std::vector<DirectoryEntry> entries;
  for (const std::string& name : names) entries.push_back(DirectoryEntry{name, 0});
  return InListingOrder(entries);
}

TEST(ListingOrder, PutsNamesInTheListingOrderWithTheirKeys) {
  struct Case {
    const char* label;
    Names given;  // in the host's order
    Names listed;
  };
  // "screen-rotation-" fills the 16 packed bytes, so A and B differ only at byte 17 and
  // ListedBefore has to decide. 0xC9 packs as 201, after 'Z' at 90; as a signed char it would be
  // negative and come first.
  const Case cases[] = {
      {"case folded, twins by host spelling", {"b.ans", "B.ANS", "a.asc", "B.ans"}, {"a.asc", "B.ANS", "B.ans", "b.ans"}},
      {"a name before the longer ones it begins", {"logo1.ans", "LOGO", "LOG"}, {"LOG", "LOGO", "logo1.ans"}},
      {"only a to z fold: '_' after the letters", {"_x", "a", "Z"}, {"a", "Z", "_x"}},
      {"codes from 128 on as unsigned, unfolded", {"\xe9t\xe9", "\xc9T\xc9", "zz"}, {"zz", "\xc9T\xc9", "\xe9t\xe9"}},
      {"alike in the first 16 bytes, apart after them",
       {"screen-rotation-b.ans", "SCREEN-ROTATION-A.ANS", "Screen-Rotation-a.ans"},
       {"SCREEN-ROTATION-A.ANS", "Screen-Rotation-a.ans", "screen-rotation-b.ans"}},
      {"exactly 16 bytes before 17 that begin with them",
       {"abcdefghijklmnopq", "ABCDEFGHIJKLMNOP", "abcdefghijklmnop"},
       {"ABCDEFGHIJKLMNOP", "abcdefghijklmnop", "abcdefghijklmnopq"}},
      {"twins longer than 16 bytes", {"a-long-screen-name.ANS", "A-LONG-SCREEN-NAME.ans"},
       {"A-LONG-SCREEN-NAME.ans", "a-long-screen-name.ANS"}},
      {"none", {}, {}},
  };
  for (const Case& c : cases) {
    const OrderedNames ordered = Order(c.given);
    EXPECT_EQ(ordered.names, c.listed) << c.label;
    // Stops the test on a wrong count, since the loop below indexes the prefixes by the expected
    // names.
    ASSERT_EQ(ordered.prefixes.size(), c.listed.size()) << c.label;
    for (std::size_t i = 0; i < c.listed.size(); ++i) EXPECT_EQ(ordered.prefixes[i], PackedPrefixOf(c.listed[i])) << c.label;
  }
}

// Every code at the first, the eighth, the ninth and the last of the 16 packed places: two names
// that differ there alone pack in the order CompareIgnoringCase gives them.
TEST(ListingOrder, PackedPrefixesOrderEveryCodeAsTheNamesDo) {
  for (const std::size_t place : {std::size_t{0}, std::size_t{7}, std::size_t{8}, std::size_t{15}}) {
    std::string a(16, 'm'), b(16, 'm');
    for (int first = 0; first < 256; ++first)
      for (int second = 0; second < 256; ++second) {
        a[place] = static_cast<char>(first);
        b[place] = static_cast<char>(second);
        const PackedPrefix x = PackedPrefixOf(a), y = PackedPrefixOf(b);
        const int packed = x == y ? 0 : (x.high != y.high ? x.high < y.high : x.low < y.low) ? -1 : 1;
        const int names = CompareIgnoringCase(a, b);
        ASSERT_EQ(packed, names < 0 ? -1 : names > 0 ? 1 : 0) << "place " << place << ": " << first << " against " << second;
      }
  }
}

// The names a prefix begins, whatever its length against the 16 characters packed.
TEST(ListingOrder, PlacesBeginningWithAPrefix) {
  std::vector<DirectoryEntry> entries;
  // "LOGOTYPE" is 8 characters long and "LOGOTYPE.ANSIART" 16, the ends of the two packed numbers;
  // "LOGP" follows the LOGO names directly, so a range that runs on too far takes it in.
  for (const char* name : {"LOG", "logo", "LOGO1.ANS", "logo12.ans", "LOGOTYPE", "logotype.ans", "LOGOTYPE.ANSIART",
                           "logotype.ansiart.bak", "LOGP", "news.txt", "\xe9t\xe9"})
    entries.push_back(DirectoryEntry{name, 0});
  const OrderedNames ordered = InListingOrder(entries);
  const auto beginning = [&](std::string_view prefix) {
    const auto [first, last] = PlacesBeginningWith(ordered, prefix);
    return Names(ordered.names.begin() + static_cast<std::ptrdiff_t>(first),
                 ordered.names.begin() + static_cast<std::ptrdiff_t>(last));
  };
  struct Case {
    // A view keeps its length: from a plain C string the last row would end at its NUL and search
    // for "LOG".
    std::string_view prefix;
    Names names;
  };
  // An empty prefix masks everything off, so every name matches. "LOGOTYPE." is 9 long: the high
  // number counts whole, the low one by its top byte. The 17 of "LOGOTYPE.ANSIART." go to the
  // names themselves, as does "LOG\0", which packs just like "LOG" and would otherwise match it.
  const Case cases[] = {
      {"", ordered.names},
      {"Logo", {"logo", "LOGO1.ANS", "logo12.ans", "LOGOTYPE", "logotype.ans", "LOGOTYPE.ANSIART", "logotype.ansiart.bak"}},
      {"LOGO1", {"LOGO1.ANS", "logo12.ans"}},
      {"logotype", {"LOGOTYPE", "logotype.ans", "LOGOTYPE.ANSIART", "logotype.ansiart.bak"}},
      {"LOGOTYPE.", {"logotype.ans", "LOGOTYPE.ANSIART", "logotype.ansiart.bak"}},
      {"logotype.ansiart", {"LOGOTYPE.ANSIART", "logotype.ansiart.bak"}},
      {"LOGOTYPE.ANSIART.", {"logotype.ansiart.bak"}},
      {"LOGOTYPE.ANSIART.BAKX", {}},
      {"LOGX", {}},
      {"\xe9", {"\xe9t\xe9"}},
      {"\xc9", {}},
      {std::string_view("LOG\0", 4), {}},
  };
  // Comparing whole lists checks both ends of the range; where no name is expected, it passes
  // wherever the empty range lies.
  for (const Case& c : cases) EXPECT_EQ(beginning(c.prefix), c.names) << c.prefix;
}

}  // namespace
}  // namespace dos

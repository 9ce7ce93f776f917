// Character sets: the first and the last place of any of their characters in a text.
#include "dos/character_set.h"

#include <gtest/gtest.h>

#include <string_view>

namespace dos {
namespace {

TEST(CharacterSet, FindsTheFirstAndTheLastOfItsCharacters) {
  using namespace std::string_view_literals;
  constexpr std::size_t kNone = std::string_view::npos;
  struct Case {
    std::string_view set;
    std::string_view text;
    std::size_t first;
    std::size_t last;
  };
  const Case cases[] = {
      {"\\/", "C:\\RA\\TXT/LOGO1.ANS", 2, 9},
      {"\\/", "LOGO1.ANS", kNone, kNone},
      {"\\/", "", kNone, kNone},
      {"\\/", "\\", 0, 0},
      {"\\/", "A\\", 1, 1},
      {"*?.", "LOGO*.ans", 4, 5},
      {"\xff", "a\xff" "b\xff", 1, 3},          // codes from 128 on
      {"\0"sv, "a\0b"sv, 1, 1},                  // a NUL in the set and the text
      {"", "anything", kNone, kNone},
  };
  for (const Case& c : cases) {
    const CharacterSet set(c.set);
    EXPECT_EQ(set.FirstIn(c.text), c.first) << c.text;
    EXPECT_EQ(set.LastIn(c.text), c.last) << c.text;
  }
}

}  // namespace
}  // namespace dos

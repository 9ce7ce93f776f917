// Fuzzes what the gallery reads of a screen's bytes: the rows an ANSI screen reaches, which bound
// what libansilove is given to draw, and the text of an Avatar screen, which the page shows.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_support.h"
#include "gallery/page_text.h"
#include "gallery/screen_rows.h"

using skorvel::fuzz::Require;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  // The first byte picks a small bound, so that the bound is reached within a short input.
  const int rows = 1 + data[0] % 8;
  const std::string_view screen(reinterpret_cast<const char*>(data) + 1, size - 1);

  const skorvel::gallery::DrawnPart part = skorvel::gallery::PartWithinRows(screen, rows);
  Require(part.length <= screen.size(), "the part drawn lies within the screen");
  Require(part.cut ? part.length < screen.size() : true, "a cut leaves bytes behind");
  // What is drawn stays within the bound when it is looked at again: nothing in it reaches the row.
  const skorvel::gallery::DrawnPart again = skorvel::gallery::PartWithinRows(screen.substr(0, part.length), rows);
  Require(again.length == part.length && !again.cut, "the drawn part is whole within the bound");
  const skorvel::gallery::DrawnPart more = skorvel::gallery::PartWithinRows(screen, rows + 1);
  Require(more.length >= part.length, "more rows draw no less");

  const skorvel::gallery::ScreenText text = skorvel::gallery::AvatarText(screen, rows);
  const std::size_t lines = static_cast<std::size_t>(std::count(text.text.begin(), text.text.end(), '\n'));
  Require(lines < static_cast<std::size_t>(rows), "the text stays above its last row");
  Require(text.text.size() <= static_cast<std::size_t>(rows) * 81, "each row holds 80 columns and its line end");
  return 0;
}

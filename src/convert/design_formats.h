// A design's ASCII and Avatar files made from its ANSI file: the bytes, not yet written.
#pragma once

#include <string>
#include <string_view>

#include "convert/ascii_screen.h"

namespace skorvel::convert {

struct DesignFormats {
  std::string ascii;
  std::string avatar;
  int rows = 0;
  bool cut = false;  // the design went on past the rows a screen keeps
  int sauceWidth = 0;  // the columns its SAUCE record gives, 0 for none
};

/// The screen the ANSI file draws, written as ASCII and as Avatar; a SAUCE record of the ANSI
/// file goes with both (its title, author and group, with their own size, type and rows).
DesignFormats FormatsOfAnsi(std::string_view ansiFile, AsciiGlyphs glyphs);

}  // namespace skorvel::convert

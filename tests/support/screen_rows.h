// A screen's glyphs as lines of text, for tests that say what a design draws in a glance.
#pragma once

#include <string>
#include <vector>

#include "convert/screen.h"

namespace skorvel::testing {

/// Each row's glyphs up to its last drawn cell; a cell nothing was drawn in is '.'.
inline std::vector<std::string> ScreenRows(const convert::Screen& screen) {
  std::vector<std::string> rows;
  for (int row = 0; row < screen.Rows(); ++row) {
    std::string line;
    for (int column = 0; column < convert::kColumns; ++column) {
      const convert::Cell& cell = screen.At(row, column);
      line += cell.Drawn() ? static_cast<char>(cell.glyph) : '.';
    }
    const std::size_t end = line.find_last_not_of('.');
    line.erase(end == std::string::npos ? 0 : end + 1);
    rows.push_back(line);
  }
  return rows;
}

}  // namespace skorvel::testing

// The rows a screen reaches, case by case: line ends, wraps and the cursor commands that move it.
#include "gallery/screen_rows.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace skorvel::gallery {
namespace {

TEST(ScreenRows, TheDrawnPartEndsBeforeTheFirstByteOnRowTheBound) {
  struct RowsCase {
    std::string label;
    std::string screen;
    std::size_t length;  // npos: the whole screen
    bool cut;
  };
  // Stands for the length of the case's own screen, filled in at the comparison, so that
  // whole-screen cases need no byte count.
  constexpr std::size_t kAll = std::string::npos;
  // In the wrap case the x's begin on row 1 and the row advances as column 80 is filled: the 80th
  // x moves to row 2, the 160th to row 3, so 4 + 159 bytes remain. After the line end at byte 8
  // only a Ctrl-Z and what it hides follow, hence no cut.
  const std::vector<RowsCase> cases = {
      {"three lines in three rows", "A\r\nB\r\nC", kAll, false},
      {"a fourth line", "A\r\nB\r\nC\r\nD", 8, true},
      {"a line end after the last row draws nothing more", "A\r\nB\r\nC\r\n\x1a" "SAUCE", 8, false},
      {"a long line wraps at 80 columns", "AB\r\n" + std::string(160, 'x'), 4 + 159, true},
      {"cursor down far in a few bytes", "A\x1b[99999BX", 1, true},
      {"cursor down within the rows", "A\x1b[1BX", kAll, false},
      {"cursor to a far row", "A\x1b[5000;1HX", 1, true},
      {"cursor up and home again keep it within", "A\r\nB\r\n\x1b[2AC\x1b[HD\x1b[1;1fE", kAll, false},
      {"cursor saved and restored", "\x1b[sA\r\nB\r\nC\x1b[uD", kAll, false},
      {"cursor right past the edge wraps", "A\x1b[400CX", 1, true},
      {"colours take no room", "\x1b[1;31mA\x1b[0m\r\nB\r\nC", kAll, false},
  };
  for (const RowsCase& row : cases) {
    // Rows count from 0, so with a bound of 3 the part ends before the byte or command that brings
    // the cursor to row 3.
    const DrawnPart part = PartWithinRows(row.screen, 3);
    EXPECT_EQ(part.length, row.length == kAll ? row.screen.size() : row.length) << row.label;
    EXPECT_EQ(part.cut, row.cut) << row.label;
  }
}

}  // namespace
}  // namespace skorvel::gallery

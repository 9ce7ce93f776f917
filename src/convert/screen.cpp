// The screen's cells: grown a row at a time as a design reaches it, never past kMaxRows.
#include "convert/screen.h"

#include <algorithm>

namespace skorvel::convert {

void Screen::Put(int row, int column, Cell cell) {
  if (row < 0 || column < 0 || column >= kColumns) return;
  if (row >= kMaxRows) {
    cut = true;
    return;
  }
  if (row >= rows_) {
    rows_ = row + 1;
    cells_.resize(static_cast<std::size_t>(rows_) * kColumns);
  }
  cells_[Index(row, column)] = cell;
}

void Screen::Clear() {
  cells_.clear();
  rows_ = 0;
}

int Screen::LastVisibleColumn(int row) const {
  for (int column = kColumns - 1; column >= 0; --column)
    if (!ShowsBlack(At(row, column))) return column;
  return -1;
}

void DrawAtCursor(Screen& screen, int& row, int& column, Cell cell) {
  if (column > kColumns) return;
  if (column == kColumns) {
    row = std::min(row + 1, kMaxRows);
    column = 0;
  }
  screen.Put(row, column, cell);
  if (++column == kColumns) {
    row = std::min(row + 1, kMaxRows);
    column = 0;
  }
}

int AfterTab(int column) { return std::min(column + 8, kFarColumn); }

bool ShowsBlack(const Cell& cell) {
  // Glyphs 0, 32 and 255 are blank in code page 437's font.
  const bool blank = cell.glyph == 0 || cell.glyph == ' ' || cell.glyph == 255;
  return blank && (cell.attribute & 0xF0) == 0;
}

}  // namespace skorvel::convert

// The screen a design draws: 80 columns of code page 437 characters and PC attributes, as many
// rows as the design fills, read once from ANSI or Avatar and written in every format from it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace skorvel::convert {

inline constexpr int kColumns = 80;
/// The most rows a screen keeps: far beyond any BBS screen (a caller's terminal shows 25), and a
/// bound on what a file can make a reader hold, 1.6 MB of cells whatever its size.
inline constexpr int kMaxRows = 10000;
/// The DOS console's attribute at the start and after ESC [ 0 m: grey on black.
inline constexpr std::uint8_t kPlainAttribute = 0x07;
inline constexpr std::uint8_t kBlinkBit = 0x80;  // bright background where iCE colours are on

/// One character cell. Glyph 0 with attribute 0 is a cell nothing was drawn in; it shows black
/// like a blank, and a row of only such cells is no row of the design.
struct Cell {
  std::uint8_t glyph = 0;
  std::uint8_t attribute = 0;
  bool Drawn() const { return glyph != 0 || attribute != 0; }
  bool operator==(const Cell&) const = default;
};

/// The cells, row after row, and what the reading learnt on the way.
class Screen {
 public:
  /// The rows that hold a drawn cell, the last of them included.
  int Rows() const { return rows_; }
  const Cell& At(int row, int column) const { return cells_[Index(row, column)]; }
  /// Draws one cell; a row past kMaxRows is dropped and told by Cut().
  void Put(int row, int column, Cell cell);
  /// Every cell nothing drawn in again: the screen cleared.
  void Clear();
  /// The last column of a row that shows anything other than black: -1 for a row that shows none.
  int LastVisibleColumn(int row) const;

  bool cleared = false;   // the design clears the screen before it draws (ESC [ 2 J, ^L)
  bool iceColours = false;  // the blink bit means a bright background (the file's SAUCE says so)
  bool cut = false;       // the design goes on past kMaxRows, which are dropped

 private:
  static std::size_t Index(int row, int column) {
    return static_cast<std::size_t>(row) * kColumns + static_cast<std::size_t>(column);
  }
  std::vector<Cell> cells_;
  int rows_ = 0;
};

/// Draws a glyph at the cursor and moves it on as the DOS console does: writing into the last
/// column takes it to the next row at once (no pending wrap), a cursor moved onto the right
/// edge wraps before it draws, and one beyond the edge (after a TAB) draws nothing.
void DrawAtCursor(Screen& screen, int& row, int& column, Cell cell);

/// The column a cursor may stand at past the right edge: a TAB there, or a move, draws nothing
/// further to the right, and the bound keeps the arithmetic small.
inline constexpr int kFarColumn = 4 * kColumns;

/// The cursor's column after a TAB, as ANSI and Avatar readers take it: eight columns on, drawing
/// nothing; past the edge the row's further glyphs are lost.
int AfterTab(int column);

/// True when a cell shows black alone: a blank (or nothing) on a black background, no blink.
bool ShowsBlack(const Cell& cell);

}  // namespace skorvel::convert

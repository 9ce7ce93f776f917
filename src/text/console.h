// The 25x80 text screen: a model of cells and cursor, drawn on a terminal or written as plain text.
#pragma once

#include <array>
#include <string>
#include <string_view>
#include <utility>

namespace skorvel {

inline constexpr int kScreenRows = 25;
inline constexpr int kScreenColumns = 80;

class Console {
 public:
  enum class Output {
    kTerminal,  // the model drawn with ANSI sequences
    kPlain,     // shown text and CR LF line ends only
  };

  explicit Console(Output output);

  void Clear();
  /// Rows 1 to 25, columns 1 to 80; anything else fails with "Illegal function call".
  void Locate(int row, int column);
  void Show(std::string_view text);
  void LineEnd();
  void Beep();

  /// Puts the terminal's cursor where the model's is, before output stops for a while.
  void Sync();

  /// The bytes for standard output produced since the last call.
  std::string TakeOutput();
  /// The same bytes without taking them: DropOutput forgets them and keeps their room.
  std::string_view PendingOutput() const { return output_bytes_; }
  void DropOutput() { output_bytes_.clear(); }

  Output Kind() const { return output_; }
  char Cell(int row, int column) const { return RowCells(row)[column - 1]; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  std::string RowText(int row) const { return std::string(RowCells(row).data(), kScreenColumns); }

 private:
  void NextRow();
  void PutInRow(std::string_view piece);  // text that fits in the rest of the cursor's row
  void DrawCell(char c);  // one cell's character as the terminal gets it
  void MoveTerminalCursor(int row, int column);

  using Cells = std::array<char, kScreenColumns>;
  // The cells of a row, 1 to 25. Rows 1 to 24 are a ring that starts at top_, so that a scroll
  // moves no row: it moves top_ and blanks the row that comes in at the bottom.
  // Performance-critical: bench/file-work.sh (every line a run shows past row 24 scrolls).
  const Cells& RowCells(int row) const {
    return row == kScreenRows ? cells_[kScreenRows - 1] : cells_[(top_ + row - 1) % (kScreenRows - 1)];
  }
  Cells& RowCells(int row) { return const_cast<Cells&>(std::as_const(*this).RowCells(row)); }

  Output output_;
  std::array<Cells, kScreenRows> cells_;
  int top_ = 0;  // the place in cells_ of row 1
  int row_ = 1;
  int column_ = 1;  // 81 after a character in column 80: the next one goes to the next row
  int terminalRow_ = 0;  // where the terminal's cursor is; 0 when unknown
  int terminalColumn_ = 0;
  std::string output_bytes_;
};

// The console of the process: standard output, a terminal or not.
void ClearScreen();
void LocateCursor(int row, int column);
void Show(std::string_view text);
void ShowLine(std::string_view text = {});
void Beep();
/// Writes everything shown so far to standard output.
void FlushConsole();

}  // namespace skorvel

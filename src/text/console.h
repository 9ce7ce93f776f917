// The 25x80 text screen: a model of cells and cursor, drawn on a terminal or written as plain text.
#pragma once

#include <array>
#include <string>
#include <string_view>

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
  char Cell(int row, int column) const { return cells_[row - 1][column - 1]; }
  int Row() const { return row_; }
  int Column() const { return column_; }
  std::string RowText(int row) const { return std::string(cells_[row - 1].data(), kScreenColumns); }

 private:
  void NextRow();
  void PutInRow(std::string_view piece);  // text that fits in the rest of the cursor's row
  void DrawCell(char c);  // one cell's character as the terminal gets it
  void MoveTerminalCursor(int row, int column);

  Output output_;
  std::array<std::array<char, kScreenColumns>, kScreenRows> cells_;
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

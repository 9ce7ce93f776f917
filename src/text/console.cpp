// Screen model: wrapping at column 80, rows 1 to 24 scrolling, row 25 reached only by positioning.
#include "text/console.h"

#include <algorithm>

#include "dos/code_page.h"
#include "dos/failure.h"
#include "dos/terminal.h"

namespace skorvel {

Console::Console(Output output) : output_(output) {
  for (auto& row : cells_) row.fill(' ');
}

void Console::Clear() {
  for (auto& row : cells_) row.fill(' ');
  top_ = 0;
  row_ = 1;
  column_ = 1;
  if (output_ == Output::kTerminal) {
    output_bytes_ += "\x1b[H\x1b[2J";
    terminalRow_ = 1;
    terminalColumn_ = 1;
  }
}

void Console::Locate(int row, int column) {
  if (row < 1 || row > kScreenRows || column < 1 || column > kScreenColumns)
    dos::Fail(dos::kIllegalFunctionCall, "LOCATE");
  row_ = row;
  column_ = column;
}

void Console::NextRow() {
  column_ = 1;
  if (row_ < kScreenRows - 1) {
    ++row_;
    return;
  }
  row_ = kScreenRows - 1;
  top_ = (top_ + 1) % (kScreenRows - 1);
  RowCells(kScreenRows - 1).fill(' ');
  if (output_ == Output::kTerminal) {
    for (int r = 1; r < kScreenRows; ++r) {
      MoveTerminalCursor(r, 1);
      for (const char c : RowCells(r)) DrawCell(c);
      terminalRow_ = 0;  // after the last column the terminal may wrap on its own
    }
  }
}

void Console::MoveTerminalCursor(int row, int column) {
  if (row == terminalRow_ && column == terminalColumn_) return;
  output_bytes_ += "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
  terminalRow_ = row;
  terminalColumn_ = column;
}

void Console::PutInRow(std::string_view piece) {
  std::copy(piece.begin(), piece.end(), RowCells(row_).begin() + (column_ - 1));
  if (output_ == Output::kTerminal) {
    MoveTerminalCursor(row_, column_);
    for (const char c : piece) DrawCell(c);
    // Past column 80 the terminal may wrap on its own: where its cursor is is not known.
    const int next = column_ + static_cast<int>(piece.size());
    terminalColumn_ = next <= kScreenColumns ? next : 0;
    if (terminalColumn_ == 0) terminalRow_ = 0;
  } else {
    output_bytes_ += piece;
  }
  column_ += static_cast<int>(piece.size());
}

void Console::DrawCell(char c) { dos::AppendTerminalCell(output_bytes_, c); }

void Console::Show(std::string_view text) {
  const auto room = static_cast<std::size_t>(kScreenColumns - column_ + 1);
  if (!text.empty() && column_ != 1 && (column_ > kScreenColumns || text.size() > room)) NextRow();
  while (!text.empty()) {
    if (column_ > kScreenColumns) NextRow();
    const std::string_view piece = text.substr(0, static_cast<std::size_t>(kScreenColumns - column_ + 1));
    PutInRow(piece);
    text.remove_prefix(piece.size());
  }
}

void Console::LineEnd() {
  NextRow();
  if (output_ == Output::kPlain) output_bytes_ += "\r\n";
}

void Console::Beep() { output_bytes_ += '\a'; }

void Console::Sync() {
  if (output_ == Output::kTerminal) MoveTerminalCursor(row_, column_ > kScreenColumns ? kScreenColumns : column_);
}

std::string Console::TakeOutput() {
  std::string bytes;
  bytes.swap(output_bytes_);
  return bytes;
}

namespace {

Console& TheConsole() {
  static Console console(dos::StandardOutputIsTerminal() ? Console::Output::kTerminal : Console::Output::kPlain);
  return console;
}

// The console keeps the room its output took, for the next text.
void Emit() {
  Console& console = TheConsole();
  dos::WriteStandardOutput(console.PendingOutput());
  console.DropOutput();
}

}  // namespace

void ClearScreen() { TheConsole().Clear(); Emit(); }
void LocateCursor(int row, int column) { TheConsole().Locate(row, column); }
void Show(std::string_view text) { TheConsole().Show(text); Emit(); }
void ShowLine(std::string_view text) {
  TheConsole().Show(text);
  TheConsole().LineEnd();
  // A sysop watching a terminal sees each line as it is shown, even while a long search
  // runs; a file or a pipe gets the output in large writes.
  if (TheConsole().Kind() == Console::Output::kTerminal) {
    FlushConsole();
  } else {
    Emit();
  }
}
void Beep() { TheConsole().Beep(); Emit(); }

void FlushConsole() {
  TheConsole().Sync();
  Emit();
  dos::FlushStandardOutput();
}

}  // namespace skorvel

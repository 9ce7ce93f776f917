// A small terminal that keeps only the cursor: enough to know the row each byte lands on.
#include "gallery/screen_rows.h"

#include "convert/screen.h"

namespace skorvel::gallery {
namespace {

// The columns the picture is drawn in (screen_picture.cpp), a BBS screen's.
constexpr int kColumns = convert::kColumns;
constexpr int kTab = 8;
constexpr int kLargest = 1 << 20;  // beyond any row bound: a number in a command saturates here
constexpr char kEscape = 0x1b;
constexpr char kCtrlZ = 0x1a;

struct Cursor {
  long row = 0;
  long column = 0;
  long savedRow = 0;

  void Right(long count) {
    column += count;
    row += column / kColumns;
    column %= kColumns;
  }
  void Down(long count) { row += count; }
  void Up(long count) { row = count > row ? 0 : row - count; }
};

// A command's numbers (ESC [ n ; m ... final), each saturated; the index of its final byte, or
// the screen's end where it has none.
struct Command {
  long first = 0;  // 0: not given
  char final = 0;
  std::size_t end = 0;
};

Command ReadCommand(std::string_view screen, std::size_t at) {
  Command command;
  bool firstDone = false;
  std::size_t i = at + 2;
  for (; i < screen.size(); ++i) {
    const char c = screen[i];
    if (c >= '0' && c <= '9') {
      if (!firstDone && command.first < kLargest) command.first = command.first * 10 + (c - '0');
    } else if (c == ';') {
      firstDone = true;
    } else if (c >= 0x40 && c <= 0x7e) {
      command.final = c;
      break;
    }
  }
  command.end = i;
  return command;
}

void Apply(const Command& command, Cursor& cursor) {
  const long count = command.first == 0 ? 1 : command.first;
  switch (command.final) {
    case 'B': case 'E': cursor.Down(count); break;
    case 'A': case 'F': cursor.Up(count); break;
    case 'C': cursor.Right(count); break;
    case 'H': case 'f': cursor.row = count - 1; break;
    case 's': cursor.savedRow = cursor.row; break;
    case 'u': cursor.row = cursor.savedRow; break;
    default: break;
  }
}

// True when a byte from `at` on would be drawn: a character before the end of the art.
bool DrawsMore(std::string_view screen, std::size_t at) {
  for (; at < screen.size() && screen[at] != kCtrlZ; ++at)
    if (static_cast<unsigned char>(screen[at]) >= 0x20 || screen[at] == kEscape) return true;
  return false;
}

}  // namespace

DrawnPart PartWithinRows(std::string_view screen, int rows) {
  Cursor cursor;
  for (std::size_t at = 0; at < screen.size(); ++at) {
    const std::size_t start = at;
    const char c = screen[at];
    if (c == kEscape && at + 1 < screen.size() && screen[at + 1] == '[') {
      const Command command = ReadCommand(screen, at);
      Apply(command, cursor);
      at = command.end;
    } else if (c == '\n') {
      cursor.Down(1);
      cursor.column = 0;
    } else if (c == '\r') {
      cursor.column = 0;
    } else if (c == '\t') {
      cursor.Right(kTab);
    } else {
      cursor.Right(1);
    }
    if (cursor.row >= rows) return {start, DrawsMore(screen, start)};
  }
  return {screen.size(), false};
}

}  // namespace skorvel::gallery

// The screen model: wrapping, the long-text rule, scrolling, positions, and the bytes for a terminal or a file.
#include "text/console.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <string>

#include "dos/failure.h"

namespace skorvel {
namespace {

using Output = Console::Output;

// A minimal VT100 of 25x80 with autowrap, for the sequences the console writes:
// ESC[H, ESC[2J, ESC[row;colH and printable bytes. Anything else fails the test.
class Vt100 {
 public:
  Vt100() { Clear(); }

  void Feed(const std::string& bytes) {
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      const char c = bytes[i];
      if (c == '\x1b') {
        ASSERT_LT(i + 1, bytes.size());
        ASSERT_EQ(bytes[i + 1], '[');
        const std::size_t end = bytes.find_first_of("HJ", i + 2);
        ASSERT_NE(end, std::string::npos);
        const std::string arguments = bytes.substr(i + 2, end - i - 2);
        if (bytes[end] == 'J') {
          ASSERT_EQ(arguments, "2");
          Clear(false);
        } else if (arguments.empty()) {
          row_ = column_ = 1;
          pendingWrap_ = false;
        } else {
          const std::size_t semicolon = arguments.find(';');
          ASSERT_NE(semicolon, std::string::npos);
          row_ = std::atoi(arguments.substr(0, semicolon).c_str());
          column_ = std::atoi(arguments.substr(semicolon + 1).c_str());
          ASSERT_TRUE(row_ >= 1 && row_ <= 25 && column_ >= 1 && column_ <= 80) << arguments;
          pendingWrap_ = false;
        }
        i = end;
        continue;
      }
      ASSERT_TRUE(static_cast<unsigned char>(c) >= 32 && c != 127) << "control code " << int(c);
      if (pendingWrap_) {
        ASSERT_LT(row_, 25) << "the terminal would scroll on its own";
        ++row_;
        column_ = 1;
        pendingWrap_ = false;
      }
      cells_[row_ - 1][column_ - 1] = c;
      if (column_ == 80) pendingWrap_ = true;
      else ++column_;
    }
  }

  std::string RowText(int row) const { return std::string(cells_[row - 1].data(), 80); }
  int Row() const { return row_; }
  int Column() const { return column_; }

 private:
  void Clear(bool home = true) {
    for (auto& row : cells_) row.fill(' ');
    if (home) row_ = column_ = 1;
  }
  std::array<std::array<char, 80>, 25> cells_;
  int row_ = 1, column_ = 1;
  bool pendingWrap_ = false;
};

// A console of either kind with text on it, and the screen a terminal shows from its bytes.
struct Screen {
  explicit Screen(Output output) : console(output) { console.Clear(); }
  Console console;
  Vt100 terminal;
  std::string bytes;

  void Take() {
    const std::string more = console.TakeOutput();
    bytes += more;
    terminal.Feed(more);
  }
  // The terminal shows exactly the model: every row, and the cursor.
  void ExpectTerminalMatchesModel() {
    console.Sync();
    Take();
    for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(terminal.RowText(row), console.RowText(row)) << "row " << row;
    EXPECT_EQ(terminal.Row(), console.Row());
    EXPECT_EQ(terminal.Column(), std::min(console.Column(), kScreenColumns));
  }
};

std::string Trimmed(const std::string& row) { return row.substr(0, row.find_last_not_of(' ') + 1); }

TEST(Console, WrapsAtColumn80) {
  for (const Output output : {Output::kTerminal, Output::kPlain}) {
    Screen screen(output);
    screen.console.Show(std::string(85, 'x'));
    EXPECT_EQ(screen.console.RowText(1), std::string(80, 'x'));
    EXPECT_EQ(Trimmed(screen.console.RowText(2)), "xxxxx");
    EXPECT_EQ(screen.console.Row(), 2);
    EXPECT_EQ(screen.console.Column(), 6);
    if (output == Output::kTerminal) {
      screen.ExpectTerminalMatchesModel();
    } else {
      EXPECT_EQ(screen.console.TakeOutput(), std::string(85, 'x'));  // no line end where none was shown
    }
  }
}

TEST(Console, TheLongTextRule) {
  struct Case {
    const char* label;
    int column;            // where the cursor stands
    std::size_t length;    // of the text shown
    int row, endColumn;    // where its first character lands, and the cursor after
    int firstColumn;
  };
  const Case cases[] = {
      {"fits exactly", 75, 6, 1, 81, 75},
      {"one too long: next row", 75, 7, 2, 8, 1},
      {"longer than a row, from column 1: wraps in place", 1, 90, 1, 11, 1},
      {"longer than a row, not from column 1", 2, 90, 2, 11, 1},
      {"after column 80 was filled", 1, 80, 1, 81, 1},
  };
  for (const Case& c : cases) {
    Screen screen(Output::kTerminal);
    screen.console.Locate(1, c.column);
    screen.console.Show(std::string(c.length, 'y'));
    EXPECT_EQ(screen.console.Cell(c.row, c.firstColumn), 'y') << c.label;
    if (c.firstColumn > 1) {
      EXPECT_EQ(screen.console.Cell(c.row, c.firstColumn - 1), ' ') << c.label;
    }
    EXPECT_EQ(screen.console.Column(), c.endColumn) << c.label;
    screen.ExpectTerminalMatchesModel();
  }
  Screen full(Output::kPlain);
  full.console.Show(std::string(80, 'a'));
  full.console.Show("b");  // the cursor is past column 80: the next text starts the next row
  EXPECT_EQ(full.console.Cell(2, 1), 'b');
  EXPECT_EQ(full.console.Column(), 2);
}

TEST(Console, ExactlyEightyCharactersThenALineEnd) {
  for (const Output output : {Output::kTerminal, Output::kPlain}) {
    Screen screen(output);
    screen.console.Show(std::string(80, 'z'));
    screen.console.LineEnd();
    screen.console.Show("next");
    EXPECT_EQ(Trimmed(screen.console.RowText(2)), "next");  // one row down, no empty row between
    EXPECT_EQ(screen.console.Row(), 2);
    if (output == Output::kTerminal) {
      screen.ExpectTerminalMatchesModel();
    } else {
      EXPECT_EQ(screen.console.TakeOutput(), std::string(80, 'z') + "\r\nnext");
    }
  }
}

TEST(Console, LineEndsScrollRows1To24) {
  Screen screen(Output::kTerminal);
  screen.console.Locate(25, 1);
  screen.console.Show("status row");
  screen.console.Locate(1, 1);
  screen.console.Show("top");
  for (int row = 2; row <= 24; ++row) {
    screen.console.LineEnd();
    screen.console.Show("row " + std::to_string(row));
  }
  EXPECT_EQ(screen.console.Row(), 24);
  screen.console.LineEnd();  // on row 24: scroll
  EXPECT_EQ(screen.console.Row(), 24);
  EXPECT_EQ(screen.console.Column(), 1);
  EXPECT_EQ(Trimmed(screen.console.RowText(1)), "row 2");
  EXPECT_EQ(Trimmed(screen.console.RowText(23)), "row 24");
  EXPECT_EQ(Trimmed(screen.console.RowText(24)), "");
  EXPECT_EQ(Trimmed(screen.console.RowText(25)), "status row");  // row 25 never scrolls
  screen.ExpectTerminalMatchesModel();

  // More scrolls than rows: each row keeps the line it was given, in order.
  for (int i = 1; i <= 40; ++i) {
    screen.console.LineEnd();
    screen.console.Show("line " + std::to_string(i));
  }
  EXPECT_EQ(screen.console.Row(), 24);  // line ends never reach row 25
  for (int row = 1; row <= 24; ++row) EXPECT_EQ(Trimmed(screen.console.RowText(row)), "line " + std::to_string(16 + row));
  EXPECT_EQ(Trimmed(screen.console.RowText(25)), "status row");
  screen.ExpectTerminalMatchesModel();
}

TEST(Console, ALineEndOnRow25ScrollsAndReturnsToRow24) {
  Screen screen(Output::kTerminal);
  screen.console.Show("first");
  screen.console.Locate(24, 1);
  screen.console.Show("on 24");
  screen.console.Locate(25, 1);
  screen.console.Show("on 25");
  screen.console.LineEnd();
  EXPECT_EQ(screen.console.Row(), 24);
  EXPECT_EQ(screen.console.Column(), 1);
  EXPECT_EQ(Trimmed(screen.console.RowText(23)), "on 24");
  EXPECT_EQ(Trimmed(screen.console.RowText(25)), "on 25");
  EXPECT_EQ(Trimmed(screen.console.RowText(1)), "");
  screen.ExpectTerminalMatchesModel();
}

TEST(Console, WrappingOnTheLastRowsScrolls) {
  Screen screen(Output::kTerminal);
  screen.console.Locate(24, 75);
  screen.console.Show("0123456789");  // too long for row 24: starts on the next row, which scrolls
  EXPECT_EQ(screen.console.Row(), 24);
  EXPECT_EQ(Trimmed(screen.console.RowText(24)), "0123456789");
  screen.ExpectTerminalMatchesModel();

  screen.console.Locate(25, 1);
  screen.console.Show(std::string(81, 'w'));  // the 81st character of row 25 scrolls rows 1 to 24
  EXPECT_EQ(screen.console.RowText(25), std::string(80, 'w'));
  EXPECT_EQ(Trimmed(screen.console.RowText(24)), "w");
  EXPECT_EQ(Trimmed(screen.console.RowText(23)), "0123456789");
  screen.ExpectTerminalMatchesModel();
}

TEST(Console, Positions) {
  struct Case {
    int row, column;
    bool accepted;
  };
  const Case cases[] = {{1, 1, true},   {25, 80, true},  {6, 3, true},   {0, 1, false}, {1, 0, false},
                        {5, 0, false},  {26, 1, false},  {1, 81, false}, {-1, 5, false}, {26, 81, false}};
  for (const Case& c : cases) {
    Console console(Output::kPlain);
    console.Locate(3, 4);
    try {
      console.Locate(c.row, c.column);
      EXPECT_TRUE(c.accepted) << c.row << "," << c.column;
      EXPECT_EQ(console.Row(), c.row);
      EXPECT_EQ(console.Column(), c.column);
    } catch (const dos::Failure& failure) {
      EXPECT_FALSE(c.accepted) << c.row << "," << c.column;
      EXPECT_EQ(dos::MessageOf(failure.code), "Illegal function call");
      EXPECT_EQ(console.Row(), 3);  // the cursor does not move
      EXPECT_EQ(console.Column(), 4);
    }
  }
}

TEST(Console, ClearBlanksEveryCellAndHomesTheCursor) {
  Screen screen(Output::kTerminal);
  screen.console.Locate(25, 80);
  screen.console.Show("x");
  screen.console.Locate(10, 10);
  screen.console.Show("text");
  screen.console.Clear();
  for (int row = 1; row <= kScreenRows; ++row) EXPECT_EQ(screen.console.RowText(row), std::string(80, ' '));
  EXPECT_EQ(screen.console.Row(), 1);
  EXPECT_EQ(screen.console.Column(), 1);
  screen.ExpectTerminalMatchesModel();
}

TEST(Console, PlainOutputIsTheTextAndCrLfOnly) {
  Console console(Output::kPlain);
  console.Clear();
  console.LineEnd();
  console.Show("SKORVEL");
  console.LineEnd();
  console.Locate(6, 3);
  console.Show("Version ");
  console.Show("1.7");
  console.LineEnd();
  console.Beep();
  console.Show(std::string("a\x01\xb0", 3));
  console.Locate(18, 1);
  console.Sync();
  EXPECT_EQ(console.TakeOutput(), "\r\nSKORVEL\r\nVersion 1.7\r\n\a" "a\x01\xb0");
  EXPECT_EQ(console.Cell(6, 3), 'V');  // positioning still acts on the screen
}

TEST(Console, TerminalOutputBytes) {
  Console console(Output::kTerminal);
  console.Clear();
  console.Locate(6, 3);
  console.Show("Version ");
  console.Show("1.7");
  console.LineEnd();
  console.Show("a\tb");
  console.Beep();
  console.Locate(18, 1);
  console.Sync();
  // Control codes other than the beep show as a blank, so that every cell stays one column.
  EXPECT_EQ(console.TakeOutput(), "\x1b[H\x1b[2J\x1b[6;3HVersion 1.7\x1b[7;1Ha b\a\x1b[18;1H");
  EXPECT_EQ(console.Cell(7, 2), '\t');
}

TEST(Console, ScrollingRedrawsCellsAsTheyWereDrawn) {
  Console console(Output::kTerminal);
  console.Clear();
  console.Locate(24, 1);
  console.Show("a\x1b[2Jb\x80");
  (void)console.TakeOutput();
  console.LineEnd();  // rows 1 to 24 scroll up, and the text is drawn again on row 23
  const std::string bytes = console.TakeOutput();
  // The redrawn row holds the blank and the glyph the terminal saw first, never the codes themselves.
  EXPECT_NE(bytes.find("a [2Jb\xc3\x87"), std::string::npos);
  EXPECT_EQ(bytes.find("\x1b[2J"), std::string::npos);
  EXPECT_EQ(bytes.find('\x80'), std::string::npos);
}

TEST(Console, TheUpperHalfShowsAsTheDosFontDrawsIt) {
  Console terminal(Output::kTerminal);
  terminal.Locate(1, 1);
  terminal.Show("\x80\x82\xb0\xc4\xc9\xdb\xe1\xfe");
  EXPECT_EQ(terminal.TakeOutput(), "\x1b[1;1HÇé░─╔█ß■");
  EXPECT_EQ(terminal.Column(), 9);  // one cell each
  Console plain(Output::kPlain);
  plain.Show("\x80\xb0\xff");
  EXPECT_EQ(plain.TakeOutput(), "\x80\xb0\xff");  // a file gets the bytes as they are
}

}  // namespace
}  // namespace skorvel

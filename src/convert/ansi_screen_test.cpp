// The ANSI reader, case by case: what each sequence and byte draws where, and in which colours.
#include "convert/ansi_screen.h"

#include <gtest/gtest.h>

#include "support/screen_rows.h"

namespace skorvel::convert {
namespace {

using testing::ScreenRows;
using Rows = std::vector<std::string>;

// As wide as the screen, so the next glyph shows whether the cursor wrapped.
const std::string k80(80, 'X');

// Rows are spelled as ScreenRows gives them: a dot for a cell nothing drew in, a space for a drawn
// blank, and nothing after a row's last drawn cell.
struct DrawCase {
  const char* label;
  std::string text;
  Rows rows;
};

TEST(AnsiScreen, EachSequenceDrawsWhereTheDosConsoleDraws) {
  // The edge cases rest on the column kept between glyphs. TAB adds eight instead of going to a
  // tab stop: 1 to 9; 72 to 80, the edge, which wraps; 73 to 81, past the edge, where glyphs are
  // lost until CR LF. CSI C is held at 80 and so wraps, while CSI H can put the cursor past the
  // edge.
  const std::vector<DrawCase> cases = {
      {"plain text", "AB", {"AB"}},
      {"CR LF", "AB\r\nC", {"AB", "C"}},
      {"LF alone starts the row too", "AB\nC", {"AB", "C"}},
      {"CR alone returns: overprinting", "ABC\rX", {"XBC"}},
      {"a full row wraps at once", k80 + "Y", {k80, "Y"}},
      {"a full row then CR LF leaves an empty row", k80 + "\r\nY", {k80, "", "Y"}},
      {"overwriting after a move left", "ABCDE\x1b[3DXY", {"ABXYE"}},
      {"left stops at the first column", "AB\x1b[9DX", {"XB"}},
      {"right moves over cells without drawing", "A\x1b[3CB", {"A...B"}},
      {"right onto the edge wraps before the next glyph", "AB\x1b[100CZ", {"AB", "Z"}},
      {"up stops at the first row", "A\r\n\x1b[5AB", {"B"}},
      {"down, then on in the same column", "AB\x1b[2BC", {"AB", "", "..C"}},
      {"a move without a number moves one", "A\x1b[CB", {"A.B"}},
      {"position H", "AB\x1b[3;5HZ", {"AB", "", "....Z"}},
      {"position f", "AB\x1b[2;2fZ", {"AB", ".Z"}},
      {"position without numbers is home", "AB\x1b[HZ", {"ZB"}},
      {"position 0 is 1", "AB\x1b[0;0HZ", {"ZB"}},
      {"position past the right edge draws nothing", "AB\x1b[1;90HZ", {"AB"}},
      {"save and restore", "AB\x1b[sCD\r\nEF\x1b[uZ", {"ABZD", "EF"}},
      {"restore without a save is home", "AB\x1b[uZ", {"ZB"}},
      {"clear the screen homes the cursor", "AB\r\nCD\x1b[2JZ", {"Z"}},
      {"clear of a part is no clear", "AB\x1b[JZ", {"ABZ"}},
      {"clear to the end of the row", "ABCDEF\x1b[4D\x1b[KZ", {"ABZ" + std::string(77, ' ')}},
      {"TAB moves eight columns", "A\tB", {"A........B"}},
      {"TAB onto the edge wraps", std::string(72, 'X') + "\tB", {std::string(72, 'X'), "B"}},
      {"TAB past the edge: the row's rest is lost", std::string(73, 'X') + "\tBC\r\nD",
       {std::string(73, 'X'), "D"}},
      {"control codes are glyphs", "\x01\x02\x03\x07\x08\x0b\x0c\x10\x11\x16\x19\x7f",
       {"\x01\x02\x03\x07\x08\x0b\x0c\x10\x11\x16\x19\x7f"}},
      {"code page 437 glyphs", "\xc9\xcd\xbb\xb0\xdb", {"\xc9\xcd\xbb\xb0\xdb"}},
      {"a lone escape is dropped", "A\x1b" "B", {"AB"}},
      {"a private sequence draws nothing", "A\x1b[?7hB\x1b[=3hC", {"ABC"}},
      {"an unknown sequence draws nothing", "A\x1b[1;2;3tB\x1b[6nC", {"ABC"}},
      {"a sequence broken off by a control byte", "A\x1b[3\r\nB", {"A", "B"}},
      {"a sequence at the end", "AB\x1b[3", {"AB"}},
  };
  for (const DrawCase& c : cases) EXPECT_EQ(ScreenRows(ReadAnsiScreen(c.text)), c.rows) << c.label;
}

struct AttributeCase {
  const char* label;
  std::string text;  // draws "A" last
  // Blink is bit 7, background bits 4 to 6, bright bit 3, foreground bits 0 to 2: blinking grey on
  // blue is 0x80 + 0x10 + 0x07 = 0x97.
  int attribute;
};

TEST(AnsiScreen, SgrGivesThePcAttribute) {
  // Reverse swaps the colours when a cell is drawn, not when the code is read, so 7;31 puts red
  // (4) in the background: 0x40. Bright is added after the swap: 1;7 gives 0x70 + 0x08 = 0x78.
  const std::vector<AttributeCase> cases = {
      {"the start is grey on black", "A", 0x07},
      {"ANSI red is PC colour 4", "\x1b[31mA", 0x04},
      {"ANSI blue is PC colour 1", "\x1b[34mA", 0x01},
      {"ANSI yellow is PC brown", "\x1b[33mA", 0x06},
      {"ANSI cyan background", "\x1b[46mA", 0x37},
      {"bright", "\x1b[1;31mA", 0x0C},
      {"bright after the colour", "\x1b[31;1mA", 0x0C},
      {"blink", "\x1b[5;44mA", 0x97},
      {"reverse", "\x1b[7mA", 0x70},
      {"reverse swaps the colours given after it", "\x1b[7;31mA", 0x40},
      {"bright stays on the foreground shown", "\x1b[1;7mA", 0x78},
      {"0 resets", "\x1b[1;5;31;44m\x1b[0mA", 0x07},
      {"nothing resets", "\x1b[1;31m\x1b[mA", 0x07},
      {"a reset inside one sequence", "\x1b[1;31;0;32mA", 0x02},
      {"codes the DOS console does not know change nothing", "\x1b[31m\x1b[22;25;27;39;49;91;101mA", 0x04},
  };
  for (const AttributeCase& c : cases) {
    const Screen screen = ReadAnsiScreen(c.text);
    // A failure here ends the whole test before the cell is read, so later cases are not tried.
    ASSERT_EQ(screen.Rows(), 1) << c.label;
    EXPECT_EQ(screen.At(0, 0).attribute, c.attribute) << c.label;
  }
}

TEST(AnsiScreen, ClearToTheEndOfTheRowTakesTheBackground) {
  // The erase starts at the cursor, column 2, so B in column 1 keeps the attribute it was drawn
  // with.
  const Screen screen = ReadAnsiScreen("AB\x1b[44m\x1b[K");
  EXPECT_EQ(screen.At(0, 1).attribute, 0x07);
  EXPECT_EQ(screen.At(0, 2).attribute, 0x17);
  EXPECT_EQ(screen.At(0, 79).attribute, 0x17);
  EXPECT_EQ(screen.LastVisibleColumn(0), 79);
}

TEST(AnsiScreen, TellsAClearedScreen) {
  EXPECT_FALSE(ReadAnsiScreen("AB").cleared);
  EXPECT_TRUE(ReadAnsiScreen("\x1b[2JAB").cleared);
  EXPECT_TRUE(ReadAnsiScreen("\x1b[2J").cleared);
}

TEST(AnsiScreen, KeepsNoMoreThanItsRowsWhateverTheFileAsks) {
  // Each move is held at kMaxRows, so the second goes no further than the first; Z is dropped
  // there and sets cut, and Rows counts only the row of A.
  const Screen far = ReadAnsiScreen("A\x1b[9999B\x1b[9999BZ");
  EXPECT_EQ(far.Rows(), 1);
  EXPECT_TRUE(far.cut);

  std::string tall;
  for (int row = 0; row < kMaxRows + 50; ++row) tall += "X\r\n";
  const Screen screen = ReadAnsiScreen(tall);
  EXPECT_EQ(screen.Rows(), kMaxRows);
  EXPECT_TRUE(screen.cut);
  EXPECT_FALSE(ReadAnsiScreen("X\r\nY").cut);

  // Numbers of any length stay numbers of the bound.
  const Screen big = ReadAnsiScreen("\x1b[" + std::string(5000, '9') + "CZ");
  // The parameter is capped at 9999 after each digit and cannot overflow; the column is then held
  // at 80, so Z wraps and leaves the first row empty.
  EXPECT_EQ(ScreenRows(big), (std::vector<std::string>{"", "Z"}));
}

}  // namespace
}  // namespace skorvel::convert

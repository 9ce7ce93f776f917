// The Avatar writer byte by byte: each code, the repeat's bounds, the attribute changes.
#include "convert/avatar_screen.h"

#include <gtest/gtest.h>

#include "convert/ansi_screen.h"
#include "convert/avatar_reader.h"
#include "support/screen_rows.h"

namespace skorvel::convert {
namespace {

// ^V^A a, ^V^B, ^Y c n, ^L spelled out, so that each row reads as the bytes it wants.
std::string Attr(int attribute) { return std::string("\x16\x01") + static_cast<char>(attribute); }
const std::string kBlinkOn = "\x16\x02";
// The count goes in as one raw byte, so Repeat('X', 25) is ^Y, X and the byte 0x19, not the digits
// 25.
std::string Repeat(char glyph, int count) { return std::string("\x19") + glyph + static_cast<char>(count); }
const std::string kClear = "\x0c";

// The input is ANSI, not a Screen built by hand: a case goes through ReadAnsiScreen first, so a
// change in that reader can fail it too.
struct WriteCase {
  const char* label;
  std::string ansi;
  std::string avatar;
};

TEST(AvatarScreen, WritesEachCodeWhereTheScreenNeedsIt) {
  // ANSI and the attribute byte number colours differently: 31 is 0x04, 44 is 0x10, and bold adds
  // 0x08. A design that ends in another attribute than 0x07 closes with Attr(0x07). Bold green on
  // blue is 0x1A, the Ctrl-Z: a blank takes 0x17 instead, as its foreground does not show, while
  // the B keeps Attr(0x1A). Blink has to follow a new colour again, because ^V^A turns it off.
  const std::vector<WriteCase> cases = {
      {"the attribute first, as the terminal's is not known", "AB", Attr(0x07) + "AB"},
      {"clear screen where the design clears, then its attribute", "\x1b[2JAB", kClear + Attr(0x07) + "AB"},
      {"CR LF between rows, none after the last", "A\r\nB\r\n", Attr(0x07) + "A\r\nB"},
      {"empty rows stay rows", "A\r\n\r\n\r\nB", Attr(0x07) + "A\r\n\r\n\r\nB"},
      {"blanks at a row's end are left out", "A   \x1b[0m   \r\nB", Attr(0x07) + "A\r\nB"},
      {"a full row needs no line end", std::string(79, 'a') + "b" + "C",
       Attr(0x07) + Repeat('a', 79) + "b" + "C"},
      {"cells nothing drew in are blanks", "\x1b[5CX", Attr(0x07) + Repeat(' ', 5) + "X"},
      {"three alike are written out", "XXX", Attr(0x07) + "XXX"},
      {"four alike are a repeat", "XXXX", Attr(0x07) + Repeat('X', 4)},
      {"a whole row is one repeat", std::string(80, '\xdb'), Attr(0x07) + Repeat('\xdb', 80)},
      {"a repeat ends at the row's end", std::string(80, 'X') + "XXXXX",
       Attr(0x07) + Repeat('X', 80) + Repeat('X', 5)},
      {"a repeat ends where the attribute changes", "XXXX\x1b[31mXXXX",
       Attr(0x07) + Repeat('X', 4) + Attr(0x04) + Repeat('X', 4) + Attr(0x07)},
      {"the plain attribute at the end", "\x1b[1;31mA", Attr(0x0C) + "A" + Attr(0x07)},
      {"an attribute is set once for its run", "\x1b[32mAB\x1b[32mC", Attr(0x02) + "ABC" + Attr(0x07)},
      {"blink after the colours", "\x1b[5;31mA", Attr(0x04) + kBlinkOn + "A" + Attr(0x07)},
      {"blink on alone where the colours stay", "A\x1b[5mB", Attr(0x07) + "A" + kBlinkOn + "B" + Attr(0x07)},
      {"blink off is a new attribute", "\x1b[5mA\x1b[0mB", Attr(0x07) + kBlinkOn + "A" + Attr(0x07) + "B"},
      {"blink kept across a change of colour", "\x1b[5;31mA\x1b[32mB",
       Attr(0x04) + kBlinkOn + "A" + Attr(0x02) + kBlinkOn + "B" + Attr(0x07)},
      {"a blank keeps the foreground in force", "\x1b[31mA\x1b[37m B", Attr(0x04) + "A " + Attr(0x07) + "B"},
      {"a blank on a background is drawn", "\x1b[44m   \x1b[0m", Attr(0x17) + "   " + Attr(0x07)},
      {"Avatar's own codes as glyphs are repeats of one", "\x16\x19", Attr(0x07) + Repeat('\x16', 1) + Repeat('\x19', 1)},
      {"no count is a Ctrl-Z", std::string(26, 'X'), Attr(0x07) + Repeat('X', 25) + "X"},
      {"no count is a Ctrl-Z, for a glyph that needs a repeat too", std::string(26, '\x16'),
       Attr(0x07) + Repeat('\x16', 25) + Repeat('\x16', 1)},
      {"a blank's attribute is no Ctrl-Z", "\x1b[1;32;44m   ", Attr(0x17) + "   " + Attr(0x07)},
      {"a blank keeps no foreground that would make a Ctrl-Z", "\x1b[1;32mA\x1b[44m B",
       Attr(0x0A) + "A" + Attr(0x17) + " " + Attr(0x1A) + "B" + Attr(0x07)},
      {"a BBS's codes go as they are", "\x01\x06N\x0bS\x03\x10\x0c\x07\x08", Attr(0x07) + "\x01\x06N\x0bS\x03\x10\x0c\x07\x08"},
  };
  for (const WriteCase& c : cases) EXPECT_EQ(AvatarScreen(ReadAnsiScreen(c.ansi)), c.avatar) << c.label;
}

TEST(AvatarScreen, ADesignTallerThanTheTerminalHasNoCursorPosition) {
  std::string ansi;
  // The colour changes from row to row, so attribute codes stand between the rows that are read
  // back.
  for (int row = 0; row < 60; ++row) ansi += "\x1b[" + std::to_string(31 + row % 7) + "mrow " + std::to_string(row) + "\r\n";
  const std::string avatar = AvatarScreen(ReadAnsiScreen(ansi));
  // ^V^H is the reader's cursor position: one would name a row of the 25 on the terminal, not a
  // row of the design.
  EXPECT_EQ(avatar.find("\x16\x08"), std::string::npos);
  // Both sides come out as rows of glyphs, without attributes, so this holds the text and its rows
  // over the scroll past row 25, not the colours.
  EXPECT_EQ(testing::ScreenRows(ReadAvatarScreen(avatar)), testing::ScreenRows(ReadAnsiScreen(ansi)));
}

TEST(AvatarScreen, TakesFewerBytesThanTheAnsiOfABlockDesign) {
  std::string ansi = "\x1b[2J";
  for (int row = 0; row < 20; ++row)
    ansi += "\x1b[1;34;44m" + std::string(20, '\xdb') + "\x1b[0;36m" + std::string(40, '\xb1') + "\x1b[0m\r\n";
  // An ANSI row takes 10 + 20 + 7 + 40 + 4 + 2 = 83 bytes, so the design takes 1664 and the limit
  // is 554. An Avatar row takes two attributes, two repeats and CR LF, 14 bytes, about 280 in all.
  // With its glyphs written out one by one it would take over 1300, so the test fails if the
  // repeats go.
  EXPECT_LT(AvatarScreen(ReadAnsiScreen(ansi)).size(), ansi.size() / 3);
}

}  // namespace
}  // namespace skorvel::convert

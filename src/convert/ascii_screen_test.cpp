// The ASCII writer: lines of the screen's glyphs, and the plain choice for terminals without them.
#include "convert/ascii_screen.h"

#include <gtest/gtest.h>

#include "convert/ansi_screen.h"
#include "convert/avatar_reader.h"

namespace skorvel::convert {
namespace {

struct AsciiCase {
  const char* label;
  std::string ansi;
  std::string ascii;
};

TEST(AsciiScreen, WritesTheGlyphsRowByRow) {
  const std::vector<AsciiCase> cases = {
      {"a line ends CR LF", "AB", "AB\r\n"},
      {"colours are left out", "\x1b[1;31mA\x1b[44mB\x1b[0mC", "ABC\r\n"},
      {"blanks at a line's end are dropped", "AB   \x1b[44m   \x1b[0m\r\nC", "AB\r\nC\r\n"},
      {"empty rows stay", "A\r\n\r\nB", "A\r\n\r\nB\r\n"},
      {"cells nothing drew in are blanks", "A\x1b[4CB", "A    B\r\n"},
      {"a full row takes no line end", std::string(80, 'X') + "Y", std::string(80, 'X') + "Y\r\n"},
      {"the glyphs of code page 437 stay", "\xc9\xcd\xbb\xb0\xdb", "\xc9\xcd\xbb\xb0\xdb\r\n"},
      {"a BBS's codes stay at their place", "\x01\x06N \x03\x10\x0c", "\x01\x06N \x03\x10\x0c\r\n"},
      {"what was drawn over is gone", "ABCD\x1b[2DXY\x1b[3;1HZ", "ABXY\r\n\r\nZ\r\n"},
  };
  for (const AsciiCase& c : cases) EXPECT_EQ(AsciiScreen(ReadAnsiScreen(c.ansi)), c.ascii) << c.label;
}

TEST(AsciiScreen, HoldsNoEscapeByteAndNoControlThatBreaksItsLines) {
  // An Avatar design may draw TAB, LF, CR, Ctrl-Z and ESC as glyphs; a text file cannot.
  const std::string avatar = std::string("A\x19\t\x01\x19\n\x01\x19\r\x01\x19\x1a\x01\x19\x1b\x01") + "B";
  EXPECT_EQ(AsciiScreen(ReadAvatarScreen(avatar)), "A     B\r\n");
  EXPECT_EQ(AsciiScreen(ReadAnsiScreen("\x1b[31m\x1b[5;5H\x1b[2JAB\x1b[K")).find('\x1b'), std::string::npos);
}

TEST(AsciiScreen, PlainMapsTheDrawingCharactersToTheNearestAscii) {
  const std::string box = "\xc9\xcd\xcd\xbb\r\n\xba\xb0\xb2\xba\r\n\xc3\xc4\xc4\xb4\r\n\xc8\xdb\xdf\xbc";
  EXPECT_EQ(AsciiScreen(ReadAnsiScreen(box), AsciiGlyphs::kPlain), "+--+\r\n|.#|\r\n+--+\r\n+##+\r\n");
  // Letters, digits and the glyphs that are no drawing keep their bytes.
  EXPECT_EQ(AsciiScreen(ReadAnsiScreen("Ab1 \x03\x82"), AsciiGlyphs::kPlain), "Ab1 \x03\x82\r\n");
}

}  // namespace
}  // namespace skorvel::convert

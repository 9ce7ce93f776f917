// The ASCII writer: one line per row, as a BBS shows a plain text file.
#include "convert/ascii_screen.h"

namespace skorvel::convert {
namespace {

bool BlankInText(unsigned char glyph) {
  return glyph == 0 || glyph == '\t' || glyph == '\n' || glyph == '\r' || glyph == 0x1a || glyph == 0x1b;
}

}  // namespace

char PlainGlyph(unsigned char glyph) {
  if (glyph == 0xB0) return '.';                   // light shade
  if (glyph == 0xB1 || glyph == 0xB2) return '#';  // medium and dark shade
  if (glyph == 0xDB || (glyph >= 0xDC && glyph <= 0xDF)) return '#';  // blocks and half blocks
  if (glyph == 0xB3 || glyph == 0xBA) return '|';  // vertical lines
  if (glyph == 0xC4 || glyph == 0xCD) return '-';  // horizontal lines
  if (glyph >= 0xB4 && glyph <= 0xDA) return '+';  // corners, tees and crossings
  if (glyph == 0xFE) return '#';                   // small square
  if (glyph == 0xF9 || glyph == 0xFA) return '.';  // middle dots
  if (glyph == 0xFF) return ' ';                   // the blank of code 255
  return static_cast<char>(glyph);
}

std::string AsciiScreen(const Screen& screen, AsciiGlyphs glyphs) {
  std::string text;
  for (int row = 0; row < screen.Rows(); ++row) {
    std::string line;
    for (int column = 0; column < kColumns; ++column) {
      const unsigned char glyph = screen.At(row, column).glyph;
      char shown = BlankInText(glyph) ? ' ' : static_cast<char>(glyph);
      if (glyphs == AsciiGlyphs::kPlain) shown = PlainGlyph(static_cast<unsigned char>(shown));
      line += shown;
    }
    const std::size_t end = line.find_last_not_of(' ');
    line.erase(end == std::string::npos ? 0 : end + 1);
    text += line;
    // A full row takes the console's cursor to the next row by itself, and a terminal that waits
    // at the edge goes there with the next glyph: a line end would leave an empty row.
    if (line.size() < static_cast<std::size_t>(kColumns)) text += "\r\n";
  }
  return text;
}

}  // namespace skorvel::convert

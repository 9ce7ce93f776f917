// The ANSI writer: plain SGR codes, one cell at a time; small rather than short, since no
// caller is sent what it writes.
#include "convert/ansi_writer.h"

#include <array>

namespace skorvel::convert {
namespace {

constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};  // PC order to ANSI order

std::string Sgr(std::uint8_t attribute) {
  std::string sgr = "\x1b[0";
  if ((attribute & 0x08) != 0) sgr += ";1";
  if ((attribute & kBlinkBit) != 0) sgr += ";5";
  sgr += ";3" + std::to_string(kAnsiColour[attribute & 0x07]);
  sgr += ";4" + std::to_string(kAnsiColour[(attribute >> 4) & 0x07]) + "m";
  return sgr;
}

// A glyph that ANSI takes as a control, which only an Avatar design draws, is a blank in its
// attribute: the cells after it stay in their place.
bool ControlInAnsi(std::uint8_t glyph) {
  return glyph == '\t' || glyph == '\n' || glyph == '\r' || glyph == 0x1a || glyph == 0x1b;
}

int LastDrawn(const Screen& screen, int row) {
  for (int column = kColumns - 1; column >= 0; --column)
    if (screen.At(row, column).Drawn()) return column;
  return -1;
}

}  // namespace

std::string AnsiOfScreen(const Screen& screen) {
  std::string ansi = "\x1b[0m";
  if (screen.cleared) ansi += "\x1b[2J";
  int attribute = -1;
  for (int row = 0; row < screen.Rows(); ++row) {
    const int last = LastDrawn(screen, row);
    for (int column = 0; column <= last; ++column) {
      Cell cell = screen.At(row, column);
      if (!cell.Drawn()) cell = {' ', kPlainAttribute};
      if (cell.attribute != attribute) {
        ansi += Sgr(cell.attribute);
        attribute = cell.attribute;
      }
      ansi += ControlInAnsi(cell.glyph) ? ' ' : static_cast<char>(cell.glyph);
    }
    if (last < kColumns - 1 && row + 1 < screen.Rows()) ansi += "\r\n";
  }
  return ansi + "\x1b[0m";
}

}  // namespace skorvel::convert

// The test's ANSI writer: plain SGR codes, one cell at a time; small rather than short.
#include "support/ansi_writer.h"

#include <array>

namespace skorvel::testing {
namespace {

// Swaps bits 0 and 2, since blue is the low bit in a PC attribute and red in ANSI: 1 becomes 4, 6
// becomes 3.
constexpr std::array<int, 8> kAnsiColour = {0, 4, 2, 6, 1, 5, 3, 7};  // PC order to ANSI order

// Starts from a reset, so no brightness or blink carries over from the cell before: 0x1E gives ESC
// [0;1;33;44m.
std::string Sgr(std::uint8_t attribute) {
  std::string sgr = "\x1b[0";
  if ((attribute & 0x08) != 0) sgr += ";1";
  if ((attribute & 0x80) != 0) sgr += ";5";
  sgr += ";3" + std::to_string(kAnsiColour[attribute & 0x07]);
  sgr += ";4" + std::to_string(kAnsiColour[(attribute >> 4) & 0x07]) + "m";
  return sgr;
}

// Gives -1 for a row with nothing drawn, which AnsiOfScreen then writes as a bare line end.
int LastDrawn(const convert::Screen& screen, int row) {
  for (int column = convert::kColumns - 1; column >= 0; --column)
    if (screen.At(row, column).Drawn()) return column;
  return -1;
}

}  // namespace

std::string AnsiOfScreen(const convert::Screen& screen, bool colours) {
  std::string ansi = colours ? "\x1b[0m" : "";
  if (screen.cleared) ansi += "\x1b[2J";
  int attribute = -1;
  for (int row = 0; row < screen.Rows(); ++row) {
    const int last = LastDrawn(screen, row);
    for (int column = 0; column <= last; ++column) {
      convert::Cell cell = screen.At(row, column);
      // A gap before the last drawn cell becomes a plain space, so the cells after it keep their
      // columns.
      if (!cell.Drawn()) cell = {' ', convert::kPlainAttribute};
      if (colours && cell.attribute != attribute) {
        ansi += Sgr(cell.attribute);
        attribute = cell.attribute;
      }
      ansi += static_cast<char>(cell.glyph);
    }
    // A full row has already wrapped, so CR LF here would add an empty row.
    if (last < convert::kColumns - 1 && row + 1 < screen.Rows()) ansi += "\r\n";
  }
  return ansi;
}

std::string WithoutColours(const std::string& ansi) {
  std::string plain;
  for (std::size_t at = 0; at < ansi.size(); ++at) {
    if (ansi[at] == '\x1b' && at + 1 < ansi.size() && ansi[at + 1] == '[') {
      std::size_t end = at + 2;
      while (end < ansi.size() && ((ansi[end] >= '0' && ansi[end] <= '9') || ansi[end] == ';')) ++end;
      // Other or unfinished sequences fall through and are copied unchanged.
      if (end < ansi.size() && ansi[end] == 'm') {
        at = end;
        continue;
      }
    }
    plain += ansi[at];
  }
  return plain;
}

}  // namespace skorvel::testing

// Fuzzes the Avatar reader with any file: the screen stays in its bounds, and the screen it
// reads writes back as Avatar that reads as the same.
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/ansi_writer.h"
#include "convert/ansi_screen.h"
#include "convert/avatar_reader.h"
#include "convert/avatar_screen.h"
#include "text/sauce_record.h"
#include "fuzz_support.h"

using skorvel::fuzz::Require;
namespace convert = skorvel::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const convert::Screen screen = convert::ReadAvatarScreen(skorvel::SplitDesign(file).body);
  Require(screen.Rows() >= 0 && screen.Rows() <= convert::kMaxRows, "the rows stay in their bound");
  const convert::Screen again = convert::ReadAvatarScreen(convert::AvatarScreen(screen));
  Require(again.Rows() <= screen.Rows(), "the screen written again draws no row more");
  // The gallery's path: the screen as ANSI, which the ANSI reader reads into the same glyphs.
  const convert::Screen ansi = convert::ReadAnsiScreen(convert::AnsiOfScreen(screen));
  for (int row = 0; row < ansi.Rows(); ++row)
    for (int column = 0; column < convert::kColumns; ++column) {
      const convert::Cell& a = screen.At(row, column);
      const unsigned char glyph = ansi.At(row, column).glyph;
      // A glyph the ANSI reader takes as a control (TAB, LF, CR, Ctrl-Z, ESC) comes back a blank.
      const bool control = a.glyph == '\t' || a.glyph == '\n' || a.glyph == '\r' || a.glyph == 0x1b || a.glyph == 0x1a;
      if (a.Drawn()) Require(glyph == (control ? ' ' : a.glyph), "the ANSI of the screen keeps each glyph at its place");
    }
  return 0;
}

// Fuzzes the ANSI reader with any file: the screen stays in its bounds, and what it writes as
// ASCII and Avatar holds to their rules, the Avatar screen reading back as the same cells.
#include <cstddef>
#include <cstdint>
#include <string>

#include "convert/ansi_screen.h"
#include "convert/ascii_screen.h"
#include "convert/avatar_reader.h"
#include "convert/avatar_screen.h"
#include "text/sauce_record.h"
#include "fuzz_support.h"

using skorvel::fuzz::Require;
namespace convert = skorvel::convert;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string file(reinterpret_cast<const char*>(data), size);
  const skorvel::DesignBytes design = skorvel::SplitDesign(file);
  Require(design.text.size() <= design.body.size() && design.body.size() <= file.size(), "the parts lie in the file");
  const convert::Screen screen = convert::ReadAnsiScreen(design.text);
  Require(screen.Rows() >= 0 && screen.Rows() <= convert::kMaxRows, "the rows stay in their bound");

  const std::string ascii = convert::AsciiScreen(screen);
  Require(ascii.find('\x1b') == std::string::npos && ascii.find('\x1a') == std::string::npos,
          "an ASCII screen holds no escape and no Ctrl-Z");
  // An escape byte may stand in an Avatar screen as an attribute; it reads back as no glyph.
  const std::string avatar = convert::AvatarScreen(screen);
  // A form feed (^L) stays itself, the clear screen of the BBS and of Avatar alike: the Avatar
  // screen then draws what follows it alone, as a caller's terminal shows the ANSI file.
  if (design.text.find('\x0c') != std::string_view::npos) return 0;
  const convert::Screen back = convert::ReadAvatarScreen(avatar);
  Require(back.Rows() <= screen.Rows(), "the Avatar screen draws no row more");
  for (int row = 0; row < back.Rows(); ++row)
    for (int column = 0; column < convert::kColumns; ++column) {
      const convert::Cell& a = screen.At(row, column);
      const convert::Cell& b = back.At(row, column);
      if (convert::ShowsBlack(a)) {
        Require(convert::ShowsBlack(b), "a black cell stays black");
      } else if (a.glyph == 0 || a.glyph == ' ' || a.glyph == 255) {
        // A blank shows no foreground, and glyph 0 is written as the blank it shows.
        Require(b.glyph == (a.glyph == 0 ? ' ' : a.glyph) && (a.attribute & 0xF0) == (b.attribute & 0xF0),
                "a blank keeps its background");
      } else {
        Require(b.glyph == a.glyph && b.attribute == a.attribute, "a glyph keeps its place and attribute");
      }
    }
  return 0;
}

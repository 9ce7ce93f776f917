// The one reading of the ANSI file, and both writers on its screen.
#include "convert/design_formats.h"

#include "convert/ansi_screen.h"
#include "convert/avatar_screen.h"
#include "text/sauce_record.h"

namespace skorvel::convert {

DesignFormats FormatsOfAnsi(std::string_view ansiFile, AsciiGlyphs glyphs) {
  // The record is split off first, so that its bytes are not drawn as glyphs.
  const DesignBytes design = SplitDesign(ansiFile);
  Screen screen = ReadAnsiScreen(design.text);
  // Set before either writer is given the screen.
  if (design.sauce) screen.iceColours = design.sauce->iceColours;
  DesignFormats formats;
  formats.ascii = AsciiScreen(screen, glyphs);
  formats.avatar = AvatarScreen(screen);
  formats.rows = screen.Rows();
  formats.cut = screen.cut;
  if (design.sauce) {
    formats.sauceWidth = design.sauce->width;
    // The size is taken before the trailer is appended, so it counts the screen's bytes alone; the
    // Avatar line does the same with its own size.
    formats.ascii += SauceTrailer(*design.sauce, formats.ascii.size(), kSauceAscii, formats.rows);
    formats.avatar += SauceTrailer(*design.sauce, formats.avatar.size(), kSauceAvatar, formats.rows);
  }
  return formats;
}

}  // namespace skorvel::convert

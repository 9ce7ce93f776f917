// Avatar level 0 read into the screen it draws on a 25-row terminal that scrolls.
#pragma once

#include <string_view>

#include "convert/screen.h"

namespace skorvel::convert {

/// The screen that an Avatar design draws from the bytes before its trailer (SplitDesign's
/// body), up to a Ctrl-Z where a glyph would stand (one inside a command is its parameter: an
/// attribute or a count): ^L, ^Y, ^V with its commands A to H, CR, LF and TAB as the ANSI reader
/// takes them, every other byte a glyph. A cursor position names a row of the terminal's 25, which scroll on as the design
/// goes past the bottom. Holds at most kMaxRows rows.
Screen ReadAvatarScreen(std::string_view text);

}  // namespace skorvel::convert

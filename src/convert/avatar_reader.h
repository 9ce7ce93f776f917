// Avatar level 0 read into the screen it draws on a 25-row terminal that scrolls.
#pragma once

#include <string_view>

#include "convert/screen.h"

namespace skorvel::convert {

/// The screen that the text of an Avatar design (the bytes before its Ctrl-Z) draws: ^L, ^Y,
/// ^V with its commands A to H, CR, LF and TAB as the ANSI reader takes them, every other byte a
/// glyph. A cursor position names a row of the terminal's 25, which scroll on as the design
/// goes past the bottom. Holds at most kMaxRows rows.
Screen ReadAvatarScreen(std::string_view text);

}  // namespace skorvel::convert

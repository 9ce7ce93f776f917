// ANSI art read into the screen it draws, by the DOS console's rules as art is made for it.
#pragma once

#include <string_view>

#include "convert/screen.h"

namespace skorvel::convert {

/// The screen that the text of an ANSI design (the bytes before its Ctrl-Z, SplitDesign's
/// text) draws on an 80-column console: CSI A B C D H f s u J K m, CR, LF, TAB and every other
/// byte a glyph of code page 437, the bytes below 32 among them. Sequences that draw nothing
/// are skipped. Holds at most kMaxRows rows, whatever the text.
Screen ReadAnsiScreen(std::string_view text);

}  // namespace skorvel::convert

// A screen written as ANSI: how the gallery draws a screen read from another format through
// libansilove, and how the tests draw the screen read back from a made file beside its source.
#pragma once

#include <string>

#include "convert/screen.h"

namespace skorvel::convert {

/// Every drawn cell of the screen as ANSI: ESC [ 2 J where the screen was cleared, each row's
/// cells up to its last drawn one with a whole SGR (0, then 1, 5, 30-37, 40-47) before each
/// change of attribute, CR LF between rows (but after a full row). A glyph ANSI takes as a
/// control (TAB, LF, CR, Ctrl-Z, ESC: only an Avatar design draws them) is a blank.
std::string AnsiOfScreen(const Screen& screen);

}  // namespace skorvel::convert

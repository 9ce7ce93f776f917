// The Avatar screen of a design: Avatar level 0, as BBS software sends it to callers' terminals.
#pragma once

#include <string>

#include "convert/screen.h"

namespace skorvel::convert {

/// The screen in Avatar level 0: ^L first where the design clears the screen, each row from
/// its first column to its last that shows anything, runs of one glyph in one attribute as ^Y,
/// attributes as ^V^A and blink as ^V^B where they change, CR LF between rows (but after a full
/// row, which takes the cursor to the next one itself), the plain attribute at the end. Rows
/// follow one another as on a terminal that scrolls: no cursor position, so a design taller
/// than 25 rows draws as its ANSI file does. The glyphs Avatar takes as commands (^V, ^Y) and
/// those a text cannot hold in place (TAB, LF, CR, Ctrl-Z, ESC) go as ^Y glyph 1; every other
/// byte below 32 goes as itself, so that a BBS reads its own codes where the ANSI file has them.
std::string AvatarScreen(const Screen& screen);

}  // namespace skorvel::convert

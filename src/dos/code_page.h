// The DOS screen's character set (code page 437) for a terminal that shows UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// The UTF-8 glyph of a character code from 128 to 255 as the DOS screen shows it:
/// box drawing, blocks, accented letters. One column on the terminal, like the cell it fills.
std::string_view Code437Glyph(unsigned char code);

/// Adds one screen cell's character as a UTF-8 terminal gets it: a control code (below 32, or
/// 127) as a blank and the codes 128 to 255 as the DOS font draws them, so that every cell is
/// one column of the terminal and no text can steer it.
void AppendTerminalCell(std::string& out, char c);

}  // namespace dos

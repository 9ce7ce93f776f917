// The DOS screen's character set (code page 437) for a terminal that shows UTF-8.
#pragma once

#include <string_view>

namespace dos {

/// The UTF-8 glyph of a character code from 128 to 255 as the DOS screen shows it:
/// box drawing, blocks, accented letters. One column on the terminal, like the cell it fills.
std::string_view Code437Glyph(unsigned char code);

}  // namespace dos

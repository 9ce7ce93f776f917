// The ASCII screen of a design: its characters without colour, for callers without ANSI.
#pragma once

#include <string>

#include "convert/screen.h"

namespace skorvel::convert {

/// Whether the drawing characters of code page 437 stay, or give way to plain ASCII.
enum class AsciiGlyphs {
  kCodePage437,  // every glyph as it is: the DOS BBS's callers have the font
  kPlain,        // box drawing, blocks and shades as + - | # . for terminals without them
};

/// The screen's characters row by row, CR LF after each (but a full row, after which the
/// cursor stands on the next row already), blanks at a row's end dropped, no escape byte. A glyph that a text file cannot hold in its place (TAB, LF, CR, Ctrl-Z, ESC,
/// which only an Avatar design draws as glyphs) is a blank.
std::string AsciiScreen(const Screen& screen, AsciiGlyphs glyphs = AsciiGlyphs::kCodePage437);

/// The nearest of + - | # . or a blank for a code page 437 drawing character; others as they are.
char PlainGlyph(unsigned char glyph);

}  // namespace skorvel::convert

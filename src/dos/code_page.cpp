// Code page 437, upper half: what the DOS screen's font shows for the codes 128 to 255.
#include "dos/code_page.h"

namespace dos {
namespace {

// Maps character codes to UTF-8 text by table lookup: the glyphs stand in code order, so an
// entry's index is its code minus 128, and the cell writer uses the lookup for the upper half
// only.
constexpr std::string_view kUpperHalf[128] = {
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",  //
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",  //
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",  //
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",  //
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",  //
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",  //
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",  //
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00a0",
};

}  // namespace

// Below 128 the view is empty; code 196 reads entry 68, "─".
std::string_view Code437Glyph(unsigned char code) { return code < 128 ? std::string_view{} : kUpperHalf[code - 128]; }

void AppendTerminalCell(std::string& out, char c) {
  // Where char is signed, code 196 arrives as -60 and would pass for a control code without the
  // cast.
  const auto code = static_cast<unsigned char>(c);
  if (code >= 128) out += Code437Glyph(code);
  else out += (code < 32 || code == 127) ? ' ' : c;
}

}  // namespace dos

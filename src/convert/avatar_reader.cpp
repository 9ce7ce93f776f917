// The Avatar reader: the terminal's cursor and attribute, and the window of 25 rows in the
// design's rows that its cursor positions name.
#include "convert/avatar_reader.h"

#include <algorithm>

#include "convert/avatar_codes.h"

namespace skorvel::convert {
namespace {

class AvatarReader {
 public:
  // Ctrl-Z ends the design only where a new step would begin; as the argument of a command it is
  // taken like another byte. The screen is moved out, so a reader serves one text.
  Screen Read(std::string_view text) {
    text_ = text;
    while (at_ < text_.size() && static_cast<unsigned char>(text_[at_]) != avatar::kEndOfText) Step();
    return std::move(screen_);
  }

 private:
  // The next byte, or none (a command cut short by the end of the text).
  bool Take(unsigned char& byte) {
    if (at_ >= text_.size()) return false;
    byte = static_cast<unsigned char>(text_[at_++]);
    return true;
  }

  void Step() {
    unsigned char byte = 0;
    // The result needs no check: Read calls this only while a byte is left.
    Take(byte);
    switch (byte) {
      case avatar::kClearScreen:
        screen_.Clear();
        screen_.cleared = true;
        row_ = column_ = top_ = 0;
        attribute_ = avatar::kAttributeAfterClear;
        break;
      case avatar::kRepeat: {
        unsigned char glyph = 0, count = 0;
        // A repeat cut short by the end of the text draws nothing, as does a count of 0.
        if (!Take(glyph) || !Take(count)) return;
        for (int i = 0; i < count; ++i) Draw(glyph);
        break;
      }
      case avatar::kCommand:
        Command();
        break;
      case '\r':
        column_ = 0;
        break;
      case '\n':
        Down();
        column_ = 0;
        break;
      case '\t':
        column_ = AfterTab(column_);
        break;
      default:
        Draw(byte);
        break;
    }
  }

  void Command() {
    unsigned char command = 0;
    if (!Take(command)) return;
    unsigned char first = 0, second = 0;
    switch (static_cast<char>(command)) {
      case avatar::kAttribute:
        // The mask drops the blink bit (0x9F becomes 0x1F), so a blink command counts only when it
        // comes after the attribute.
        if (Take(first)) attribute_ = first & 0x7F;
        break;
      case avatar::kBlink:
        attribute_ |= kBlinkBit;
        break;
      case avatar::kUp:
        row_ = std::max(row_ - 1, top_);
        break;
      case avatar::kDown:
        // Unlike LF, this stops at the window's last row and never scrolls.
        row_ = std::min(row_ + 1, top_ + avatar::kTerminalRows - 1);
        break;
      case avatar::kLeft:
        // TAB can leave the column past the edge, so it is brought back to 80 first: 81 gives 79.
        column_ = std::max(std::min(column_, kColumns) - 1, 0);
        break;
      case avatar::kRight:
        column_ = std::min(column_ + 1, kColumns - 1);
        break;
      case avatar::kClearToEnd:
        for (int column = column_; column < kColumns; ++column)
          screen_.Put(row_, column, Cell{' ', attribute_});
        break;
      case avatar::kPosition:
        if (!Take(first) || !Take(second)) return;
        // Positions count from the window's top: with top_ at 6, row byte 3 is design row 8. A
        // byte of 0 counts as 1, one above 25 as 25.
        row_ = std::min(top_ + std::clamp<int>(first, 1, avatar::kTerminalRows) - 1, kMaxRows);
        column_ = std::clamp<int>(second, 1, kColumns) - 1;
        break;
      default:
        break;  // a command of a later level: nothing drawn
    }
  }

  void Draw(unsigned char glyph) {
    DrawAtCursor(screen_, row_, column_, Cell{glyph, attribute_});
    Scroll();
  }

  void Down() {
    row_ = std::min(row_ + 1, kMaxRows);
    Scroll();
  }

  // The terminal scrolls when the cursor goes below its last row.
  void Scroll() { top_ = std::max(top_, row_ - (avatar::kTerminalRows - 1)); }

  std::string_view text_;
  std::size_t at_ = 0;
  Screen screen_;
  // Rows and columns count from 0 in the whole design. top_ is the window's first row and moves
  // down only as far as needed: row 30 makes it 6. Only a clear takes it back to 0.
  int row_ = 0, column_ = 0, top_ = 0;
  std::uint8_t attribute_ = kPlainAttribute;
};

}  // namespace

Screen ReadAvatarScreen(std::string_view text) { return AvatarReader().Read(text); }

}  // namespace skorvel::convert

// The Avatar writer: row after row, the fewest codes that draw the same cells.
#include "convert/avatar_screen.h"

#include "convert/avatar_codes.h"

namespace skorvel::convert {
namespace {

constexpr int kShortestRepeat = 4;  // ^Y c n takes 3 bytes: from 4 glyphs on it is shorter
constexpr int kUnknown = -1;

bool Blank(unsigned char glyph) { return glyph == 0 || glyph == ' ' || glyph == 255; }

// A glyph that would not draw as itself: Avatar's own commands, and the controls that cannot
// stand in a text in place of a glyph.
bool NeedsRepeat(unsigned char glyph) {
  return glyph == 0x16 || glyph == 0x19 || glyph == '\t' || glyph == '\n' || glyph == '\r' || glyph == 0x1a ||
         glyph == 0x1b;
}

class AvatarWriter {
 public:
  std::string Write(const Screen& screen) {
    if (screen.cleared) {
      out_ += avatar::kClearScreen;
      attribute_ = avatar::kAttributeAfterClear;
    }
    for (int row = 0; row < screen.Rows(); ++row) {
      const int last = screen.LastVisibleColumn(row);
      for (int column = 0; column <= last;) column += Run(screen, row, column, last);
      if (last < kColumns - 1 && row + 1 < screen.Rows()) out_ += "\r\n";
    }
    if (attribute_ != kPlainAttribute && attribute_ != kUnknown) SetAttribute(kPlainAttribute);
    return std::move(out_);
  }

 private:
  // The cell as it is written: nothing drawn is a blank in the plain attribute, glyph 0 a blank.
  static Cell Written(const Cell& cell) {
    if (!cell.Drawn()) return Cell{' ', kPlainAttribute};
    return Cell{cell.glyph == 0 ? static_cast<std::uint8_t>(' ') : cell.glyph, cell.attribute};
  }

  // A blank shows no foreground: it keeps the one in force, and only its background counts;
  // where a new one must be set, it is one whose byte is no Ctrl-Z.
  std::uint8_t AttributeFor(const Cell& cell) const {
    if (!Blank(cell.glyph)) return cell.attribute;
    const std::uint8_t background = cell.attribute & 0xF0;
    const std::uint8_t attribute =
        attribute_ == kUnknown ? cell.attribute : static_cast<std::uint8_t>(background | (attribute_ & 0x0F));
    return (attribute & 0x7F) == avatar::kEndOfText ? static_cast<std::uint8_t>(background | kPlainAttribute)
                                                    : attribute;
  }

  // The run of one glyph in one attribute from `column`, written; its length.
  int Run(const Screen& screen, int row, int column, int last) {
    const Cell first = Written(screen.At(row, column));
    const std::uint8_t attribute = AttributeFor(first);
    int length = 1;
    while (column + length <= last) {
      const Cell next = Written(screen.At(row, column + length));
      if (next.glyph != first.glyph || AttributeFor(next) != attribute) break;
      ++length;
    }
    SetAttribute(attribute);
    const char glyph = static_cast<char>(first.glyph);
    if (length >= kShortestRepeat || NeedsRepeat(first.glyph)) {
      // No count of 26, the Ctrl-Z: one glyph fewer, and the last one alone.
      const int repeated = length == avatar::kEndOfText ? length - 1 : length;
      out_ += avatar::kRepeat;
      out_ += glyph;
      out_ += static_cast<char>(repeated);
      if (repeated < length) Glyph(first.glyph);
    } else {
      out_.append(static_cast<std::size_t>(length), glyph);
    }
    return length;
  }

  void Glyph(std::uint8_t glyph) {
    if (NeedsRepeat(glyph)) {
      out_ += avatar::kRepeat;
      out_ += static_cast<char>(glyph);
      out_ += '\x01';
    } else {
      out_ += static_cast<char>(glyph);
    }
  }

  // ^V^A sets the attribute with the blink off; ^V^B turns it on.
  void SetAttribute(std::uint8_t attribute) {
    if (attribute == attribute_) return;
    const std::uint8_t colours = attribute & 0x7F;
    const bool blinkOff = attribute_ != kUnknown && (attribute_ & kBlinkBit) != 0 && (attribute & kBlinkBit) == 0;
    if (attribute_ == kUnknown || (attribute_ & 0x7F) != colours || blinkOff) {
      out_ += avatar::kCommand;
      out_ += avatar::kAttribute;
      out_ += static_cast<char>(colours);
      attribute_ = colours;
    }
    if ((attribute & kBlinkBit) != 0) {
      out_ += avatar::kCommand;
      out_ += avatar::kBlink;
      attribute_ = attribute;
    }
  }

  std::string out_;
  int attribute_ = kUnknown;
};

}  // namespace

std::string AvatarScreen(const Screen& screen) { return AvatarWriter().Write(screen); }

}  // namespace skorvel::convert

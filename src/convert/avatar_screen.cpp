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

  // A blank shows no foreground: it keeps the one in force, and only its background counts.
  std::uint8_t AttributeFor(const Cell& cell) const {
    if (!Blank(cell.glyph) || attribute_ == kUnknown) return cell.attribute;
    return static_cast<std::uint8_t>((cell.attribute & 0xF0) | (attribute_ & 0x0F));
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
      out_ += avatar::kRepeat;
      out_ += glyph;
      out_ += static_cast<char>(length);
    } else {
      out_.append(static_cast<std::size_t>(length), glyph);
    }
    return length;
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

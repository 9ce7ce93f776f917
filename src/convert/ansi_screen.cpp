// The ANSI reader: a cursor on the screen and the attribute it draws with, by the DOS console's
// rules, as a caller's terminal draws the design; where art leans on a viewer's rule instead (LF
// as a new row, TAB, a cursor past the right edge), by libansilove's, the picture sysops and
// artists see of it.
#include "convert/ansi_screen.h"

#include <algorithm>
#include <array>

namespace skorvel::convert {
namespace {

constexpr char kEscape = '\x1b';
constexpr int kMaxParameters = 16;
constexpr int kMaxParameter = 9999;  // a larger number reaches no cell either

// The ANSI colour order (red first) to the PC attribute's (blue first).
constexpr std::array<std::uint8_t, 8> kPcColour = {0, 4, 2, 6, 1, 5, 3, 7};

class AnsiReader {
 public:
  Screen Read(std::string_view text) {
    for (std::size_t at = 0; at < text.size();) at = Step(text, at);
    return std::move(screen_);
  }

 private:
  // One byte, or one sequence; the offset after it.
  std::size_t Step(std::string_view text, std::size_t at) {
    const char byte = text[at];
    switch (byte) {
      case '\r':
        column_ = 0;
        return at + 1;
      case '\n':
        Down(1);
        column_ = 0;
        return at + 1;
      case '\t':
        column_ = AfterTab(column_);
        return at + 1;
      case kEscape:
        // A lone escape is dropped and the byte after it read as itself.
        if (at + 1 < text.size() && text[at + 1] == '[') return Sequence(text, at + 2);
        return at + 1;
      default:
        Draw(static_cast<std::uint8_t>(byte));
        return at + 1;
    }
  }

  void Draw(std::uint8_t glyph) { DrawAtCursor(screen_, row_, column_, Cell{glyph, Attribute()}); }

  void Down(int rows) { row_ = std::min(row_ + rows, kMaxRows); }

  std::uint8_t Attribute() const {
    const std::uint8_t fore = reverse_ ? back_ : fore_;
    const std::uint8_t back = reverse_ ? fore_ : back_;
    return static_cast<std::uint8_t>(back << 4 | fore | (bold_ ? 0x08 : 0) | (blink_ ? kBlinkBit : 0));
  }

  // CSI: parameters (digits and ;), then the final byte; private and intermediate bytes mark a
  // sequence for another terminal, which draws nothing here.
  std::size_t Sequence(std::string_view text, std::size_t at) {
    std::array<int, kMaxParameters> parameters{};
    int count = 0;
    bool given = false, foreign = false;
    for (; at < text.size(); ++at) {
      const unsigned char byte = static_cast<unsigned char>(text[at]);
      if (byte >= '0' && byte <= '9') {
        if (count < kMaxParameters)
          parameters[count] = std::min(parameters[count] * 10 + (byte - '0'), kMaxParameter);
        given = true;
      } else if (byte == ';') {
        count = std::min(count + 1, kMaxParameters);
        given = true;
      } else if (byte >= 0x40 && byte <= 0x7E) {
        if (given) count = std::min(count + 1, kMaxParameters);
        if (!foreign) Act(static_cast<char>(byte), parameters, count);
        return at + 1;
      } else if (byte >= 0x20 && byte <= 0x3F) {
        foreign = true;  // ? = > < and intermediates
      } else {
        return at;  // a sequence broken off: the byte is read again as itself
      }
    }
    return at;
  }

  static int Count(const std::array<int, kMaxParameters>& parameters, int count, int index) {
    return index < count && parameters[index] > 0 ? parameters[index] : 1;
  }

  void Act(char final, const std::array<int, kMaxParameters>& parameters, int count) {
    const int n = Count(parameters, count, 0);
    switch (final) {
      case 'A':
        row_ = std::max(row_ - n, 0);
        break;
      case 'B':
        Down(n);
        break;
      case 'C':
        column_ = std::min(column_ + n, kColumns);
        break;
      case 'D':
        column_ = std::max(std::min(column_, kColumns) - n, 0);
        break;
      case 'H':
      case 'f':
        row_ = std::min(n - 1, kMaxRows);
        column_ = std::min(Count(parameters, count, 1) - 1, kFarColumn);
        break;
      case 's':
        savedRow_ = row_;
        savedColumn_ = column_;
        break;
      case 'u':
        row_ = savedRow_;
        column_ = savedColumn_;
        break;
      case 'J':
        // Only the whole screen is art's to clear; the DOS console homes the cursor with it.
        if (count > 0 && parameters[0] == 2) {
          screen_.Clear();
          screen_.cleared = true;
          row_ = column_ = 0;
        }
        break;
      case 'K':
        // The row's rest as blanks in the attribute, as the DOS console erases.
        for (int column = column_; column < kColumns; ++column)
          screen_.Put(row_, column, Cell{' ', Attribute()});
        break;
      case 'm':
        if (count == 0) Select(0);
        for (int i = 0; i < count; ++i) Select(parameters[i]);
        break;
      default:
        break;  // draws nothing
    }
  }

  void Select(int parameter) {
    if (parameter == 0) {
      fore_ = 7;
      back_ = 0;
      bold_ = blink_ = reverse_ = false;
    } else if (parameter == 1) {
      bold_ = true;
    } else if (parameter == 5) {
      blink_ = true;
    } else if (parameter == 7) {
      reverse_ = true;
    } else if (parameter >= 30 && parameter <= 37) {
      fore_ = kPcColour[parameter - 30];
    } else if (parameter >= 40 && parameter <= 47) {
      back_ = kPcColour[parameter - 40];
    }
  }

  Screen screen_;
  int row_ = 0, column_ = 0;
  int savedRow_ = 0, savedColumn_ = 0;
  std::uint8_t fore_ = 7, back_ = 0;
  bool bold_ = false, blink_ = false, reverse_ = false;
};

}  // namespace

Screen ReadAnsiScreen(std::string_view text) { return AnsiReader().Read(text); }

}  // namespace skorvel::convert

// The page's text: escaping, base64 and the text of an Avatar screen, case by case.
#include "gallery/page_text.h"

#include <gtest/gtest.h>

namespace skorvel::gallery {
namespace {

// One input and its expected text, shared by the Avatar, HTML and base64 tests; the label names
// the row when an expectation fails.
struct TextCase {
  std::string label;
  std::string bytes;
  std::string text;
};

TEST(PageText, AvatarTextLeavesOutCommandsAndSpellsOutRepeats) {
  // Literals are split after some hex escapes because a following letter such as B would be read
  // as another hex digit. The position row skips its command and two operands, among them a line
  // feed byte that must not become a line end.
  const std::vector<TextCase> cases = {
      {"plain lines", "AB\r\nC", "AB\nC"},
      {"clear screen and colour", std::string("\x0c\x16\x01\x1b" "Hi", 6), "Hi"},
      {"cursor to row and column", std::string("\x16\x08\x05\x0aX", 5), "X"},
      {"other command of one byte", std::string("\x16\x07Y", 3), "Y"},
      {"repeat", std::string("\x19-\x05|", 4), "-----|"},
      {"Ctrl-Z ends the screen", std::string("A\x1a" "B", 3), "A"},
      {"command cut off at the end", std::string("A\x16", 2), "A\x16"},
  };
  for (const TextCase& row : cases) {
    // No case comes near 25 rows, so a cut reported here would be a miscount.
    const ScreenText screen = AvatarText(row.bytes, 25);
    EXPECT_EQ(screen.text, row.text) << row.label;
    EXPECT_FALSE(screen.cut) << row.label;
  }
}

// Three bytes repeat a character 255 times: the text stops at its last row, however many repeats
// follow, and says it was cut.
TEST(PageText, AvatarTextStopsAtItsLastRow) {
  struct RowsCase {
    std::string label;
    std::string bytes;
    int rows;
    std::string text;
    bool cut;
  };
  std::string repeats;
  // 300,000 bytes that would spell out 25.5 million characters. With two rows allowed, the first
  // repeat alone fills them: its 161st character opens row 2, counted from 0, and ends the text at
  // 160.
  for (int i = 0; i < 100000; ++i) repeats += std::string("\x19-\xff", 3);
  const std::vector<RowsCase> cases = {
      {"lines up to the bound", "A\r\nB\r\nC", 3, "A\nB\nC", false},
      {"a line past the bound", "A\r\nB\r\nC", 2, "A\nB", true},
      {"a long line wraps at 80 columns", std::string(81, 'x'), 1, std::string(80, 'x'), true},
      {"a flood of repeats", repeats, 2, std::string(160, '-'), true},
  };
  for (const RowsCase& row : cases) {
    const ScreenText screen = AvatarText(row.bytes, row.rows);
    EXPECT_EQ(screen.text, row.text) << row.label;
    // The cut is checked apart from the text, since a full last row looks the same whether or not
    // anything follows it.
    EXPECT_EQ(screen.cut, row.cut) << row.label;
  }
}

// The escape sequence loses only its ESC, which becomes a blank; the printable rest stays. Each
// box drawing byte becomes three bytes of UTF-8.
TEST(PageText, HtmlTextEscapesAndShowsTheDosCharacters) {
  const std::vector<TextCase> cases = {
      {"markup", "<a href=\"x\">&</a>", "&lt;a href=&quot;x&quot;&gt;&amp;&lt;/a&gt;"},
      {"box drawing of code page 437", "\xc9\xcd\xbb", "\xe2\x95\x94\xe2\x95\x90\xe2\x95\x97"},
      {"escape sequence", "\x1b[2J", " [2J"},
      {"line end kept", "a\nb", "a\nb"},
  };
  for (const TextCase& row : cases) EXPECT_EQ(HtmlText(row.bytes), row.text) << row.label;
}

// Lengths of 0 to 3 bytes cover each padding: none, two =, one =, none. The high bytes FF FE give
// the digits 63, 63 and 56, which are / / 4, then one =.
TEST(PageText, Base64OfEveryRemainder) {
  const std::vector<TextCase> cases = {
      {"empty", "", ""}, {"one byte", "M", "TQ=="}, {"two bytes", "Ma", "TWE="}, {"three bytes", "Man", "TWFu"},
      {"high bytes", "\xff\xfe", "//4="},
  };
  for (const TextCase& row : cases) EXPECT_EQ(Base64(row.bytes), row.text) << row.label;
}

}  // namespace
}  // namespace skorvel::gallery

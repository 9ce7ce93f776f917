// The Avatar reader: each command, and the window of 25 rows its cursor positions name.
#include "convert/avatar_reader.h"

#include <gtest/gtest.h>

#include "support/screen_rows.h"

namespace skorvel::convert {
namespace {

using testing::ScreenRows;
using Rows = std::vector<std::string>;

// A case whose bytes hold a NUL gives its string a length, since a string made from a bare literal
// stops at the first NUL: without the 5, "repeat of none" would end at its X.
struct ReadCase {
  const char* label;
  std::string avatar;
  Rows rows;
};

TEST(AvatarReader, EachCommandDrawsWhereAnAvatarTerminalDraws) {
  // In the expected rows a '.' is a cell nothing drew and a space is a drawn blank: two steps left
  // from column 4 clear columns 2 to 79, which gives 78 spaces. Positions count from 1, so row 3,
  // column 5 leaves two rows above and four cells before Z. Literals are split after a hex escape
  // because it would take a following B, C or D as one more digit.
  const std::vector<ReadCase> cases = {
      {"text", "AB\r\nC", {"AB", "C"}},
      {"repeat", "\x19X\x05", {"XXXXX"}},
      {"repeat of none", std::string("A\x19X\x00" "B", 5), {"AB"}},
      {"repeat of a command byte draws it", "\x19\x16\x01\x19\x19\x01", {"\x16\x19"}},
      {"clear screen homes", "AB\r\nCD\x0cZ", {"Z"}},
      {"up", "A\r\nB\x16\x03" "C", {"AC", "B"}},
      {"down", "A\x16\x04" "B", {"A", ".B"}},
      {"left", "AB\x16\x05" "C", {"AC"}},
      {"right", "A\x16\x06" "B", {"A.B"}},
      {"clear to the end of the row", "ABCD\x16\x05\x16\x05\x16\x07", {"AB" + std::string(78, ' ')}},
      {"position", "AB\x16\x08\x03\x05Z", {"AB", "", "....Z"}},
      {"position past the terminal's bounds stays on it", std::string("\x16\x08\x00\x00Z\x16\x08\x01\xffY", 10), {"Z" + std::string(78, '.') + "Y"}},
      {"attribute and blink take no cell", "\x16\x01\x1f\x16\x02" "A", {"A"}},
      {"an unknown command draws nothing", "A\x16\x21" "B", {"AB"}},
      {"commands cut short by the end", "A\x16", {"A"}},
      {"a repeat cut short", "A\x19X", {"A"}},
      {"a position cut short", "A\x16\x08\x01", {"A"}},
      {"a Ctrl-Z ends the design", "AB\x1a" "CD", {"AB"}},
      {"a Ctrl-Z in a command is its parameter", "\x16\x01\x1a" "A\x19X\x1a" "B\x1a" "C", {"A" + std::string(26, 'X') + "B"}},
      {"a full row wraps at once", std::string("\x19X\x50") + "Y", {std::string(80, 'X'), "Y"}},
  };
  // The label goes with a failure, as the loop runs on through the other cases.
  for (const ReadCase& c : cases) EXPECT_EQ(ScreenRows(ReadAvatarScreen(c.avatar)), c.rows) << c.label;
}

TEST(AvatarReader, AttributesAndBlink) {
  // The clear wipes A to D, so cell 0,0 is the E drawn after it.
  const Screen screen = ReadAvatarScreen("A\x16\x01\x1f" "B\x16\x02" "C\x16\x01\x9e" "D\x0c" "E");
  EXPECT_EQ(screen.At(0, 0).attribute, 0x03);  // after the clear
  const Screen before = ReadAvatarScreen("A\x16\x01\x1f" "B\x16\x02" "C\x16\x01\x9e" "D");
  EXPECT_EQ(before.At(0, 0).attribute, 0x07);
  EXPECT_EQ(before.At(0, 1).attribute, 0x1f);
  // Blink adds its bit to the attribute in force: 0x1f with 0x80 is 0x9f.
  EXPECT_EQ(before.At(0, 2).attribute, 0x9f);
  EXPECT_EQ(before.At(0, 3).attribute, 0x1e);  // ^V^A takes no blink bit
}

TEST(AvatarReader, APositionNamesARowOfTheTerminalAfterItScrolled) {
  std::string avatar;
  // Rows r0 to r29 and then "end" make 31 rows, so the 25-row window starts at 31 - 25 = 6, and Z
  // lands on the r of "r6".
  for (int row = 0; row < 30; ++row) avatar += "r" + std::to_string(row) + "\r\n";
  avatar += "end\x16\x08\x01\x01Z";  // the terminal's top row is the design's row 6 now
  const Rows rows = ScreenRows(ReadAvatarScreen(avatar));
  ASSERT_EQ(rows.size(), 31u);
  EXPECT_EQ(rows[6], "Z6");
  EXPECT_EQ(rows[30], "end");
}

TEST(AvatarReader, KeepsNoMoreThanItsRows) {
  std::string avatar;
  // A count of 0x50 is 80, a full row that wraps by itself: each turn fills one row with no CR LF.
  for (int row = 0; row < kMaxRows + 10; ++row) avatar += "\x19X\x50";
  const Screen screen = ReadAvatarScreen(avatar);
  EXPECT_EQ(screen.Rows(), kMaxRows);
  // The row count alone would not tell a design that just fits from one that lost its last 10
  // rows.
  EXPECT_TRUE(screen.cut);
}

}  // namespace
}  // namespace skorvel::convert

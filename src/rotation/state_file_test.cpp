// The state file's number reader on bytes in memory, and the bytes its save writes.
#include "rotation/state_file.h"

#include <gtest/gtest.h>

#include <vector>

#include "dos/run_drives.h"

namespace skorvel {
namespace {

// Every number the load would read from these bytes, in order.
std::vector<float> NumbersIn(std::string bytes) {
  TextFile file = TextFile::OverBytes(std::move(bytes), "skorvel.NUM");
  std::vector<float> numbers;
  // Blanks after the last line end are not the end of the bytes yet, so the reader can still find
  // no number once the loop has let it in. The break then keeps the empty optional from being
  // read.
  while (!file.AtEnd()) {
    const std::optional<float> number = ReadStateNumber(file);
    if (!number) break;
    numbers.push_back(*number);
  }
  return numbers;
}

struct ReaderCase {
  const char* label;
  // A std::string, not a C string, because one case holds a NUL in its middle, where a plain
  // literal would be cut off.
  std::string bytes;
  std::vector<float> numbers;
};

// A number that ends at a blank takes the line end behind it too: for " 2 \r\n" the blank stops
// the digits, then CR and LF are taken as its separator. Without that, the next read would begin
// at the CR and give a 0 that no entry wrote. A line that holds nothing, or just blanks, does give
// such a 0, so later numbers keep their places.
TEST(StateFileReader, ReadsNumbersByTheFileRules) {
  const std::vector<ReaderCase> cases = {
      {"as saved", " 2 \r\n 1 \r\n 3 \r\n", {2, 1, 3}},
      {"negative as saved", "-4 \r\n", {-4}},
      {"last line without line end", " 2 \r\n 5", {2, 5}},
      {"blank line between", " 2 \r\n\r\n 3 \r\n", {2, 0, 3}},
      {"line of blanks between", " 2 \r\n    \r\n 3 \r\n", {2, 0, 3}},
      {"letters", "abc\r\n", {0}},
      {"digits then letters", "12abc\r\n", {12}},
      {"plus sign", "+7\r\n", {7}},
      {"E exponent", "1E1\r\n", {10}},
      {"D exponent, lower case", "2d2\r\n", {200}},
      {"exponent without digits", "3E\r\n", {3}},
      {"fraction", "2.5\r\n", {2.5f}},
      {"point first and last", ".5\r\n12.\r\n", {0.5f, 12}},
      {"second point ends the number", "1.2.3\r\n", {1.2f}},
      {"sign alone", "-\r\n", {0}},
      {"comma between", "3,5\r\n", {3, 5}},
      {"blank between", "3 5\r\n", {3, 5}},
      {"blanks and comma between", "3  ,5\r\n", {3, 5}},
      {"comma before the line end", "3,\r\n4\r\n", {3, 0, 4}},
      {"final comma", "3,", {3}},
      {"blanks after the final line end", " 3 \r\n   ", {3}},
      {"blanks after a final comma", "3,   ", {3}},
      {"blanks only", "     ", {}},
      {"Ctrl-Z after the last line", " 3 \r\n\x1a 9 \r\n", {3}},
      {"NUL dropped", std::string("1\0" "2\r\n", 4), {12}},
      {"tab and line feed inside ignored", "1\t2\n3\r\n", {123}},
      {"lone line feed does not end a number", "4\n\r\n", {4}},
      {"CR without LF", "1\r2\r", {1, 2}},
      {"beyond single precision", "1E50\r\n-1E50\r\n", {3.4028235e38f, -3.4028235e38f}},
  };
  // Comparing whole vectors also catches a number too many or too few, not just a wrong value.
  for (const ReaderCase& c : cases) EXPECT_EQ(NumbersIn(c.bytes), c.numbers) << c.label;
}

TEST(StateFileReader, LeadingNumberRoundsToSinglePrecision) {
  EXPECT_EQ(LeadingNumber("0.1"), 0.1f);
  // 16777217 is 2^24 + 1, the first whole number that single precision cannot hold; the tie goes
  // to the even neighbour, 16777216.
  EXPECT_EQ(LeadingNumber("16777217"), 16777216.0f);
  EXPECT_EQ(LeadingNumber(""), 0.0f);
  // The & is neither sign nor digit, so no number begins and the hexadecimal digits are not looked
  // at.
  EXPECT_EQ(LeadingNumber("&H10"), 0.0f);
}

TEST(StateFileSave, OneLinePerEntryInTheFileFormat) {
  dos::RunDrives drives;
  RunContext context(drives);
  // The bytes are made from the last variant alone, so the two names can be the same for each
  // entry.
  for (const float variant : {2.0f, 12.0f, 0.0f, -4.0f, 3.5f}) context.entries.push_back({"A", "B", variant});
  // The minus sign stands where other values have their blank; 0 counts as not negative and gets
  // the blank.
  EXPECT_EQ(StateFileBytes(context), " 2 \r\n 12 \r\n 0 \r\n-4 \r\n 3.5 \r\n");
  context.entries.clear();
  EXPECT_EQ(StateFileBytes(context), "");
}

}  // namespace
}  // namespace skorvel

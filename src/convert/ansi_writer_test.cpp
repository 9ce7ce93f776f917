// The ANSI writer: what it writes reads back as the same screen.
#include "convert/ansi_writer.h"

#include <gtest/gtest.h>

#include "convert/ansi_screen.h"
#include "support/screen_rows.h"

namespace skorvel::convert {
namespace {

// A cell nothing drew in is written as a blank: both show the same.
std::vector<std::string> Shown(const Screen& screen) {
  std::vector<std::string> rows = testing::ScreenRows(screen);
  for (std::string& row : rows)
    for (char& c : row)
      if (c == '.') c = ' ';
  return rows;
}

TEST(AnsiWriter, WritesWhatReadsBackAsTheSameScreen) {
  const std::vector<std::string> designs = {
      "AB",
      "\x1b[2J\x1b[1;5;33;44mX\x1b[0;7;31mY\x1b[0m\r\n\r\nZ",
      std::string(80, 'X') + "Y",
      "A\x1b[5CB\x1b[3;70H\x03\x10",
  };
  for (const std::string& design : designs) {
    const Screen screen = ReadAnsiScreen(design);
    const Screen back = ReadAnsiScreen(AnsiOfScreen(screen));
    EXPECT_EQ(Shown(back), Shown(screen)) << design;
    EXPECT_EQ(back.cleared, screen.cleared) << design;
    for (int row = 0; row < screen.Rows(); ++row)
      for (int column = 0; column < kColumns; ++column)
        if (screen.At(row, column).Drawn()) {
          EXPECT_EQ(back.At(row, column).attribute, screen.At(row, column).attribute) << design;
        }
  }
  EXPECT_EQ(AnsiOfScreen(ReadAnsiScreen("\x1b[1;31mA")), "\x1b[0m\x1b[0;1;31;40mA\x1b[0m");
}

}  // namespace
}  // namespace skorvel::convert

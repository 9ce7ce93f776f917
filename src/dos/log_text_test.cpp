#include "dos/log_text.h"

#include <gtest/gtest.h>

namespace dos {
namespace {

TEST(LogText, WritesWhatATerminalWouldActOnAsEscapes) {
  struct Case {
    std::string text;
    std::string logged;
  };
  const Case cases[] = {
      {"C:\\RA\\TXT\\LOGO1.ANS", "C:\\RA\\TXT\\LOGO1.ANS"},
      {"X\r<forged line>\x1b[8m", "X\\r<forged line>\\x1b[8m"},
      {"a\tb\nc", "a\\tb\\nc"},
      {std::string("nul\0end", 7), "nul\\x00end"},
      {"del\x7f", "del\\x7f"},
      {"csi\x9b" "2J and nel\x85", "csi\\x9b2J and nel\\x85"},
      {"\x80\x9f", "\\x80\\x9f"},
      // Code page 437 letters and drawing characters above the C1 codes stay as they are.
      {"\xa0\xb3\xc4\xdb\xff", "\xa0\xb3\xc4\xdb\xff"},
  };
  for (const Case& c : cases) EXPECT_EQ(LogText(c.text), c.logged) << c.logged;
}

}  // namespace
}  // namespace dos

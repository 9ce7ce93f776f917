// Requests as outside input: each kind of bad request gets its own refusal, a good one its parts.
#include "serve/request.h"

#include <gtest/gtest.h>

#include "serve/service_texts.h"

namespace skorvel::serve {
namespace {

TEST(Request, EachBadRequestIsRefusedWithItsReason) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string_view refusal;  // empty: taken
    std::string number;        // kept for the answer, refused or not
  };
  // It ends in CR LF, so text appended to it, as in the second command line case, becomes a fourth
  // line and not a longer tail.
  const std::string good = "12345678\r\nC:\\RA\\NODE2\r\n #2\r\n";
  // Sizes sit on both sides of the tail limit, 126 and 127. The 600-character tail also breaks
  // that limit, but the whole size is tested first, so kRequestTooLong is expected. The NUL case
  // passes its length, 19, because a string built from the bare literal would stop at the NUL.
  const Case cases[] = {
      {"as SKORVEL.COM writes it", good, "", "12345678"},
      {"an empty tail", "12345678\r\nC:\\\r\n\r\n", "", "12345678"},
      {"a tail of 126 characters", "12345678\r\nC:\\\r\n" + std::string(126, 'x') + "\r\n", "", "12345678"},
      {"a code page 437 letter in the directory", "12345678\r\nC:\\CAF\x82\r\n #2\r\n", "", "12345678"},
      {"empty", "", kEmptyRequest, ""},
      {"over 512 bytes", "12345678\r\nC:\\\r\n" + std::string(600, 'x') + "\r\n", kRequestTooLong, "12345678"},
      {"a tail of 127 characters", "12345678\r\nC:\\\r\n" + std::string(127, 'x') + "\r\n", kTailTooLong,
       "12345678"},
      {"a NUL byte", std::string("12345678\r\nC:\\\r\n #2\0\r\n", 19), kNotText, "12345678"},
      {"an escape sequence", "12345678\r\nC:\\\r\n\x1b[2J\r\n", kNotText, "12345678"},
      {"a lone LF", "12345678\r\nC:\\\n #2\r\n", kNotText, "12345678"},
      {"binary", "\x7f" "ELF\x02\x01\x01", kNotText, ""},
      {"no line end after the tail", "12345678\r\nC:\\\r\n #2", kNotThreeLines, "12345678"},
      {"no number", "C:\\RA\r\n #2\r\n\r\n", kNotThreeLines, ""},
      {"a number of 7 digits", "1234567\r\nC:\\RA\r\n #2\r\n", kNotThreeLines, ""},
      {"no directory", "12345678\r\n\r\n #2\r\n", kNotThreeLines, "12345678"},
      {"a second command line", good + "del C:\\RA\\CONFIG.RA\r\n", kSecondCommand, "12345678"},
      {"a pipe in the tail", "12345678\r\nC:\\\r\n #2 | del *.*\r\n", kSecondCommand, "12345678"},
      {"a redirection in the tail", "12345678\r\nC:\\\r\n #2 >C:\\RA\\CONFIG.RA\r\n", kSecondCommand, "12345678"},
  };
  // The number is compared for refused requests too: ParseRequest reads it before any check, so
  // that a refusal can still be answered under the request's own number.
  for (const Case& c : cases) {
    const ReadRequest read = ParseRequest(c.bytes);
    EXPECT_EQ(read.refusal, c.refusal) << c.label;
    EXPECT_EQ(read.request.number, c.number) << c.label;
  }
}

TEST(Request, TakesTheDirectoryAndTheTailAsDosGaveThem) {
  // The leading zeros show that the number stays text. The tail's first space and the double space
  // between its words must survive, since ParseRequest neither trims nor splits it.
  const ReadRequest read = ParseRequest("00000042\r\nC:\\RA\\NODE2\r\n #2 extra  words\r\n");
  ASSERT_EQ(read.refusal, "");
  EXPECT_EQ(read.request.number, "00000042");
  EXPECT_EQ(read.request.directory, "C:\\RA\\NODE2");
  EXPECT_EQ(read.request.tail, " #2 extra  words");
}

}  // namespace
}  // namespace skorvel::serve

// The command tail as DOS hands it over: arguments joined by single blanks, leading blanks gone, a to z upper-cased.
#include "dos/command_tail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace dos {
namespace {

TEST(CommandTail, Cases) {
  struct Case {
    std::vector<const char*> args;  // after the program name
    const char* tail;
  };
  const Case cases[] = {
      {{}, ""},
      {{"/v"}, "/V"},
      {{"/V "}, "/V "},  // trailing blanks stay
      {{"  #3"}, "#3"},
      {{"node", "#a"}, "NODE #A"},
      {{"", "#2"}, "#2"},
      {{"   "}, ""},
      {{"a  b", "c"}, "A  B C"},
      {{"\t#\xe9z"}, "\t#\xe9Z"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv{"skorvel"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    EXPECT_EQ(CommandTail(static_cast<int>(argv.size()), argv.data()), c.tail);
  }
}

}  // namespace
}  // namespace dos

// The command line: the version request, the usage error, and the node's character and file names.
#include "run/node_arguments.h"

#include <gtest/gtest.h>

#include <string>

#include "dos/run_drives.h"

namespace skorvel {
namespace {

// Runs ReadCommandLine on whole command tails and compares what it leaves in the run context. The
// first test covers the tails that let the run go on, the second those that must throw EarlyEnd
// with the node mode and file names unset. Both build a new context for each tail, so a name set
// by one case cannot satisfy the next.
TEST(CommandLine, NodeCharacterAndFileNames) {
  struct Case {
    const char* tail;  // as DOS hands it over: leading blanks gone, upper-cased
    bool nodeMode;
    const char* suffix;
    const char* control;
    const char* state;
    const char* scratch;
  };
  const Case cases[] = {
      {"", false, "", "skorvel.CTL", "skorvel.NUM", "X.LAX"},
      {"#3", true, "3", "skorvel3.CTL", "skorvel3.NUM", "x3.LAX"},
      {"#A", true, "A", "skorvelA.CTL", "skorvelA.NUM", "xA.LAX"},
      {"NODE #12", true, "1", "skorvel1.CTL", "skorvel1.NUM", "x1.LAX"},
      {"##", true, "#", "skorvel#.CTL", "skorvel#.NUM", "x#.LAX"},
      {"#3   ", true, "3", "skorvel3.CTL", "skorvel3.NUM", "x3.LAX"},
      {"X # Y", true, " ", "skorvel .CTL", "skorvel .NUM", "x .LAX"},
  };
  for (const Case& c : cases) {
    dos::RunDrives drives;
    RunContext context(drives);
    ReadCommandLine(context, c.tail);
    EXPECT_EQ(context.nodeMode, c.nodeMode) << c.tail;
    EXPECT_EQ(context.nodeSuffix, c.suffix) << c.tail;
    EXPECT_EQ(context.controlFileName, c.control) << c.tail;
    EXPECT_EQ(context.stateFileName, c.state) << c.tail;
    EXPECT_EQ(context.scratchFileName, c.scratch) << c.tail;
  }
}

TEST(CommandLine, VersionAndUsageEndTheRunBeforeAnyName) {
  // "/V " and "/V" both throw, the first through the usage error; "  #  " trims to "#", which has
  // no character after it.
  for (const char* tail : {"/V", "/V ", "#", "  #  ", "3", "/X", "NODE"}) {
    dos::RunDrives drives;
    RunContext context(drives);
    EXPECT_THROW(ReadCommandLine(context, tail), EarlyEnd) << '"' << tail << '"';
    EXPECT_FALSE(context.nodeMode) << tail;
    EXPECT_EQ(context.controlFileName, "") << tail;
    EXPECT_EQ(context.scratchFileName, "") << tail;
  }
}

}  // namespace
}  // namespace skorvel

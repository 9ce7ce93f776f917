// RunCommand in the process: the length limit, the built-in path, and COMSPEC naming a script of the test's own.
#include "run/command_interpreter.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/drives.h"
#include "dos/failure.h"
#include "support/program.h"
#include "support/installed_drive.h"
#include "support/temp_mount.h"

namespace skorvel {
namespace {


// The process works on the temporary drive C, in its root, with no COMSPEC.
class CommandInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(drive.Root().c_str()), 0);
    unsetenv("comspec");
    ASSERT_EQ(setenv("SKORVEL_DRIVES", drive.DrivesValue().c_str(), 1), 0);
    unsetenv("COMSPEC");
  }
  // Out of the temporary drive before it goes, so that later tests have a working directory.
  void TearDown() override { ASSERT_EQ(chdir("/"), 0); }
  testing::InstalledDrive drive;
};

std::string LineOfLength(std::size_t length) {
  std::string line = "set>";
  line += std::string(length - line.size(), 'a');
  return line;
}

TEST_F(CommandInterpreterTest, LineOf124CharactersRuns) {
  RunCommand(LineOfLength(124));
  EXPECT_TRUE(drive.Exists(std::string(120, 'A')));
}

TEST_F(CommandInterpreterTest, LineOf125CharactersIsRefusedBeforeAnythingRuns) {
  try {
    RunCommand(LineOfLength(125));
    FAIL() << "no failure";
  } catch (const dos::Failure& failure) {
    EXPECT_EQ(failure.message, "Illegal function call");
  }
  EXPECT_FALSE(drive.Exists(std::string(121, 'A')));
}

TEST_F(CommandInterpreterTest, ComspecScriptGetsSlashCAndTheLine) {
  drive.WriteScript("BIN/shell.sh",
                    "#!/bin/sh\n"
                    "printf '%s\\n' \"$#\" \"$@\" > \"" + drive.Path("args.txt") + "\"\n"
                    "exec '" + testing::CommandBinary() + "' \"$@\"\n");
  ASSERT_EQ(setenv("COMSPEC", "C:\\bin\\SHELL.SH", 1), 0);
  ASSERT_EQ(setenv("SKORVEL_MARK", "through the script", 1), 0);
  RunCommand("set > x.LAX");
  EXPECT_EQ(drive.Read("args.txt"), "2\n/C\nset > x.LAX\n");
  EXPECT_NE(drive.Read("X.LAX").find("\r\nSKORVEL_MARK=through the script\r\n"), std::string::npos);
}

TEST_F(CommandInterpreterTest, ComspecNamingNothingIsIllegalFunctionCall) {
  for (const char* comspec : {"C:\\MISSING.COM", "", "Q:\\COMMAND.COM"}) {
    ASSERT_EQ(setenv("COMSPEC", comspec, 1), 0);
    try {
      RunCommand("set>x.LAX");
      ADD_FAILURE() << "no failure for " << comspec;
    } catch (const dos::Failure& failure) {
      EXPECT_EQ(failure.message, "Illegal function call") << comspec;
    }
    EXPECT_FALSE(drive.Exists("X.LAX"));
  }
}

TEST_F(CommandInterpreterTest, ComspecIsMatchedExactly) {
  ASSERT_EQ(setenv("comspec", "C:\\MISSING.COM", 1), 0);
  RunCommand("set>x.LAX");
  EXPECT_TRUE(drive.Exists("X.LAX"));
}

// A listing that the disk cuts short ends the run: read back, it would pass for the whole environment.
TEST_F(CommandInterpreterTest, RedirectionOntoAFullDiskIsAFailure) {
  drive.MakeDir("SMALL");
  testing::TempMount small(drive.Path("SMALL"), "tmpfs", "size=16k");
  if (!small.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (errno " << small.Error() << ")";
  ASSERT_EQ(setenv("BIG", std::string(100 * 1024, 'b').c_str(), 1), 0);
  try {
    RunCommand("set>SMALL\\x.LAX");
    FAIL() << "no failure";
  } catch (const dos::Failure& failure) {
    EXPECT_EQ(failure.message, "Disk full");
  }
  unsetenv("BIG");
  RunCommand("cd>SMALL\\nul");  // a command whose output is discarded does not care
}

}  // namespace
}  // namespace skorvel

// RunCommand in the process: the length limit, the built-in path, and COMSPEC naming a script of the test's own.
#include "run/command_runner.h"

#include <cstdlib>
#include <map>
#include <sstream>
#include <string>
#include <vector>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/failure.h"
#include "dos/host_file.h"
#include "dos/run_drives.h"
#include "run/run_context.h"
#include "support/mapped_drive.h"
#include "support/program.h"
#include "support/temp_mount.h"

namespace skorvel {
namespace {


// The drive's root as the BBS directory, as a run has one: skorvel-command started as root by
// COMSPEC takes on its owner (the test's user) before it writes a file.
void BbsOnTheDrive() { ASSERT_EQ(setenv("RA", "C:\\", 1), 0); }

// The process works on the temporary drive C, in its root, with no COMSPEC.
class CommandInterpreterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(chdir(drive.Root().c_str()), 0);
    unsetenv("comspec");
    ASSERT_EQ(setenv("SKORVEL_DRIVES", drive.DrivesValue().c_str(), 1), 0);
    unsetenv("COMSPEC");
    BbsOnTheDrive();
  }
  // Out of the temporary drive before it goes, so that later tests have a working directory.
  void TearDown() override {
    unsetenv("RA");
    ASSERT_EQ(chdir("/"), 0);
  }
  testing::MappedDrive drive;
};

std::string LineOfLength(std::size_t length) {
  std::string line = "set>";
  line += std::string(length - line.size(), 'a');
  return line;
}

TEST_F(CommandInterpreterTest, LineOf124CharactersRuns) {
  RunCommand(RunContext(drive.Drives()), LineOfLength(124));
  EXPECT_TRUE(drive.Exists(std::string(120, 'A')));
}

TEST_F(CommandInterpreterTest, LineOf125CharactersIsRefusedBeforeAnythingRuns) {
  try {
    RunCommand(RunContext(drive.Drives()), LineOfLength(125));
    FAIL() << "no failure";
  } catch (const dos::Failure& failure) {
    EXPECT_EQ(dos::MessageOf(failure.code), "Illegal function call");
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
  RunCommand(RunContext(drive.Drives()), "set > x.LAX");
  EXPECT_EQ(drive.Read("args.txt"), "2\n/C\nset > x.LAX\n");
  EXPECT_NE(drive.Read("X.LAX").find("\r\nSKORVEL_MARK=through the script\r\n"), std::string::npos);
}

TEST_F(CommandInterpreterTest, ComspecNamingNothingIsIllegalFunctionCall) {
  for (const char* comspec : {"C:\\MISSING.COM", "", "Q:\\COMMAND.COM"}) {
    ASSERT_EQ(setenv("COMSPEC", comspec, 1), 0);
    try {
      RunCommand(RunContext(drive.Drives()), "set>x.LAX");
      ADD_FAILURE() << "no failure for " << comspec;
    } catch (const dos::Failure& failure) {
      EXPECT_EQ(dos::MessageOf(failure.code), "Illegal function call") << comspec;
    }
    EXPECT_FALSE(drive.Exists("X.LAX"));
  }
}

TEST_F(CommandInterpreterTest, ComspecIsMatchedExactly) {
  ASSERT_EQ(setenv("comspec", "C:\\MISSING.COM", 1), 0);
  RunCommand(RunContext(drive.Drives()), "set>x.LAX");
  EXPECT_TRUE(drive.Exists("X.LAX"));
}

// A listing that the disk cuts short ends the run: read back, it would pass for the whole environment.
TEST_F(CommandInterpreterTest, RedirectionOntoAFullDiskIsAFailure) {
  drive.MakeDir("SMALL");
  testing::TempMount small(drive.Path("SMALL"), "tmpfs", "size=16k");
  if (!small.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (errno " << small.Error() << ")";
  ASSERT_EQ(setenv("BIG", std::string(100 * 1024, 'b').c_str(), 1), 0);
  try {
    RunCommand(RunContext(drive.Drives()), "set>SMALL\\x.LAX");
    FAIL() << "no failure";
  } catch (const dos::Failure& failure) {
    EXPECT_EQ(dos::MessageOf(failure.code), "Disk full");
  }
  unsetenv("BIG");
  RunCommand(RunContext(drive.Drives()), "cd>SMALL\\nul");  // a command whose output is discarded does not care
}

// A second redirection into a file that the first made in this process: ">" empties it
// first, as it empties any file, so nothing of the first listing is left behind the second;
// ">>" adds to it.
TEST_F(CommandInterpreterTest, SecondRedirectionIntoOneFileReplacesOrAddsToTheFirst) {
  struct Case {
    const char* first;
    const char* second;
    bool firstKept;  // the first command's output stays before the second's
  };
  const Case cases[] = {
      {"dir>OUT.TXT", "cd>OUT.TXT", false},
      {"dir>OUT.TXT", "cd>>OUT.TXT", true},
      {"dir>OUT.TXT", "cd>out.txt", false},
      {"cd>>OUT.TXT", "cd>>OUT.TXT", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.first) + ", then " + c.second);
    RunCommand(RunContext(drive.Drives()), c.first);
    const std::string first = drive.Read("OUT.TXT");
    ASSERT_GE(first.size(), 5u);
    RunCommand(RunContext(drive.Drives()), c.second);
    EXPECT_EQ(drive.Read("OUT.TXT"), (c.firstKept ? first : "") + "C:\\\r\n");
    dos::DeleteFile(drive.Drives(), "OUT.TXT");
  }
}

// The built-in copy is handed CopyFile's names as they are only where its line would give them
// back so: a name that the line splits (a blank) or cuts at a switch ("/") goes as the line,
// which the copy reads as the line reads (too many names, an unknown switch, or a known one),
// and a copy it refuses is judged by what it left ("General failure": nothing).
TEST_F(CommandInterpreterTest, CopyFileNamesAreTakenAsItsLineReadsThem) {
  struct Case {
    const char* source;
    const char* target;
    bool copied;
  };
  const Case cases[] = {
      {"LOGO1.ANS", "WELCOME.ANS", true},
      {"TXT\\LOGO1.ANS", "WELCOME.ANS", true},
      {"LOGO 1.ANS", "WELCOME.ANS", false},
      {"LOGO1.ANS", "WEL COME.ANS", false},
      {"TXT/LOGO1.ANS", "WELCOME.ANS", false},
      {"LOGO1.ANS", "WELCOME.ANS/B", true},  // the line's /B, a switch the copy knows
  };
  drive.Write("LOGO1.ANS", "1");
  drive.Write("LOGO 1.ANS", "1");
  drive.Write("TXT/LOGO1.ANS", "1");
  for (const Case& c : cases) {
    const std::string label = std::string(c.source) + " onto " + c.target;
    std::string failure = "none";
    try {
      EXPECT_EQ(CopyFile(RunContext(drive.Drives()), c.source, c.target), CopyResult::kCopied) << label;
    } catch (const dos::Failure& caught) {
      failure = dos::MessageOf(caught.code);
    }
    EXPECT_EQ(failure, c.copied ? "none" : "General failure") << label;
    EXPECT_EQ(drive.Exists("WELCOME.ANS"), c.copied) << label;
    EXPECT_FALSE(drive.Exists("WEL COME.ANS")) << label;
    if (drive.Exists("WELCOME.ANS")) {
      ASSERT_EQ(unlink(drive.Path("WELCOME.ANS").c_str()), 0);
    }
  }
}

// A screen's copy (CopyFile) onto a directory, or a link to one, is refused by either
// interpreter, and nothing lands inside; the same line given as a command copies into it, as
// at the DOS prompt.
TEST(CopyFile, AScreensCopyOntoADirectoryIsRefused) {
  for (const bool external : {false, true}) {
    const std::string label = external ? "COMSPEC" : "built-in";
    testing::MappedDrive drive;
    drive.Write("LOGO1.ANS", "1");
    drive.MakeDir("WELCOME.ANS");
    drive.MakeDir("ELSEWHERE");
    ASSERT_EQ(symlink(drive.Path("ELSEWHERE").c_str(), drive.Path("LINKED.ANS").c_str()), 0);
    dos::DriveMap map = drive.Drives().map;
    map.roots[3] = testing::BuildDir();
    dos::UseMap(drive.Drives(), map);
    ASSERT_EQ(chdir(drive.Root().c_str()), 0);
    ASSERT_EQ(setenv("SKORVEL_DRIVES", (drive.DrivesValue() + ";D=" + testing::BuildDir()).c_str(), 1), 0);
    if (external) {
      ASSERT_EQ(setenv("COMSPEC", testing::CommandOnDriveD().c_str(), 1), 0);
      BbsOnTheDrive();
    }
    for (const std::string target : {"WELCOME.ANS", "LINKED.ANS"}) {
      try {
        CopyFile(RunContext(drive.Drives()), "LOGO1.ANS", target);
        ADD_FAILURE() << label << ": no failure for " << target;
      } catch (const dos::Failure& failure) {
        EXPECT_EQ(dos::MessageOf(failure.code), "Path/File access error") << label << ", " << target;
        EXPECT_EQ(failure.place, "COPY LOGO1.ANS " + target) << label;
      }
    }
    EXPECT_FALSE(drive.Exists("WELCOME.ANS/LOGO1.ANS")) << label;
    EXPECT_FALSE(drive.Exists("ELSEWHERE/LOGO1.ANS")) << label;
    RunCommand(RunContext(drive.Drives()), "copy LOGO1.ANS WELCOME.ANS>nul");
    unsetenv("COMSPEC");
    unsetenv("RA");
    ASSERT_EQ(chdir("/"), 0);
    EXPECT_EQ(drive.Read("WELCOME.ANS/LOGO1.ANS"), "1") << label << ": a command's copy goes into the directory";
  }
}

// The names that commands give host files, through the built-in interpreter and through
// skorvel-command named by COMSPEC: a new file is made in upper case, an existing one is found
// in any case and keeps its spelling when it is replaced, and of case twins (names that differ
// only in letter case) DOS sees the first in byte order, once.
using Files = std::map<std::string, std::string>;

struct NamingCase {
  const char* label;
  Files before;                     // the drive's files, '/'-separated below its root (the current directory)
  std::string line;                 // a listing goes into LIST.OUT
  Files after;                      // the drive's files afterwards, LIST.OUT left out
  std::vector<std::string> listed;  // the files that the output names: attrib's paths, dir's name, extension and size
};

// attrib's lines give the path after column 13; dir's entry lines (those that start with a name)
// give their name, extension and size, blanks closed up.
std::vector<std::string> ListedFiles(const std::string& output) {
  std::vector<std::string> listed;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.starts_with("  A ")) {
      listed.push_back(line.substr(13));
    } else if (!line.empty() && line[0] != ' ' && !line.starts_with("File not found")) {
      std::istringstream fields(line);
      std::string name, extension, size;
      fields >> name >> extension >> size;
      listed.push_back(name + " " + extension + " " + size);
    }
  }
  return listed;
}

const std::vector<NamingCase>& NamingCases() {
  static const std::vector<NamingCase> cases = {
      {"a new redirection target is upper case", {}, "cd>out.txt", {{"OUT.TXT", "C:\\\r\n"}}, {}},
      {"redirection over a file keeps its spelling", {{"out.txt", "old"}}, "cd>OUT.TXT", {{"out.txt", "C:\\\r\n"}}, {}},
      {"appending keeps its spelling", {{"Out.Txt", "old\r\n"}}, "cd>>out.txt", {{"Out.Txt", "old\r\nC:\\\r\n"}}, {}},
      {"a new copy target is upper case", {{"logo1.ans", "1"}}, "copy logo1.ans welcome.ans>nul",
       {{"logo1.ans", "1"}, {"WELCOME.ANS", "1"}}, {}},
      {"a copy over a file keeps its spelling", {{"LOGO1.ans", "1"}, {"welcome.ans", "old"}},
       "copy LOGO1.ans WELCOME.ANS>nul", {{"LOGO1.ans", "1"}, {"welcome.ans", "1"}}, {}},
      {"and so does one that DOS made", {{"LOGO1.ans", "1"}, {"WELCOME.ANS", "old"}}, "copy LOGO1.ans welcome.ans>nul",
       {{"LOGO1.ans", "1"}, {"WELCOME.ANS", "1"}}, {}},
      {"a copy into a directory takes the source's name, upper case", {{"TXT/logo1.ans", "1"}, {"OUT/KEEP", ""}},
       "copy txt\\logo1.ans out>nul", {{"TXT/logo1.ans", "1"}, {"OUT/KEEP", ""}, {"OUT/LOGO1.ANS", "1"}}, {}},
      {"a directory that exists keeps its spelling", {{"txt/logo1.ans", "1"}}, "copy TXT\\LOGO1.ANS TXT\\WELCOME.ANS>nul",
       {{"txt/logo1.ans", "1"}, {"txt/WELCOME.ANS", "1"}}, {}},
      {"twins: a copy reads the first in byte order", {{"LOGO1.ANS", "1"}, {"logo1.ans", "22"}},
       "copy logo1.ans welcome.ans>nul", {{"LOGO1.ANS", "1"}, {"logo1.ans", "22"}, {"WELCOME.ANS", "1"}}, {}},
      {"twins: a copy replaces the first in byte order", {{"LOGO1.ans", "1"}, {"WELCOME.ANS", "dos"}, {"welcome.ans", "host"}},
       "copy LOGO1.ans welcome.ans>nul", {{"LOGO1.ans", "1"}, {"WELCOME.ANS", "1"}, {"welcome.ans", "host"}}, {}},
      {"twin directories: the first, whatever the spelling", {{"SUB/A.TXT", "1"}, {"sub/A.TXT", "22"}},
       "copy sub\\a.txt b.txt>nul", {{"SUB/A.TXT", "1"}, {"sub/A.TXT", "22"}, {"B.TXT", "1"}}, {}},
      {"twins: dir lists the first once", {{"LOGO1.ANS", "1"}, {"Logo1.ans", "22"}, {"logo1.ans", "333"}, {"LOGO2.ans", "4444"}},
       "dir logo*.ans>list.out", {{"LOGO1.ANS", "1"}, {"Logo1.ans", "22"}, {"logo1.ans", "333"}, {"LOGO2.ans", "4444"}},
       {"LOGO1 ANS 1", "LOGO2 ans 4"}},
      {"twins: attrib lists the first once", {{"LOGO1.ANS", "1"}, {"logo1.ans", "22"}, {"LOGO2.ans", "4444"}},
       "attrib logo*.ans>list.out", {{"LOGO1.ANS", "1"}, {"logo1.ans", "22"}, {"LOGO2.ans", "4444"}},
       {"C:\\LOGO1.ANS", "C:\\LOGO2.ans"}},
      {"twins: attrib /s lists twin files and walks twin directories once",
       {{"LOGO2.ans", "1"}, {"SUB/LOGO1.ANS", "1"}, {"SUB/logo1.ans", "22"}, {"sub/LOGO3.ANS", "3"}},
       "attrib logo*.ans /s>list.out", {{"LOGO2.ans", "1"}, {"SUB/LOGO1.ANS", "1"}, {"SUB/logo1.ans", "22"}, {"sub/LOGO3.ANS", "3"}},
       {"C:\\LOGO2.ans", "C:\\SUB\\LOGO1.ANS"}},
      {"twins: a directory first hides the file", {{"LOGO1.ANS/INSIDE", ""}, {"Logo1.ans", "1"}}, "attrib logo*.ans>list.out",
       {{"LOGO1.ANS/INSIDE", ""}, {"Logo1.ans", "1"}}, {}},
  };
  return cases;
}

TEST(NamingRule, BothInterpretersNameFilesAsDosDoes) {
  for (const bool external : {false, true}) {
    for (const NamingCase& c : NamingCases()) {
      const std::string label = std::string(external ? "COMSPEC: " : "built-in: ") + c.label;
      testing::MappedDrive drive;
      dos::DriveMap map = drive.Drives().map;
      map.roots[3] = testing::BuildDir();
      dos::UseMap(drive.Drives(), map);
      for (const auto& [name, bytes] : c.before) drive.Write(name, bytes);
      ASSERT_EQ(chdir(drive.Root().c_str()), 0);
      ASSERT_EQ(setenv("SKORVEL_DRIVES", (drive.DrivesValue() + ";D=" + testing::BuildDir()).c_str(), 1), 0);
      if (external) {
        ASSERT_EQ(setenv("COMSPEC", testing::CommandOnDriveD().c_str(), 1), 0);
        BbsOnTheDrive();
      }
      RunCommand(RunContext(drive.Drives()), c.line);
      unsetenv("COMSPEC");
      unsetenv("RA");
      ASSERT_EQ(chdir("/"), 0);
      Files after = drive.Files();
      EXPECT_EQ(after.contains("LIST.OUT"), c.line.ends_with(">list.out")) << label;
      EXPECT_EQ(ListedFiles(after["LIST.OUT"]), c.listed) << label << "\n" << after["LIST.OUT"];
      after.erase("LIST.OUT");
      EXPECT_EQ(after, c.after) << label;
    }
  }
}

}  // namespace
}  // namespace skorvel

// build/skorvel-command on temporary drives: set, cd, the redirection forms and the refused lines.
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "support/program.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

// The variables come out in the order they were handed over, after SKORVEL_DRIVES, with no sorting
// and no change to the case of a name: "ra" stays lower case. An empty value still gets its line,
// "RAX=".
TEST(CommandInterpreterEndToEnd, SetListsTheEnvironmentInOrder) {
  TempDrive drive;
  // CR, LF and the 0x1A character inside a value must each come out as one blank, or one variable
  // would spread over two lines or end the text early. The literal "a\x1a" "b" is in two pieces
  // because \x would otherwise take the b as another hex digit.
  const ProgramResult result =
      RunCommandLine(drive, "SET", "",
              {{"ra", "c:\\ra"}, {"RAX", ""}, {"TWO_LINES", "a\rb\nc"}, {"MARK", "a\x1a" "b"}, {"PATH", "/bin"}});
  EXPECT_EQ(result.out, "SKORVEL_DRIVES=" + drive.DrivesValue() +
                            "\r\nra=c:\\ra\r\nRAX=\r\nTWO_LINES=a b c\r\nMARK=a b\r\nPATH=/bin\r\n");
}

TEST(CommandInterpreterEndToEnd, RedirectionCreatesReplacesAppendsAndDiscards) {
  TempDrive drive;
  // Longer than anything cd prints, so a redirection that wrote over the file without emptying it
  // first would leave a tail and fail the comparison below.
  drive.Write("OUT.TXT", "old content that is longer than the listing of the environment\r\n");
  drive.MakeDir("SUB");
  // The last argument is the directory the line runs in. The output lands in SUB/OUT.TXT although
  // the line spells the name in lower case.
  EXPECT_EQ(RunCommandLine(drive, "cd>out.txt", "SUB").out, "");
  EXPECT_EQ(drive.Read("SUB/OUT.TXT"), "C:\\SUB\r\n");
  // Run in the root, where ".." has nowhere to go and stays in the root: the target is the drive's
  // own OUT.TXT.
  EXPECT_EQ(RunCommandLine(drive, "cd > ..\\out.txt").out, "");
  EXPECT_EQ(drive.Read("OUT.TXT"), "C:\\\r\n");
  // From SUB the same ".." is a real step up, so the second line joins the one the root's file
  // already holds.
  EXPECT_EQ(RunCommandLine(drive, "cd>>..\\OUT.TXT", "SUB").out, "");
  EXPECT_EQ(drive.Read("OUT.TXT"), "C:\\\r\nC:\\SUB\r\n");
  // NUL is the device in any letter case, with an extension and behind a directory path. The
  // output vanishes, and no file of that name may appear in either place.
  for (const char* line : {"cd>nul", "cd >NUL", "cd>nul.txt", "cd>C:\\SUB\\Nul"}) {
    const ProgramResult result = RunCommandLine(drive, line);
    EXPECT_EQ(result.out + result.err, "") << line;
  }
  EXPECT_FALSE(drive.Exists("NUL"));
  EXPECT_FALSE(drive.Exists("NUL.TXT"));
  EXPECT_FALSE(drive.Exists("SUB/NUL"));
}

TEST(CommandInterpreterEndToEnd, TargetThatCannotBeCreated) {
  TempDrive drive;
  drive.MakeDir("LOCKED");
  drive.Chmod("LOCKED", 0555);
  // In order: a directory that is not there, a directory without write permission, no name at all,
  // and a name that belongs to a directory. The message goes to standard error, so standard output
  // stays empty in each case.
  for (const char* line : {"set>MISSING\\x.lax", "set>LOCKED\\x.lax", "set>", "set>LOCKED"}) {
    const ProgramResult result = RunCommandLine(drive, line);
    EXPECT_EQ(result.out, "") << line;
    EXPECT_EQ(result.err, "File creation error\r\n") << line;
  }
  EXPECT_FALSE(drive.Exists("LOCKED/X.LAX"));
}

TEST(CommandInterpreterEndToEnd, LinesThatRunNothing) {
  TempDrive drive;
  // A line that begins with a switch has an empty command word: no command either.
  for (const char* line : {"echo hi>made.txt", "sh -c true", "set <in.txt", "set | sort", "set>a|b", "c:", "setx",
                           "/usr/bin/touch made.txt", " /C set", "/V"}) {
    const ProgramResult result = RunCommandLine(drive, line);
    EXPECT_EQ(result.out, "Bad command or file name\r\n") << line;
    EXPECT_EQ(result.status, 0) << line;
  }
  // Several of these lines name a file, such as made.txt or the a in "set>a|b"; a refused line
  // must be turned down before its target is created.
  EXPECT_TRUE(drive.Files().empty()) << "nothing ran, nothing was made";
  EXPECT_EQ(RunCommandLine(drive, " \t ").out, "") << "a line of blanks is no command at all";
  // Here the command word is known and only the switch is wrong, so the message names the switch
  // instead of calling the command bad.
  EXPECT_EQ(RunCommandLine(drive, "set /Q").out, "Invalid switch - /Q\r\n");
}

TEST(CommandInterpreterEndToEnd, CdShowsTheCurrentDriveAndDirectory) {
  TempDrive drive;
  drive.MakeDir("RA/NODE2");
  EXPECT_EQ(RunCommandLine(drive, "cd", "RA/NODE2").out, "C:\\RA\\NODE2\r\n");
  EXPECT_EQ(RunCommandLine(drive, "CD").out, "C:\\\r\n");
  // A drive letter without a path asks for that drive's current directory; it does not move to the
  // root.
  EXPECT_EQ(RunCommandLine(drive, "cd c:", "RA/NODE2").out, "C:\\RA\\NODE2\r\n");
  // A directory that exists is accepted in silence, in any letter case. The two lines after it
  // show the message for a missing directory and for a letter no drive has.
  EXPECT_EQ(RunCommandLine(drive, "cd ra\\node2").out, "");
  EXPECT_EQ(RunCommandLine(drive, "cd NOWHERE").out, "Invalid directory\r\n");
  EXPECT_EQ(RunCommandLine(drive, "cd Q:").out, "Invalid directory\r\n");
}

TEST(CommandInterpreterEndToEnd, CdOfAnotherDriveIsItsRoot) {
  TempDrive drive;
  TempDrive other;
  // The pair given here sets up C: and D: together. The working directory lies on C:, so D: has no
  // current directory of its own and answers with its root.
  const ProgramResult result =
      RunCommandLine(drive, "cd d:", "", {{"SKORVEL_DRIVES", drive.DrivesValue() + ";D=" + other.Root()}});
  EXPECT_EQ(result.out, "D:\\\r\n");
}

TEST(CommandInterpreterEndToEnd, LineLimitOf124Characters) {
  TempDrive drive;
  // "cd>" is 3 characters and the name 121, together exactly 124, the longest line that still
  // runs.
  const std::string name124 = "cd>" + std::string(121, 'n');
  EXPECT_EQ(RunCommandLine(drive, name124).out, "");
  EXPECT_TRUE(drive.Exists(std::string(121, 'N')));
  // One character more, 3 + 122 = 125, and the line is refused on standard error before its target
  // is made.
  const ProgramResult refused = RunCommandLine(drive, "cd>" + std::string(122, 'm'));
  EXPECT_EQ(refused.err, "Illegal function call\r\n");
  EXPECT_FALSE(drive.Exists(std::string(122, 'M')));
}

TEST(CommandInterpreterEndToEnd, WithoutSlashCItShowsHowToCallIt) {
  // The environment list is empty: the usage line has to appear even with no drives set up.
  const ProgramResult result = RunProgram(CommandBinary(), {{"set"}, {}, "/", ""});
  EXPECT_EQ(result.out, "");
  EXPECT_EQ(result.err, "Usage: skorvel-command /C LINE\r\n");
  EXPECT_EQ(result.status, 0);
}

// With SKORVEL_EXIT_STATUS=1 the status tells a script how the line went, as skorvel's does: 0
// for a line done, 1 for one the command could not do (DOS says why on its output), 2 for one
// that never ran. Any other value, or none, leaves every end at 0; what is shown is the same.
TEST(CommandInterpreterEndToEnd, ExitStatusWhenAsked) {
  struct Case {
    const char* label;
    std::vector<std::string> args;  // after the program name
    int status;
  };
  const std::vector<Case> cases = {
      {"a copy done", {"/C", "copy LOGO1.ANS WELCOME2.ANS"}, 0},
      {"a listing", {"/C", "dir"}, 0},
      {"the version line", {"--version"}, 0},
      {"a copy without its source", {"/C", "copy LOGO9.ANS WELCOME2.ANS"}, 1},
      {"a copy from a directory that is not there", {"/C", "copy NODIR\\LOGO1.ANS WELCOME2.ANS"}, 1},
      {"a copy onto itself", {"/C", "copy LOGO1.ANS logo1.ans"}, 1},
      {"a copy onto a read-only screen", {"/C", "copy LOGO1.ANS LOCKED.ANS"}, 1},
      {"a listing of nothing", {"/C", "dir NOPE.X"}, 1},
      {"an unknown command", {"/C", "frob"}, 1},
      {"a switch no command takes", {"/C", "set /Q"}, 1},
      {"an output that cannot be made", {"/C", "set>NODIR\\x.lax"}, 1},
      {"a cd to nowhere", {"/C", "cd NOWHERE"}, 1},
      {"no /C", {"set"}, 2},
      {"an unknown option", {"--frob"}, 2},
      {"a line over 124 characters", {"/C", "cd>" + std::string(122, 'm')}, 2},
  };
  for (const Case& c : cases) {
    // A new drive for each case keeps one case's copies away from the next. The five runs within a
    // case share it, so a repeated copy meets the WELCOME2.ANS of the run before and must still
    // show the same.
    TempDrive drive;
    drive.Write("LOGO1.ANS", "design one");
    drive.Write("LOCKED.ANS", "kept");
    drive.Chmod("LOCKED.ANS", 0444);
    ProgramResult shown;
    // "1" has to stay first: its run fills `shown`, which the runs with the other values are
    // compared against.
    for (const char* value : {"1", "", "0", "yes", "2"}) {
      const ProgramResult result = RunProgram(
          CommandBinary(), {c.args, {{"SKORVEL_DRIVES", drive.DrivesValue()}, {"RA", "C:\\"}, {"SKORVEL_EXIT_STATUS", value}},
                            drive.Root(), ""});
      // The string_view makes this a comparison of text; two const char pointers would be compared
      // by address.
      EXPECT_EQ(result.status, std::string_view(value) == "1" ? c.status : 0) << c.label << ", '" << value << "'";
      // A listing's last line is the free space, which moves with every other test's files.
      const auto withoutFreeSpace = [](const ProgramResult& r) {
        const std::size_t free = r.out.find(" bytes free");
        // Cuts from the last line break before " bytes free", which drops the whole closing line,
        // number included. Standard error is joined on, so both streams are compared.
        return (free == std::string::npos ? r.out : r.out.substr(0, r.out.rfind("\r\n", free))) + r.err;
      };
      if (std::string_view(value) == "1") {
        shown = result;
      } else {
        EXPECT_EQ(withoutFreeSpace(result), withoutFreeSpace(shown)) << c.label << ": the same shown";
      }
    }
  }
}

}  // namespace
}  // namespace skorvel::testing

// The real skorvel on a temporary drive: version and usage screens, node names, the empty run,
// the drive setup errors and the failure report, piped and in a real terminal.
#include <gtest/gtest.h>

#include <chrono>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"
#include "support/tmux_screen.h"

namespace skorvel::testing {
namespace {

// A std::string, so that the expected outputs below can be put together with +.
const std::string kBanner(kBannerOutput);
const std::string kVersionScreen = "Version 1.7\r\nInstalls one design of each display screen per run, per node.\r\n";
const std::string kUsageScreen =
    "Command line error\r\n\r\n Format :-  SKORVEL #1 for node 1\r\n            SKORVEL #2 for node 2 etc.\r\n";

// The drive alone, its root standing in for the BBS directory: started as root, a run needs RA's
// owner to work as before it opens a file (the test's own user, who owns the drive).
std::vector<std::pair<std::string, std::string>> DriveEnv(const TempDrive& drive) {
  return {{"SKORVEL_DRIVES", drive.DrivesValue()}, {"RA", "C:\\"}};
}

// `cwd` is a directory below the drive's root, and the root itself when left out. It matters
// because the program opens its control file by a bare name: with "NODE" the file is looked for in
// NODE.
ProgramResult RunOn(const TempDrive& drive, const std::vector<std::string>& args, const std::string& cwd = "") {
  return RunProgram(SkorvelBinary(), {args, DriveEnv(drive), drive.Path(cwd), ""});
}

// The switch counts in either letter case, and the whole screen goes to standard output, banner
// first.
TEST(CommandLineEndToEnd, VersionScreenPiped) {
  for (const char* arg : {"/V", "/v"}) {
    TempDrive drive;
    const ProgramResult result = RunOn(drive, {arg});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, kBanner + kVersionScreen) << arg;
    EXPECT_EQ(result.err, "");
  }
}

TEST(CommandLineEndToEnd, UsageScreenPiped) {
  struct Case {
    const char* label;
    std::vector<std::string> args;
  };
  // The version switch must match exactly, so a trailing blank is enough to lose it. Otherwise a
  // node needs a # with something other than blanks behind it; a bare number or a word is not
  // taken as one. An empty or blank command line is not in this list, since it starts a run
  // without a node.
  const Case cases[] = {
      {"/V with a trailing blank", {"/V "}},
      {"# alone", {"#"}},
      {"# between blanks", {" # "}},
      {"3 without #", {"3"}},
      {"two words, no #", {"node", "3"}},
  };
  for (const Case& c : cases) {
    TempDrive drive;
    const ProgramResult result = RunOn(drive, c.args);
    EXPECT_EQ(result.status, 0) << c.label;
    EXPECT_EQ(result.out, kBanner + kUsageScreen) << c.label;
  }
}

// A directory where the node's control file should be: the first open of the control
// file fails, and the failure report names the file the command line made.
TEST(CommandLineEndToEnd, NodeFileNames) {
  struct Case {
    std::vector<std::string> args;
    const char* controlFile;
  };
  // The node is the single character after the first #, made upper case: "#a" gives A, "#12" gives
  // 1, and "##" gives # itself. It makes no difference whether the # stands in the first word, a
  // later one or the middle of an argument.
  const Case cases[] = {
      {{"#3"}, "skorvel3.CTL"},
      {{"#a"}, "skorvelA.CTL"},
      {{"NODE", "#12"}, "skorvel1.CTL"},
      {{"NODE #12"}, "skorvel1.CTL"},
      {{"##"}, "skorvel#.CTL"},
  };
  for (const Case& c : cases) {
    TempDrive drive;
    // A directory cannot be opened for appending, so the run stops at its first open and the
    // report shows the name that was built. With any other name the report would differ and the
    // case would fail.
    drive.MakeDir(std::string("NODE/") + c.controlFile);
    const ProgramResult result = RunOn(drive, c.args, "NODE");
    EXPECT_EQ(result.status, 0) << c.controlFile;
    EXPECT_EQ(result.out,
              kBanner + "\r\nPath/File access error in module SKORVEL at OPEN FOR APPEND " + c.controlFile + "\r\n")
        << c.controlFile;
  }
}

// A command interpreter that only writes down the command lines it is given: the
// first is the environment listing into the node's scratch file.
TEST(CommandLineEndToEnd, NodeScratchFileNames) {
  struct Case {
    std::vector<std::string> args;
    const char* scratchFile;
  };
  // Without a node the name is X.LAX in capitals; with one it is a small x and the node character,
  // as in x3.LAX. The node is picked as for the control file, so "#a" gives xA.LAX.
  const Case cases[] = {
      {{}, "X.LAX"}, {{"#3"}, "x3.LAX"}, {{"#a"}, "xA.LAX"}, {{"NODE #12"}, "x1.LAX"}, {{"##"}, "x#.LAX"},
  };
  for (const Case& c : cases) {
    TempDrive drive;
    // The interpreter is called as /C LINE, which makes the command line $2. The script appends it
    // to LINES in its own directory, found through $0, so the record does not depend on the
    // working directory.
    drive.WriteScript("BIN/RECORD", "#!/bin/sh\nprintf '%s\\n' \"$2\" >>\"$(dirname \"$0\")/LINES\"\n");
    drive.MakeDir("NODE");
    // Called without RunOn because COMSPEC has to be added, which puts the recorder in the place
    // of the usual interpreter.
    const ProgramResult result = RunProgram(
        SkorvelBinary(),
        {c.args, {{"SKORVEL_DRIVES", drive.DrivesValue()}, {"RA", "C:\\"}, {"COMSPEC", "C:\\BIN\\RECORD"}},
         drive.Path("NODE"), ""});
    EXPECT_EQ(result.status, 0) << c.scratchFile;
    // An ASSERT, since reading LINES makes no sense when no command was started; the program's
    // output is shown to tell why.
    ASSERT_TRUE(drive.Exists("BIN/LINES")) << c.scratchFile << ": no command ran\n" << result.out;
    const std::string lines = drive.Read("BIN/LINES");
    // Later commands may follow in LINES; only the text up to the first line break counts.
    EXPECT_EQ(lines.substr(0, lines.find('\n')), std::string("set>") + c.scratchFile);
  }
}

TEST(CommandLineEndToEnd, AnEmptyRunEndsWithStatus0) {
  SiteFixture site;
  site.Write("SKORVEL/skorvel.CTL", "CYCLE Y\r\n");
  // No argument, an argument of blanks and an empty argument all mean a run without a node, which
  // reads skorvel.CTL. That file holds a setting but no entry, so there is nothing to install.
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"   "}, {""}}) {
    const ProgramResult result = site.Run(args);
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, RunHeader() + "\r\n");  // banner, site details, no entry, the closing empty line
  }
}

TEST(CommandLineEndToEnd, BadDrivesEndTheRunWithOneLine) {
  TempDrive drive, elsewhere;
  struct Case {
    const char* label;
    std::string drives;
    std::string cwd;
    std::string line;
  };
  // The list is LETTER=DIRECTORY parts joined by semicolons. Letters are compared without regard
  // to case, so "C=...;c=/" gives C: twice. In the last case the list itself is right, but the
  // program is started in a directory that no drive covers.
  const Case cases[] = {
      {"no =", "C", drive.Root(), "SKORVEL_DRIVES: \"C\" is not LETTER=DIRECTORY"},
      {"a letter twice", "C=" + drive.Root() + ";c=/", drive.Root(), "SKORVEL_DRIVES: drive C: is given twice"},
      {"a missing directory", "C=" + drive.Path("NOPE"), drive.Root(),
       "SKORVEL_DRIVES: the directory \"" + drive.Path("NOPE") + "\" of drive C: is not an existing directory"},
      {"working directory outside every drive", "C=" + drive.Root(), elsewhere.Root(),
       "SKORVEL_DRIVES: the working directory \"" + elsewhere.Root() + "\" is on no drive"},
  };
  for (const Case& c : cases) {
    // /V needs no files, yet it gets the same single line as a node run, without a banner: the
    // drives are checked before the command line is acted on.
    for (const char* arg : {"/V", "#3"}) {
      const ProgramResult result = RunProgram(SkorvelBinary(), {{arg}, {{"SKORVEL_DRIVES", c.drives}}, c.cwd, ""});
      EXPECT_EQ(result.status, 0) << c.label;
      EXPECT_EQ(result.out, c.line + "\r\n") << c.label;
    }
  }
  EXPECT_TRUE(drive.Files().empty()) << "no file made";
}

TEST(CommandLineEndToEnd, AReaderThatWentAwayDoesNotChangeTheStatus) {
  TempDrive drive;
  int pipeEnds[2];
  ASSERT_EQ(pipe(pipeEnds), 0);
  // Closed before the fork, so that the child does not inherit a reading end that would keep the
  // pipe whole.
  close(pipeEnds[0]);  // nobody reads: the first write meets a broken pipe
  // Both strings are built before the fork and stay alive in the child, which only takes pointers
  // to them for execve.
  const std::string binary = SkorvelBinary();
  const std::string drives = "SKORVEL_DRIVES=" + drive.DrivesValue();
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    dup2(pipeEnds[1], 1);
    // _exit leaves at once, without flushing the output buffers or running the exit handlers
    // copied from the test program. 126 and 127 tell a failed chdir or execve apart from the
    // expected 0.
    if (chdir(drive.Root().c_str()) != 0) _exit(126);
    char* argv[] = {const_cast<char*>(binary.c_str()), const_cast<char*>("/V"), nullptr};
    char* envp[] = {const_cast<char*>(drives.c_str()), nullptr};
    execve(binary.c_str(), argv, envp);
    _exit(127);
  }
  close(pipeEnds[1]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  // A write to a pipe without a reader raises SIGPIPE, which by default ends the process. The
  // program has to get past that and exit in the ordinary way.
  EXPECT_TRUE(WIFEXITED(status)) << "ended by signal " << (WIFSIGNALED(status) ? WTERMSIG(status) : 0);
  // WEXITSTATUS means something only after a normal exit; -1 stands for an end by signal and can
  // never equal 0.
  EXPECT_EQ(WIFEXITED(status) ? WEXITSTATUS(status) : -1, 0);
}

TEST(CommandLineEndToEnd, VersionScreenInTerminal) {
  if (NeededTool("tmux", "tmux").empty()) return;
  for (const char* arg : {"/V", "/v"}) {
    TempDrive drive;
    TmuxScreen screen(SkorvelBinary(), {arg}, {{"SKORVEL_DRIVES", drive.DrivesValue()}}, drive.Root());
    // The rows and the status are read after the program has ended, when the screen no longer
    // changes.
    ASSERT_TRUE(screen.WaitForExit());
    EXPECT_EQ(screen.ExitStatus(), 0);
    EXPECT_EQ(screen.Row(1), "");
    EXPECT_EQ(screen.Row(2), " SKORVEL - screen rotation for multi-node BBS systems");
    EXPECT_EQ(screen.Row(3), " Written by the SKORVEL developers - skorvel@example.org");
    // The text is the same as in the piped output, but in a terminal it is placed by row and set
    // in by two columns.
    EXPECT_EQ(screen.Row(6), "  Version 1.7");
    EXPECT_EQ(screen.Row(8), "  Installs one design of each display screen per run, per node.");
    EXPECT_EQ(screen.Cursor(), std::make_pair(18, 1));
  }
}

TEST(CommandLineEndToEnd, UsageScreenInTerminal) {
  if (NeededTool("tmux", "tmux").empty()) return;
  TempDrive drive;
  TmuxScreen screen(SkorvelBinary(), {"3"}, {{"SKORVEL_DRIVES", drive.DrivesValue()}}, drive.Root());
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.ExitStatus(), 0);
  // The whole screen is taken, not just the five rows with text: each row past them must be empty,
  // so a piece of the banner left standing would fail the loop below. Piped output, in contrast,
  // keeps the banner above the usage text.
  const std::vector<std::string> rows = screen.Rows();
  const std::vector<std::string> expected = {"",
                                             " Command line error",
                                             "",
                                             " Format :-  SKORVEL #1 for node 1",
                                             "            SKORVEL #2 for node 2 etc."};
  for (std::size_t row = 0; row < rows.size(); ++row)
    EXPECT_EQ(rows[row], row < expected.size() ? expected[row] : "") << "row " << row + 1;  // the banner is gone
  EXPECT_EQ(screen.Cursor(), std::make_pair(8, 1));
}

TEST(CommandLineEndToEnd, AFailureInATerminalWaitsForAKey) {
  if (NeededTool("tmux", "tmux").empty()) return;
  // If Ctrl-C still raised its signal, the program would be ended by it and the check for status 0
  // would fail.
  for (const char* key : {"x", "C-c"}) {  // Ctrl-C is a key like any other there
    TempDrive drive;
    drive.MakeDir("NODE/skorvel3.CTL");
    TmuxScreen screen(SkorvelBinary(), {"#3"}, DriveEnv(drive), drive.Path("NODE"));
    ASSERT_TRUE(screen.WaitForText("Hit any key to return to system")) << key;
    EXPECT_EQ(screen.Row(6), "Path/File access error in module SKORVEL at OPEN FOR APPEND skorvel3.CTL");
    EXPECT_EQ(screen.Row(7), "Hit any key to return to system");
    // Gives a program that does not wait the time to end. Without the pause, Exited() could be
    // false merely because the check came too early.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_FALSE(screen.Exited()) << "the program did not wait for a key";
    screen.SendKeys(key);
    ASSERT_TRUE(screen.WaitForExit()) << key;
    EXPECT_EQ(screen.ExitStatus(), 0) << key;
    EXPECT_EQ(screen.Row(7), "Hit any key to return to system") << key;  // the key is not echoed
  }
}

// The counterpart of the test above: the same failure, but with no keyboard to read from the
// prompt must be left out, or an unattended run would hang.
TEST(CommandLineEndToEnd, AFailureWithoutATerminalForInputDoesNotWait) {
  if (NeededTool("tmux", "tmux").empty()) return;
  TempDrive drive;
  drive.MakeDir("NODE/skorvel3.CTL");
  // Standard output a terminal, standard input not: the report, and no wait.
  TmuxScreen screen("/bin/sh", {"-c", "exec \"$0\" \"$@\" </dev/null", SkorvelBinary(), "#3"},
                    DriveEnv(drive), drive.Path("NODE"));
  // No key is sent, so a program that waited would fail here. The shell takes the binary as $0 and
  // "#3" as its argument, and exec puts the program in the shell's place, which makes the status
  // below the program's own.
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.ExitStatus(), 0);
  EXPECT_EQ(screen.Row(6), "Path/File access error in module SKORVEL at OPEN FOR APPEND skorvel3.CTL");
  // The row that holds the prompt in the test above stays empty.
  EXPECT_EQ(screen.Row(7), "");
}

}  // namespace
}  // namespace skorvel::testing

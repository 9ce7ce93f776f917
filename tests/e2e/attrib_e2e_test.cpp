// attrib /s of build/skorvel-command: the order and columns the control file search reads, and a walk that stays put.
#include <gtest/gtest.h>
#include <unistd.h>

#include "support/program.h"
#include "support/temp_drive.h"
#include "support/temp_mount.h"

namespace skorvel::testing {
namespace {

// Builds small trees on temporary drives, runs attrib through the real command binary and checks
// the text it prints, down to the column where a path starts. Lines cuts that text at CR LF for
// the tests that go line by line; the others compare the raw output with its line ends. Together
// the tests fix which directories the walk enters, in what order it lists, and what it passes
// over: links to directories, pseudo file systems and directories it may not read.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t end = text.find("\r\n", at);
    if (end == std::string::npos) {
      // A tail without CR LF gets a visible mark, so an output that lacks its last line end cannot
      // compare equal to a complete one.
      lines.push_back(text.substr(at) + "<no CR LF>");
      break;
    }
    lines.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return lines;
}

TEST(AttribEndToEnd, FilesBeforeSubdirectoriesEachInUpperCasedNameOrder) {
  TempDrive drive;
  for (const char* name : {"skorvel.ctl", "b/SKORVEL2.CTL", "b/skorvel1.ctl", "b/c/skorvel.ctl", "B_/skorvel.ctl",
                           "a/skorvel.ctl", "Skorvel_x.ctl", "skorvel.ctl.bak", "b/skorvel.txt", "A2/deep/er/skorvel.CTL"})
    drive.Write(name, "x");
  const ProgramResult result = RunCommandLine(drive, "attrib C:\\skorvel*.ctl/s");
  // Directory b shows the order: skorvel1.ctl and SKORVEL2.CTL come first, then the subdirectory
  // c. Among directories the upper-cased names decide, giving a, A2, b, B_; a plain byte order
  // would put A2 and B_ before a. skorvel.ctl.bak and skorvel.txt do not match the pattern and
  // must be absent.
  EXPECT_EQ(Lines(result.out), (std::vector<std::string>{
                                   "  A          C:\\skorvel.ctl",
                                   "  A          C:\\Skorvel_x.ctl",
                                   "  A          C:\\a\\skorvel.ctl",
                                   "  A          C:\\A2\\deep\\er\\skorvel.CTL",
                                   "  A          C:\\b\\skorvel1.ctl",
                                   "  A          C:\\b\\SKORVEL2.CTL",
                                   "  A          C:\\b\\c\\skorvel.ctl",
                                   "  A          C:\\B_\\skorvel.ctl",
                               }));
}

TEST(AttribEndToEnd, HiddenAndReadOnlyColumnsAndThePathAfterColumnEight) {
  TempDrive drive;
  drive.Write("BBS/.skorvel.ctl", "x");
  drive.Write("BBS/skorvel2.ctl", "x");
  drive.Write("BBS/.hidden/skorvel.ctl", "x");
  drive.Chmod("BBS/skorvel2.ctl", 0444);
  const ProgramResult result = RunCommandLine(drive, "ATTRIB c:\\bbs\\*.ctl /S>where.ctl");
  // The listing goes to where.ctl, which matches *.ctl itself but lies outside BBS and so stays
  // out of its own listing. The path is typed in lower case and expected back as C:\BBS, the
  // spelling on disk. H marks a file whose own name starts with a dot: the one inside .hidden has
  // none, though that directory is walked.
  EXPECT_EQ(result.out, "");
  const std::vector<std::string> lines = Lines(drive.Read("WHERE.CTL"));
  EXPECT_EQ(lines, (std::vector<std::string>{
                       "  A   H      C:\\BBS\\.skorvel.ctl",
                       "  A    R     C:\\BBS\\skorvel2.ctl",
                       "  A          C:\\BBS\\.hidden\\skorvel.ctl",
                   }));
  // What the search relies on: only blanks between column 8 and the path.
  for (const std::string& line : lines) EXPECT_EQ(line.find_first_not_of(' ', 8), 13u) << line;
}

TEST(AttribEndToEnd, WithoutSlashSOnlyTheDirectoryItself) {
  TempDrive drive;
  drive.Write("RA/TXT/LOGO1.ANS", "x");
  drive.Write("RA/TXT/SUB/LOGO2.ANS", "x");
  // The relative name is resolved from the working directory RA and listed as a full path;
  // SUB\LOGO2.ANS would match too, but needs /s.
  EXPECT_EQ(RunCommandLine(drive, "attrib txt\\logo*", "RA").out, "  A          C:\\RA\\TXT\\LOGO1.ANS\r\n");
  EXPECT_EQ(RunCommandLine(drive, "attrib C:\\RA\\NOTHING*.X /s").out, "File not found - C:\\RA\\NOTHING*.X\r\n");
  EXPECT_EQ(RunCommandLine(drive, "attrib +r x").out, "Invalid switch - +r\r\n");
  EXPECT_EQ(RunCommandLine(drive, "attrib x /d").out, "Invalid switch - /D\r\n");
}

TEST(AttribEndToEnd, LinksToDirectoriesAreNotFollowedLinksToFilesAre) {
  TempDrive drive;
  TempDrive outside;
  outside.Write("skorvel.ctl", "elsewhere");
  drive.Write("real/skorvel.ctl", "x");
  // The link leads back to the root of the drive, so a walk that followed it would meet real\loop
  // again and again.
  ASSERT_EQ(symlink(drive.Root().c_str(), drive.Path("real/loop").c_str()), 0);
  ASSERT_EQ(symlink(outside.Root().c_str(), drive.Path("away").c_str()), 0);
  // A link to a file is listed under its own name and place on the drive, not under those of its
  // target; the next link has no target and is left out.
  ASSERT_EQ(symlink(outside.Path("skorvel.ctl").c_str(), drive.Path("skorvel1.ctl").c_str()), 0);
  ASSERT_EQ(symlink("missing", drive.Path("skorvel2.ctl").c_str()), 0);
  const ProgramResult result = RunCommandLine(drive, "attrib C:\\skorvel*.ctl/s");
  EXPECT_EQ(result.out, "  A          C:\\skorvel1.ctl\r\n  A          C:\\real\\skorvel.ctl\r\n");
}

// The whole host as drive D: /proc and /sys hold thousands of "cmdline" and "uevent" files, none listed.
TEST(AttribEndToEnd, WholeHostDriveSkipsPseudoFileSystems) {
  TempDrive drive;
  const ProgramResult result = RunCommandLine(drive, "attrib D:\\cmdline./s", "", {{"SKORVEL_DRIVES", drive.DrivesValue() + ";D=/"}});
  // The path starts at offset 13, where the attribute columns end. The lines are not compared with
  // a fixed list, because what else matches depends on the host.
  for (const std::string& line : Lines(result.out)) {
    EXPECT_NE(line.compare(13, 8, "D:\\proc\\"), 0) << line;
    EXPECT_NE(line.compare(13, 7, "D:\\sys\\"), 0) << line;
  }
  EXPECT_EQ(result.status, 0);
}

// Run as an ordinary user (root reads every directory): the directory it may not read is passed over.
TEST(AttribEndToEnd, UnreadableDirectoryIsPassedOver) {
  const std::string setpriv = "/usr/bin/setpriv";
  // Root is needed to start the command as another user; for root itself, mode 0 on b would hide
  // nothing.
  if (geteuid() != 0 || access(setpriv.c_str(), X_OK) != 0) GTEST_SKIP() << "needs root and " << setpriv;
  TempDrive drive;
  for (const char* name : {"a/skorvel.ctl", "b/skorvel.ctl", "b/deeper/skorvel.ctl", "c/skorvel.ctl"}) drive.Write(name, "x");
  // User 65534 must be able to enter the root of the drive, or the listing would be empty for the
  // wrong reason.
  drive.Chmod("", 0755);
  drive.Chmod("b", 0);
  const ProgramResult result =
      RunProgram(setpriv, {{"--reuid=65534", "--regid=65534", "--clear-groups", CommandBinary(), "/C", "attrib C:\\skorvel*.ctl/s"},
                           {{"SKORVEL_DRIVES", drive.DrivesValue()}},
                           drive.Root(),
                           ""});
  // Nobody may write the files either: R.
  EXPECT_EQ(result.out, "  A    R     C:\\a\\skorvel.ctl\r\n  A    R     C:\\c\\skorvel.ctl\r\n");
  drive.Chmod("b", 0755);
}

// A proc file system mounted inside the drive is passed over; an ordinary one mounted there is walked.
TEST(AttribEndToEnd, MountedPseudoFileSystemIsSkippedOrdinaryOneWalked) {
  TempDrive drive;
  drive.MakeDir("kernel");
  drive.MakeDir("disk");
  TempMount proc(drive.Path("kernel"), "proc");
  TempMount disk(drive.Path("disk"), "tmpfs", "size=64k");
  if (!proc.Mounted() || !disk.Mounted()) GTEST_SKIP() << "no file system can be mounted here (errno " << proc.Error() << ")";
  // Written after the mount, so the file lies on the tmpfs; one written earlier would be hidden
  // beneath it.
  drive.Write("disk/status", "x");
  drive.Write("top/status", "x");
  const ProgramResult result = RunCommandLine(drive, "attrib C:\\status./s");
  EXPECT_EQ(result.out, "  A          C:\\disk\\status\r\n  A          C:\\top\\status\r\n");
}

}  // namespace
}  // namespace skorvel::testing

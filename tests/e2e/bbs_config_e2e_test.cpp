// The real skorvel reading CONFIG.RA: the site report, the two refusals, a directory that is refused.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/site_fixture.h"
#include "support/tmux_screen.h"

namespace skorvel::testing {
namespace {

// Runs the real program on a made-up site and checks what it does with CONFIG.RA. A test prepares
// the control file, CONFIG.RA and the environment first, then runs once and compares the console
// text or the terminal rows, and often the files left on disk. Runs that end early still exit with
// status 0, so the text and the files tell the outcomes apart. The last test follows the text
// directory through to an installed screen.
const std::string kNoScreens = "; no screens yet\r\n";
const std::string kRaUnset = "RA enviroment not set in AUTOEXEC.BAT file\r\n";

struct Case {
  const char* label;
  std::optional<std::string> config;  // none: no CONFIG.RA
  std::string shown;                  // after the banner; for an early end ConfigMissingReport's
  std::string left;                   // CONFIG.RA after the run
  bool earlyEnd;
};

TEST(BbsConfigEndToEnd, Cases) {
  const std::string full = MakeConfigRa({"Harbour Light", "Ann Sysop", "Portsmouth", "C:\\RA\\TXT\\"});
  // The file ends four letters into Portsmouth. The report is expected to keep the ten characters
  // of the full name, "Port" and six zero bytes, which is why that row gives its string an
  // explicit length.
  const std::string cut = MakeConfigRa({"Harbour Light", "Ann Sysop", "Portsmouth", "C:\\RA\\TXT\\"}).substr(0, 2504 + 4);
  // Only the first byte differs from the full file, yet the row expects the same early end as for
  // an empty one: Ctrl-Z at the start counts as the end of the file.
  const std::string ctrlZ = "\x1A" + full.substr(1);
  const std::vector<Case> cases = {
      {"missing: looked for, and nothing made", std::nullopt, "", "", true},
      {"empty", "", "", "", true},
      {"first byte Ctrl-Z", ctrlZ, "", ctrlZ, true},
      {"100 bytes: empty values", std::string(100, '\x07'), SiteReport({"", "", ""}) + "\r\n", std::string(100, '\x07'),
       false},
      {"field running past the end", cut, SiteReport({"Harbour Light", "Ann Sysop", std::string("Port\0\0\0\0\0\0", 10)}) + "\r\n",
       cut, false},
      {"all fields", full, SiteReport({"Harbour Light", "Ann Sysop", "Portsmouth"}) + "\r\n", full, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SiteFixture site;
    site.Write("SKORVEL/skorvel.CTL", kNoScreens);
    if (c.config) {
      site.Write("RA/CONFIG.RA", *c.config);
    } else {
      // Deleted outright, so the row does not depend on what the fixture has put there.
      std::filesystem::remove(site.Path("RA/CONFIG.RA"));
    }
    const ProgramResult result = site.Run();
    EXPECT_EQ(result.status, 0);
    // The early end names the file it looked for on the host, a path of this site.
    EXPECT_EQ(result.out, std::string(kBannerOutput) +
                              (c.earlyEnd ? ConfigMissingReport("C:\\RA\\CONFIG.RA", site.Path("RA/CONFIG.RA")) : c.shown));
    // Checks both ways: a missing CONFIG.RA must not be created by the run that looks for it, and
    // an existing one must not be removed. It is an ASSERT because the file is read next.
    ASSERT_EQ(site.Exists("RA/CONFIG.RA"), c.config.has_value());
    if (c.config) {
      EXPECT_EQ(site.Read("RA/CONFIG.RA"), c.left);
    }
    if (c.earlyEnd) {
      EXPECT_FALSE(site.Exists("SKORVEL/SKORVEL.NUM")) << "nothing saved";
    }
    // Holds for every row: the scratch file is gone after an early end as well as after a full
    // run.
    EXPECT_FALSE(site.Exists("SKORVEL/X.LAX"));
  }
}

TEST(BbsConfigEndToEnd, ReadOnlyConfigReadNormally) {
  SiteFixture site({"Harbour Light", "Ann Sysop", "Portsmouth", "C:\\RA\\TXT\\"});
  site.Write("SKORVEL/skorvel.CTL", kNoScreens);
  site.Chmod("RA/CONFIG.RA", 0444);
  const ProgramResult result = site.Run();
  EXPECT_EQ(result.out, std::string(kBannerOutput) + SiteReport({"Harbour Light", "Ann Sysop", "Portsmouth"}) + "\r\n");
}

TEST(BbsConfigEndToEnd, RaUnsetWhileConfigInWorkingDirectory) {
  SiteFixture site;
  site.Write("SKORVEL/skorvel.CTL", kNoScreens);
  // A valid CONFIG.RA in the working directory is the bait: with RA unset, a bare file name would
  // find it, and the run must end instead of using it.
  site.Write("SKORVEL/CONFIG.RA", MakeConfigRa({}));
  site.Write("SKORVEL/skorvel.NUM", " 2 \r\n");
  site.DropEnv("RA");
  const auto before = site.Files();
  const ProgramResult result = site.Run();
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(kBannerOutput) + kRaUnset);
  EXPECT_EQ(site.Files(), before) << "nothing probed, nothing saved";
}

TEST(BbsConfigEndToEnd, RaUnsetScreen) {
  if (NeededTool("tmux", "tmux").empty()) return;
  SiteFixture site;
  site.Write("SKORVEL/skorvel.CTL", kNoScreens);
  site.DropEnv("RA");
  TmuxScreen screen = RunInTerminal(site);
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.Row(5), "RA enviroment not set in AUTOEXEC.BAT file");
  // Rows 1 to 4 are empty because the screen is cleared first; the banner, which the plain output
  // still holds, is no longer seen.
  for (int row : {1, 2, 3, 4, 6}) EXPECT_EQ(screen.Row(row), "") << row;
  EXPECT_EQ(screen.Cursor(), std::make_pair(10, 1));
}

TEST(BbsConfigEndToEnd, ConfigMissingScreen) {
  if (NeededTool("tmux", "tmux").empty()) return;
  SiteFixture site;
  site.Write("SKORVEL/skorvel.CTL", kNoScreens);
  // An empty file, not a missing one: both are reported as missing.
  site.Write("RA/CONFIG.RA", "");
  TmuxScreen screen = RunInTerminal(site);
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.Row(1), " Looked for C:\\RA\\CONFIG.RA, on the host " + site.Path("RA/CONFIG.RA"));
  EXPECT_EQ(screen.Row(2), " CONFIG.RA file missing!!!");
  EXPECT_EQ(screen.Row(3), "");
  EXPECT_EQ(screen.Cursor(), std::make_pair(4, 1));
}

TEST(BbsConfigEndToEnd, DirectoryThatCouldChangeCommandLinesRefused) {
  // Each name would change a command built from it: a redirection, a pipe, a second command. In
  // the third it is the ";" that name_check.h lists as forbidden; "&" is not in that list.
  for (const char* directory : {"C:\\RA\\TXT\\>NUL ", "C:\\RA\\TXT\\|X", "C:\\RA\\TXT\\&A;B\\"}) {
    SCOPED_TRACE(directory);
    SiteFixture site({"Harbour Light", "Ann Sysop", "Portsmouth", directory});
    site.Write("SKORVEL/skorvel.CTL", "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
    site.Write("SKORVEL/skorvel.NUM", " 1 \r\n");
    // Two variants, an installed screen and a saved number give the run something to change, so
    // the unchanged files below show that it ended before the rotation.
    site.Write("RA/TXT/LOGO1.ans", "one");
    site.Write("RA/TXT/LOGO2.ans", "two");
    site.Write("RA/TXT/WELCOME.ans", "shown now");
    const auto before = site.Files();
    const ProgramResult result = site.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string(kBannerOutput) +
                              "\r\nBad file name in module SKORVEL at TEXT DIRECTORY OF C:\\RA\\CONFIG.RA\r\n");
    EXPECT_EQ(site.Files(), before) << "nothing on disk changes";
  }
}

TEST(BbsConfigEndToEnd, TextDirectoryDriveCompletion) {
  struct Completion {
    const char* label;
    std::string stored;  // the text directory in CONFIG.RA, which lies on drive D
    std::string used;    // host directory below the test's root where the screen is installed
  };
  const std::vector<Completion> cases = {
      {"no drive: the BBS directory's", "\\RA\\TXT\\", "DDRIVE/RA/TXT"},
      {"a drive of its own stays", "C:\\RA\\TXT\\", "RA/TXT"},
  };
  for (const Completion& c : cases) {
    SCOPED_TRACE(c.label);
    SiteFixture site;
    site.SetEnv("SKORVEL_DRIVES", site.DrivesValue() + ";D=" + site.Path("DDRIVE"));
    site.SetEnv("RA", "D:\\RA");
    site.Write("DDRIVE/RA/CONFIG.RA", MakeConfigRa({"Harbour Light", "Ann Sysop", "Portsmouth", c.stored}));
    // Each LOGO1.ans holds the name of its own directory, so the text of the installed WELCOME.ANS
    // tells which one it was copied from.
    for (const char* dir : {"RA/TXT", "DDRIVE/RA/TXT"}) site.Write(std::string(dir) + "/LOGO1.ans", dir);
    site.Write("SKORVEL/skorvel.CTL", "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
    const ProgramResult result = site.Run();
    EXPECT_EQ(result.out.find(" in module SKORVEL at "), std::string::npos) << result.out;
    ASSERT_TRUE(site.Exists(c.used + "/WELCOME.ANS")) << result.out;
    EXPECT_EQ(site.Read(c.used + "/WELCOME.ANS"), c.used);
    // The directory that was not chosen must have received no screen.
    EXPECT_FALSE(site.Exists((c.used == "RA/TXT" ? "DDRIVE/RA/TXT" : "RA/TXT") + std::string("/WELCOME.ANS")));
  }
}

}  // namespace
}  // namespace skorvel::testing

// The real skorvel when permissions, directories or the interpreter fail: each run ends
// with its DOS message, and nothing that a run must keep is changed or left half done.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <optional>

#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr std::string_view kVariant1 =
    "variant one\x1a"
    "record";
constexpr std::string_view kVariant2 =
    "variant two\x1a"
    "record";
constexpr std::string_view kControl = "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n";

// One entry LOGO/WELCOME in rotation, two variants, variant 1 recorded. The run
// works in C:\WORK, so that its scratch files are apart from the program's own
// files in C:\SKORVEL. (A failed save is tested with the state file.)
class FaultSite : public SiteFixture {
 public:
  explicit FaultSite(const ConfigRaFields& fields = {}) : SiteFixture(fields) {
    Write("RA/TXT/LOGO1.ans", kVariant1);
    Write("RA/TXT/LOGO2.ans", kVariant2);
    Write("RA/TXT/WELCOME.ans", "the screen the BBS shows now");
    Write("SKORVEL/skorvel.CTL", kControl);
    Write("SKORVEL/skorvel.NUM", " 1 \r\n");
    MakeDir("WORK");
    MakeDir("BIN");
  }
};

struct FaultCase {
  std::string label;
  std::function<void(FaultSite&)> makeFault;
  std::string message;
};

std::vector<FaultCase> Cases() {
  return {
      {"read-only output screen", [](FaultSite& s) { s.Chmod("RA/TXT/WELCOME.ans", 0444); }, "Path/File access error"},
      {"read-only text directory", [](FaultSite& s) { s.Chmod("RA/TXT", 0555); }, "Path/File access error"},
      {"read-only program directory and no state file yet",
       [](FaultSite& s) {
         std::remove(s.Path("SKORVEL/skorvel.NUM").c_str());
         s.Chmod("SKORVEL", 0555);
       },
       "Path/File access error"},
      {"state file that is a directory",
       [](FaultSite& s) {
         std::remove(s.Path("SKORVEL/skorvel.NUM").c_str());
         s.MakeDir("SKORVEL/skorvel.NUM");
       },
       "Path/File access error"},
      {"control file that is a directory",
       [](FaultSite& s) {
         std::remove(s.Path("SKORVEL/skorvel.CTL").c_str());
         s.MakeDir("SKORVEL/skorvel.CTL");
       },
       "Path/File access error"},
      {"CONFIG.RA that is a directory",
       [](FaultSite& s) {
         std::remove(s.Path("RA/CONFIG.RA").c_str());
         s.MakeDir("RA/CONFIG.RA");
       },
       "Path/File access error"},
      {"read-only CONFIG.RA directory, CONFIG.RA missing",
       [](FaultSite& s) {
         std::remove(s.Path("RA/CONFIG.RA").c_str());
         s.Chmod("RA", 0555);
       },
       "Path/File access error"},
      {"interpreter that writes no scratch file",
       [](FaultSite& s) {
         s.WriteScript("BIN/NOOP", "#!/bin/sh\nexit 0\n");
         s.SetEnv("COMSPEC", "C:\\BIN\\NOOP");
       },
       "File not found"},
      {"interpreter that is missing", [](FaultSite& s) { s.SetEnv("COMSPEC", "C:\\BIN\\GONE.COM"); },
       "Illegal function call"},
      {"interpreter in a directory that is missing", [](FaultSite& s) { s.SetEnv("COMSPEC", "C:\\GONE\\COMMAND.COM"); },
       "Illegal function call"},
      {"interpreter that is not executable",
       [](FaultSite& s) {
         s.Write("BIN/PLAIN.COM", "#!/bin/sh\nexit 0\n");
         s.Chmod("BIN/PLAIN.COM", 0644);
         s.SetEnv("COMSPEC", "C:\\BIN\\PLAIN.COM");
       },
       "Illegal function call"},
      {"interpreter that is a directory", [](FaultSite& s) { s.SetEnv("COMSPEC", "C:\\BIN"); },
       "Illegal function call"},
  };
}

TEST(FaultsEndToEnd, EachFaultEndsWithItsMessageAndChangesNothing) {
  for (const FaultCase& fault : Cases()) {
    FaultSite site;
    fault.makeFault(site);
    const auto before = site.Files();
    const ProgramResult result = site.Run({}, "WORK");
    EXPECT_EQ(result.status, 0) << fault.label;
    EXPECT_TRUE(EndsWithFailure(result.out, fault.message)) << fault.label << "\n" << result.out;
    EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{}) << fault.label;
  }
}

TEST(FaultsEndToEnd, MissingTextDirectoryEndsWithNoFiles) {
  FaultSite site({.textDirectory = "C:\\RA\\GONE\\"});
  const auto before = site.Files();
  const ProgramResult result = site.Run({}, "WORK");
  EXPECT_EQ(result.status, 0);
  const std::size_t end = result.out.rfind("\r\n\r\n  NO FILES!!!");
  ASSERT_NE(end, std::string::npos) << result.out;
  EXPECT_LE(result.out.size() - end, 4 + 13 + 2) << "nothing after the message but its line end";
  EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{});
}

// The drive-wide search passes over a directory it may not read and finds the
// control file in the next one.
TEST(FaultsEndToEnd, SearchPassesOverAnUnreadableDirectory) {
  FaultSite site;
  std::remove(site.Path("SKORVEL/skorvel.CTL").c_str());
  site.Write("A_LOCKED/skorvel.CTL", "CYCLE Y\r\nINPUT NAME TRAP\r\nOUTPUT NAME TRAPPED\r\n");
  site.Write("BBS/skorvel.CTL", kControl);
  const std::optional<std::vector<std::string>> unprivileged = UnprivilegedWrapper(site);
  if (!unprivileged) GTEST_SKIP() << "cannot run as another user here (setpriv or chown missing)";
  site.Chmod("A_LOCKED", 0);
  const ProgramResult result = site.RunUnder(*unprivileged, {}, "WORK");
  EXPECT_NE(result.out.find(" Using file  : LOGO1.ANS\r\n"), std::string::npos) << result.out;
  EXPECT_EQ(site.Read("RA/TXT/WELCOME.ans"), kVariant1);
  // The control file found is read from the search's result: the state file goes to the working directory.
  EXPECT_EQ(site.Read("WORK/SKORVEL.NUM"), " 1 \r\n");
  site.Chmod("A_LOCKED", 0755);
  EXPECT_FALSE(site.Exists("RA/TXT/TRAPPED.ANS"));
}

}  // namespace
}  // namespace skorvel::testing

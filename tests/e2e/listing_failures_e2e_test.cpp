// Listings that cannot be read whole: the run ends with the failure report that names the
// trouble and where, never with a short listing read as the whole ("  NO FILES!!!", a
// smaller count, the wrong variant), and changes nothing. Permission faults are made with
// file modes, run as a user they bind; I/O errors are injected into the real program's
// system calls with strace.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <optional>

#include "support/injection.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

// One entry LOGO/WELCOME in rotation, variants 1 and 2, variant 1 recorded; the run works in C:\WORK.
class ListingSite : public SiteFixture {
 public:
  ListingSite() {
    WriteVariants(*this, "LOGO", {1, 2});
    Write("RA/TXT/WELCOME.ans", "the screen the BBS shows now");
    Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
    Write("SKORVEL/skorvel.NUM", " 1 \r\n");
    MakeDir("WORK");
  }
};

enum class RunAs { kUnprivileged, kStrace };

struct ListingCase {
  std::string label;
  RunAs runAs;
  std::function<void(ListingSite&)> makeFault;  // for kStrace, nothing but the files the case needs
  std::string straceDirectory;                  // kStrace: the directory whose reads fail
  std::string injection;                        // kStrace: the --inject value for reads of it
  std::string message;                          // the failure report's message
  std::string place;                            // and its place
};

std::vector<ListingCase> Cases() {
  const auto none = [](ListingSite&) {};
  return {
      {"text directory that may not be read", RunAs::kUnprivileged, [](ListingSite& s) { s.Chmod("RA/TXT", 0311); },
       "", "", "Path/File access error", "DIR C:\\RA\\TXT"},
      {"variant that is a link into a directory that may not be searched", RunAs::kUnprivileged,
       [](ListingSite& s) {
         std::filesystem::create_symlink("../LOCKED/LOGO3.ans", s.Path("RA/TXT/LOGO3.ans"));
         s.Write("RA/LOCKED/LOGO3.ans", "a design nobody may reach");
         s.Chmod("RA/LOCKED", 0);
       },
       "", "", "Path/File access error", "DIR C:\\RA\\TXT\\LOGO3.ans"},
      {"text directory whose first read fails", RunAs::kStrace, none, "RA/TXT", "getdents64:error=EIO:when=1",
       "Device I/O error", "DIR C:\\RA\\TXT"},
      {"text directory whose read is cut short after its names came", RunAs::kStrace, none, "RA/TXT",
       "getdents64:error=EIO:when=2", "Device I/O error", "DIR C:\\RA\\TXT"},
      {"text directory that fails with an error DOS has no word for", RunAs::kStrace, none, "RA/TXT",
       "getdents64:error=ESTALE:when=1", "General failure", "DIR C:\\RA\\TXT"},
      {"drive-wide search through a directory whose read fails", RunAs::kStrace,
       [](ListingSite& s) {
         std::filesystem::remove(s.Path("SKORVEL/skorvel.CTL"));
         s.Write("BBS/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
       },
       "BBS", "getdents64:error=EIO:when=1", "Device I/O error", "ATTRIB C:\\BBS"},
      {"interpreter COMSPEC names, on a text directory that may not be read", RunAs::kUnprivileged,
       [](ListingSite& s) {
         s.Chmod("RA/TXT", 0311);
         // skorvel-command on a drive D of the build
         const std::string build = CommandBinary().substr(0, CommandBinary().rfind('/'));
         s.SetEnv("SKORVEL_DRIVES", s.DrivesValue() + ";D=" + build);
         s.SetEnv("COMSPEC", "D:\\" + CommandBinary().substr(build.size() + 1));
       },
       "", "", "File not found", "OPEN FOR INPUT X.LAX"},
  };
}

TEST(ListingFailuresEndToEnd, EachEndsTheRunWithItsMessageAndChangesNothing) {
  // Without strace its rows are left out (the test then counts as skipped, or failed in CI); the rest still run.
  const bool strace = NeedStrace();
  for (const ListingCase& fault : Cases()) {
    ListingSite site;
    fault.makeFault(site);
    std::optional<std::vector<std::string>> wrapper;
    if (fault.runAs == RunAs::kStrace) {
      if (strace)
        wrapper = StraceWrapper({"-P", site.CanonicalPath(fault.straceDirectory), "--inject=" + fault.injection});
    } else {
      wrapper = UnprivilegedWrapper(site);
    }
    if (!wrapper) {
      std::cout << "not run here (no strace, or no other user to run as): " << fault.label << "\n";
      continue;
    }
    const auto before = site.Files();
    const ProgramResult result = site.RunUnder(*wrapper, {}, "WORK");
    EXPECT_EQ(result.status, 0) << fault.label << "\n" << result.err;
    EXPECT_TRUE(EndsWithFailure(result.out, fault.message)) << fault.label << "\n" << result.out;
    EXPECT_TRUE(result.out.ends_with(" in module SKORVEL at " + fault.place + "\r\n")) << fault.label << "\n" << result.out;
    EXPECT_EQ(result.out.find("NO FILES"), std::string::npos) << fault.label;
    EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{}) << fault.label;
  }
}

// A listing's scratch file that another process deletes between the run's reading and its
// deletion of it ends the run as DOS's KILL of a missing file does: the run does not take the
// file it read for its own.
TEST(ListingFailuresEndToEnd, AScratchFileGoneBeforeItsDeletionEndsTheRun) {
  if (!NeedStrace()) return;
  ListingSite site;
  // The first deletion in the working directory is that of the environment's listing.
  const ProgramResult result =
      site.RunUnder(StraceWrapper({"-P", site.CanonicalPath("WORK"), "--inject=unlinkat:error=ENOENT:when=1"}), {}, "WORK");
  EXPECT_EQ(result.status, 0) << result.err;
  EXPECT_TRUE(EndsWithFailure(result.out, "File not found")) << result.out;
  EXPECT_TRUE(result.out.ends_with(" in module SKORVEL at KILL X.LAX\r\n")) << result.out;
  EXPECT_EQ(site.Read("RA/TXT/WELCOME.ans"), "the screen the BBS shows now");
}

// A link that leads nowhere (to a missing file, or round to itself) is no variant and no
// failure: the count is that of the real variants, and the rotation goes on among them.
TEST(ListingFailuresEndToEnd, LinksThatLeadNowhereArePassedOver) {
  ListingSite site;
  std::filesystem::create_symlink("GONE.ans", site.Path("RA/TXT/LOGO3.ans"));
  std::filesystem::create_symlink("LOGO4.ans", site.Path("RA/TXT/LOGO4.ans"));
  site.Write("SKORVEL/skorvel.NUM", " 2 \r\n");
  const ProgramResult result = site.Run({}, "WORK");
  EXPECT_NE(result.out.find(EntryReport("LOGO", "WELCOME", "LOGO1")), std::string::npos) << result.out;
  EXPECT_EQ(site.Read("RA/TXT/WELCOME.ans"), VariantBytes("LOGO1.ans"));
}

// The interpreter itself: a search below the named directory passes over what it may not
// read; the named directory that may not be read is a failure, told on the error output,
// and a redirected listing is not left behind in part.
TEST(ListingFailuresEndToEnd, InterpreterPassesOverOnlyWhatItMayNotReadBelowTheTop) {
  TempDrive drive;
  for (const char* name : {"TOP/A.CTL", "TOP/LOCKED/B.CTL", "TOP/OPEN/C.CTL"}) drive.Write(name, "x");
  const std::optional<std::vector<std::string>> unprivileged = UnprivilegedWrapper(drive);
  if (!unprivileged) GTEST_SKIP() << "cannot run as another user here (setpriv or chown missing)";
  drive.Chmod("TOP/LOCKED", 0);
  const auto run = [&](const std::string& line) {
    std::vector<std::string> args(unprivileged->begin(), unprivileged->end());
    args.insert(args.end(), {CommandBinary(), "/C", line});
    const std::string program = args.front();
    args.erase(args.begin());
    return RunProgram(program, {args, {{"SKORVEL_DRIVES", drive.DrivesValue()}}, drive.Root(), ""});
  };
  const ProgramResult below = run("attrib C:\\TOP\\*.CTL/s");
  EXPECT_EQ(below.out, "  A          C:\\TOP\\A.CTL\r\n  A          C:\\TOP\\OPEN\\C.CTL\r\n");
  EXPECT_EQ(below.err, "");
  for (const std::string command : {"attrib C:\\TOP\\LOCKED\\*.CTL/s", "dir C:\\TOP\\LOCKED\\*.CTL"}) {
    const ProgramResult top = run(command + ">C:\\OUT.TXT");
    EXPECT_EQ(top.err, "Path/File access error\r\n") << command;
    EXPECT_FALSE(drive.Exists("OUT.TXT")) << command;
  }
  drive.Chmod("TOP/LOCKED", 0755);
}

}  // namespace
}  // namespace skorvel::testing

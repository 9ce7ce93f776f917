// Sites set up by a local user, a caller's upload or a careless sysop, each run through the
// real skorvel as root and as an unprivileged user: the run ends with its message, and on the
// drive and beside it exactly the files the row names change, nothing else, not even a mode
// or an owner.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/drive_snapshot.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

// Drive C is the host directory c/ of the temporary directory; outside/ beside it stands for
// the rest of the host, where a case plants what a run must never touch.
class HostileSite : public TempDrive {
 public:
  HostileSite() {
    Write("c/RA/CONFIG.RA", MakeConfigRa({}));
    MakeDir("c/RA/TXT");
    MakeDir("c/SKORVEL");
    MakeNodeLockFile(*this, "c/SKORVEL");
    MakeDir("c/WORK");
    MakeDir("outside");
    env = {{"SKORVEL_DRIVES", "C=" + Path("c")}, {"RA", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}};
  }

  /// Writes c/RA/TXT/<input name><v><extension> with VariantBytes for each listed v.
  void Variants(const std::string& inputName, const std::vector<int>& numbers,
                const std::string& extension = ".ans") const {
    WriteVariants(*this, inputName, numbers, extension, "c/RA/TXT/");
  }

  /// Runs skorvel with `args` in the host directory `cwd`, started through `wrapper` when it is not empty.
  ProgramResult Run(const std::vector<std::string>& wrapper, const std::vector<std::string>& args,
                    const std::string& cwd) const {
    return RunSkorvel(wrapper, args, env, Path(cwd));
  }

  /// outside/ and all in it back to the user who runs the test (the wrapper gave the whole
  /// temporary directory away), as the rest of a host belongs to someone else.
  void GiveOutsideBack() const {
    for (const auto& entry : std::filesystem::recursive_directory_iterator(Path("outside")))
      if (lchown(entry.path().c_str(), getuid(), getgid()) != 0) ADD_FAILURE() << "lchown " << entry.path();
    if (lchown(Path("outside").c_str(), getuid(), getgid()) != 0) ADD_FAILURE() << "lchown outside";
  }

  std::vector<std::pair<std::string, std::string>> env;
};

// One fault. Names of files are below the temporary directory: c/... on the drive, outside/... beside it.
struct Row {
  const char* label = "";
  std::function<void(HostileSite&)> setUp = {};  // plants the files of the case, on the drive and outside it
  std::vector<std::string> args = {};       // skorvel's command line
  std::vector<std::string> message = {};    // console lines the run must show, one right after the other
  std::vector<std::string> unshown = {};    // texts that no console line may hold
  std::map<std::string, std::optional<std::string>> changed = {};  // every file the run changes: its bytes after, or none when removed
  std::string cwd = "c/WORK";               // where skorvel runs
};

const std::string kLogo1 = VariantBytes("LOGO1.ans");
const std::string kLogo2 = VariantBytes("LOGO2.ans");

// A control file of one entry with rotation, every line ending in CR LF.
std::string OneEntry(const std::string& input, const std::string& output) {
  return ControlFile("Y", "", "", {{input, output}});
}

std::vector<Row> Rows() {
  return {
      // A blank inside a name would split the DOS command lines built from it.
      {.label = "a blank inside an input name is a bad file name",
       .setUp = [](HostileSite& site) {
         site.Variants("MY LOGO", {1});
         site.Variants("LOGO", {1});
         site.Write("c/SKORVEL/skorvel.CTL", OneEntry("MY LOGO", "WELCOME"));
       },
       .message = {"", "Bad file name in module SKORVEL at INPUT NAME 1 OF C:\\SKORVEL\\skorvel.CTL"}},
      {.label = "a blank inside an output name is a bad file name",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1});
         site.Write("c/RA/TXT/WEL.ANS", "old WEL");
         site.Write("c/SKORVEL/skorvel.CTL", OneEntry("LOGO", "WEL COME"));
       },
       .message = {"", "Bad file name in module SKORVEL at OUTPUT NAME 1 OF C:\\SKORVEL\\skorvel.CTL"}},
      {.label = "blanks around a name are no part of it",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1});
         site.Write("c/SKORVEL/skorvel.CTL", "INPUT NAME   LOGO  \r\nOUTPUT NAME WELCOME  \r\n");
       },
       .message = {"", " Using file  : LOGO1.ANS"},
       .changed = {{"c/RA/TXT/WELCOME.ANS", kLogo1}, {"c/SKORVEL/SKORVEL.NUM", " 1 \r\n"}}},
      {.label = "a node's output name loses its right-hand blanks before the node character",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1});
         site.Write("c/SKORVEL/skorvel1.CTL", "INPUT NAME LOGO\r\nOUTPUT NAME WEL  \r\n");
       },
       .args = {"#1"},
       .message = {" Output file : WEL1.ANS"},
       .changed = {{"c/RA/TXT/WEL1.ANS", kLogo1}, {"c/SKORVEL/SKORVEL1.NUM", " 1 \r\n"}}},

      // A slip in the control file must not cost the rotation: without entries the state file stays.
      {.label = "a misspelt OUTPUT NAME line leaves the state file as it was",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1, 2, 3});
         site.Write("c/SKORVEL/skorvel.CTL", "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPT NAME WELCOME\r\n");
         site.Write("c/SKORVEL/skorvel.NUM", " 2 \r\n");
       },
       .message = {" Location    : Testville", "", ""}},
      {.label = "a control file without entries makes no state file",
       .setUp = [](HostileSite& site) { site.Write("c/SKORVEL/skorvel.CTL", "; nothing yet\r\nCYCLE Y\r\n"); },
       .message = {" Location    : Testville", "", ""}},
      {.label = "an empty state file stays when there are no entries",
       .setUp = [](HostileSite& site) {
         site.Write("c/SKORVEL/skorvel.CTL", "CYCLE Y\r\n");
         site.Write("c/SKORVEL/skorvel.NUM", "");
       },
       .message = {" Location    : Testville", "", ""}},
      {.label = "LF line ends are line ends, as CR LF and CR are",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1, 2});
         site.Write("c/SKORVEL/skorvel.CTL", "CYCLE Y\nINPUT NAME LOGO\rOUTPUT NAME WELCOME\r\n");
         site.Write("c/SKORVEL/skorvel.NUM", " 1 \r\n");
       },
       .message = {" Location    : Testville", "", " Input file  : LOGO*.ANS", " Output file : WELCOME.ANS", "",
                   " Using file  : LOGO2.ANS"},
       .unshown = {"line ends", "unix2dos"},
       .changed = {{"c/RA/TXT/WELCOME.ANS", kLogo2}, {"c/SKORVEL/skorvel.NUM", " 2 \r\n"}}},

      // A caller's upload on the drive must not take over the run: the search takes only a lone file.
      {.label = "an uploaded control file beside the sysop's: both named, neither taken",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1, 2});
         site.Write("c/RA/skorvel.CTL", OneEntry("LOGO", "WELCOME"));
         site.Write("c/FILES/UPLOAD/SKORVEL.CTL", OneEntry("WELCOME", "LOGO2"));
       },
       .message = {"", " More than one control file skorvel.CTL on drive C:", "   C:\\FILES\\UPLOAD\\SKORVEL.CTL",
                   "   C:\\RA\\skorvel.CTL", " Keep one of them, in C:\\SKORVEL, where it is read without a search.",
                   " No screen was changed.", ""}},
      {.label = "an empty control file uploaded elsewhere is left where it lies",
       .setUp = [](HostileSite& site) { site.Write("c/FILES/UPLOAD/skorvel1.CTL", ""); },
       .args = {"#1"},
       .message = {"SKORVEL.CTL FILE MISSING"}},
      {.label = "an empty control file in SKORVEL is deleted, and the one found elsewhere is read",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1});
         site.Write("c/SKORVEL/skorvel.CTL", "");
         site.Write("c/RA/skorvel.CTL", OneEntry("LOGO", "WELCOME"));
       },
       .message = {" Using file  : LOGO1.ANS"},
       .changed = {{"c/SKORVEL/skorvel.CTL", std::nullopt},
                   {"c/RA/TXT/WELCOME.ANS", kLogo1},
                   {"c/WORK/SKORVEL.NUM", " 1 \r\n"}}},
      {.label = "without SKORVEL an empty control file in the working directory is deleted, two elsewhere named",
       .setUp = [](HostileSite& site) {
         std::erase_if(site.env, [](const auto& entry) { return entry.first == "SKORVEL"; });
         site.Write("c/WORK/skorvel2.CTL", "");
         site.Write("c/A/skorvel2.CTL", OneEntry("LOGO", "WELCOME"));
         site.Write("c/B/skorvel2.CTL", OneEntry("LOGO", "WELCOME"));
       },
       .args = {"#2"},
       .message = {" More than one control file skorvel2.CTL on drive C:", "   C:\\A\\skorvel2.CTL",
                   "   C:\\B\\skorvel2.CTL", " Keep one of them, in a directory that SKORVEL names (SKORVEL is not set).",
                   " No screen was changed."},
       // The run's turn is taken in the directory it looks in first.
       .changed = {{"c/WORK/skorvel2.CTL", std::nullopt}, {"c/WORK/.skorvel.lock", ""}}},

      // An output screen must never be a file the rotation copies from, whoever's it is.
      {.label = "OUTPUT NAME DEF for node 2 would be entry 2's default ASCII screen",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1});
         site.Variants("BYE", {1});
         site.Write("c/RA/TXT/DEF2.ASC", "default of entry 2");
         site.Write("c/SKORVEL/skorvel2.CTL", ControlFile("Y", "Y", "", {{"LOGO", "WELCOME"}, {"BYE", "DEF"}}));
         site.Write("c/SKORVEL/skorvel2.NUM", " 1 \r\n 1 \r\n");
       },
       .args = {"#2"},
       .message = {"", " Output name DEF2 (entry 2) is the default ASCII screen DEF2.ASC of entry 2",
                   " and would overwrite it: choose another output name. Nothing was changed.", ""}},
      {.label = "OUTPUT NAME DEF12 would be entry 12's default ASCII screen, a number of two digits",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1});
         site.Write("c/RA/TXT/DEF12.ASC", "default of entry 12");
         site.Write("c/SKORVEL/skorvel.CTL", ControlFile("Y", "Y", "", {{"LOGO", "DEF12"}}));
       },
       .message = {"", " Output name DEF12 (entry 1) is the default ASCII screen DEF12.ASC of entry 12",
                   " and would overwrite it: choose another output name. Nothing was changed.", ""}},
      {.label = "OUTPUT NAME DEF without ASC Y writes no ASCII screen and runs",
       .setUp = [](HostileSite& site) {
         site.Variants("BYE", {1});
         site.Write("c/RA/TXT/DEF1.ASC", "default of entry 1");
         site.Write("c/SKORVEL/skorvel1.CTL", ControlFile("Y", "", "", {{"BYE", "DEF"}}));
       },
       .args = {"#1"},
       .message = {" Using file  : BYE1.ANS"},
       .changed = {{"c/RA/TXT/DEF1.ANS", VariantBytes("BYE1.ans")}, {"c/SKORVEL/SKORVEL1.NUM", " 1 \r\n"}}},
      {.label = "node 2's output LOGO would be LOGO2, a variant of node 1's input name LOGO",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1, 2});
         site.Variants("BYE", {1});
         site.Write("c/SKORVEL/skorvel1.CTL", OneEntry("LOGO", "WELCOME"));
         site.Write("c/SKORVEL/skorvel2.CTL", ControlFile("Y", "", "", {{"BYE", "GOODBYE"}, {"BYE", "LOGO"}}));
       },
       .args = {"#2"},
       .message = {"", " Output name LOGO2 (entry 2) is a variant of input name LOGO (entry 1 of "
                       "C:\\SKORVEL\\skorvel1.CTL)",
                   " and would overwrite it: choose another output name. Nothing was changed.", ""}},
      {.label = "other nodes' control files that name no variant of ours let the run go on",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1});
         site.Variants("BYE", {1});
         site.Write("c/SKORVEL/skorvel.CTL", OneEntry("LOGOS", "WELCOME"));
         site.Write("c/SKORVEL/skorvelA.CTL", "INPUT NAME LOG\nOUTPUT NAME HELLO\n");
         site.Write("c/SKORVEL/skorvelOLD.CTL", OneEntry("LOGO", "WELCOME"));  // no node's: one character only
         site.Write("c/SKORVEL/skorvel2.CTL", OneEntry("BYE", "LOGO"));
       },
       .args = {"#2"},
       .message = {" Using file  : BYE1.ANS"},
       .changed = {{"c/RA/TXT/LOGO2.ANS", VariantBytes("BYE1.ans")}, {"c/SKORVEL/SKORVEL2.NUM", " 1 \r\n"}}},

      // A screen left on its old design for want of a file is said, not silent.
      {.label = "a missing Avatar variant: its screen kept, and a line says so",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1, 2});
         site.Variants("LOGO", {1}, ".avt");
         site.Write("c/RA/TXT/WELCOME.AVT", "old avatar");
         site.Write("c/SKORVEL/skorvel.CTL", ControlFile("Y", "", "Y", {{"LOGO", "WELCOME"}}));
         site.Write("c/SKORVEL/skorvel.NUM", " 1 \r\n");
       },
       .message = {"", " Using file  : LOGO2.ANS", " Missing file: LOGO2.AVT - WELCOME.AVT left as it was", "", ""},
       .changed = {{"c/RA/TXT/WELCOME.ANS", kLogo2}, {"c/SKORVEL/skorvel.NUM", " 2 \r\n"}}},
      {.label = "a missing default ASCII screen: its screen kept, and a line says so",
       .setUp = [](HostileSite& site) {
         site.Variants("LOGO", {1, 2});
         site.Variants("LOGO", {1}, ".asc");
         site.Write("c/RA/TXT/DEF1.ASC", "default of entry 1");
         site.Write("c/RA/TXT/WELCOME1.ASC", "old ascii 1");
         site.Write("c/RA/TXT/WELCOME1.AVT", "old avatar 1");
         site.Variants("BYE", {1});
         site.Write("c/RA/TXT/GOODBYE1.ASC", "old ascii 2");
         site.Write("c/SKORVEL/skorvel1.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}));
         site.Write("c/SKORVEL/skorvel1.NUM", " 1 \r\n 0 \r\n");
       },
       .args = {"#1"},
       .message = {" Using file  : LOGO2.ANS", " Missing file: LOGO2.AVT - WELCOME1.AVT left as it was", "", "",
                   " Input file  : BYE*.ANS", " Output file : GOODBYE1.ANS", "", " Using file  : BYE1.ANS",
                   " Missing file: DEF2.ASC - GOODBYE1.ASC left as it was",
                   " Missing file: BYE1.AVT - GOODBYE1.AVT left as it was", "", ""},
       .changed = {{"c/RA/TXT/WELCOME1.ANS", kLogo2},
                   {"c/RA/TXT/WELCOME1.ASC", "default of entry 1"},
                   {"c/RA/TXT/GOODBYE1.ANS", VariantBytes("BYE1.ans")},
                   {"c/SKORVEL/skorvel1.NUM", " 2 \r\n 1 \r\n"}}},
  };
}

// True when the output holds the expected lines one right after the other (none expected: always).
bool ShowsLines(const std::string& out, const std::vector<std::string>& expected) {
  const std::vector<std::string> lines = ConsoleLines(out);
  if (expected.empty()) return true;
  for (std::size_t at = 0; at + expected.size() <= lines.size(); ++at)
    if (std::equal(expected.begin(), expected.end(), lines.begin() + static_cast<std::ptrdiff_t>(at))) return true;
  return false;
}

struct Runner {
  const char* name;
  bool unprivileged;
};

void CheckRow(const Row& row, const Runner& runner) {
  SCOPED_TRACE(std::string(row.label) + ", run " + runner.name);
  HostileSite site;
  row.setUp(site);
  std::vector<std::string> wrapper;
  uid_t uid = geteuid();
  if (runner.unprivileged) {
    const std::optional<std::vector<std::string>> unprivileged = UnprivilegedWrapper(site);
    ASSERT_TRUE(unprivileged) << "checked by the caller";
    wrapper = *unprivileged;
    if (!wrapper.empty()) uid = 65534;
    site.GiveOutsideBack();
  }
  const auto before = SnapshotBelow(site.Root());
  const ProgramResult result = site.Run(wrapper, row.args, row.cwd);
  const auto after = SnapshotBelow(site.Root());

  EXPECT_EQ(result.status, 0);
  EXPECT_TRUE(ShowsLines(result.out, row.message)) << result.out;
  for (const std::string& text : row.unshown) EXPECT_EQ(result.out.find(text), std::string::npos) << result.out;
  for (const std::string& name : SnapshotDifferences(before, after, Times::kIgnored)) {
    const auto expected = row.changed.find(name);
    const auto now = after.find(name);
    if (expected == row.changed.end()) {
      ADD_FAILURE() << name << " changed: " << (before.contains(name) ? Describe(before.at(name)) : "(none)")
                    << " -> " << (now != after.end() ? Describe(now->second) : "(none)");
    } else if (!expected->second) {
      EXPECT_EQ(now, after.end()) << name << " is left: " << Describe(now->second);
    } else if (now == after.end()) {
      ADD_FAILURE() << name << " is gone";
    } else {
      EXPECT_TRUE(S_ISREG(now->second.mode)) << name;
      EXPECT_EQ(now->second.bytes, *expected->second) << name;
      EXPECT_EQ(now->second.owner, uid) << name << " belongs to the user who ran";
      EXPECT_EQ(now->second.mode & 07111, 0u) << name << " is neither a program nor set-ID: " << Describe(now->second);
    }
  }
  for (const auto& [name, bytes] : row.changed) {
    const auto then = before.find(name);
    const auto now = after.find(name);
    const bool same = (then == before.end() && now == after.end()) ||
                      (then != before.end() && now != after.end() && then->second == now->second);
    EXPECT_FALSE(same) << name << " was to change and did not";
  }
}

TEST(HostileSiteEndToEnd, EachFaultEndsAsItShouldAndChangesOnlyItsFiles) {
  HostileSite probe;
  const bool canDropRights = UnprivilegedWrapper(probe).has_value();
  std::vector<Runner> runners = {{"as this user", false}};
  if (geteuid() == 0 && canDropRights) runners.push_back({"as the user nobody", true});
  if (geteuid() == 0 && !canDropRights) std::cerr << "setpriv is missing: the rows run as root only\n";
  for (const Row& row : Rows())
    for (const Runner& runner : runners) CheckRow(row, runner);
}

}  // namespace
}  // namespace skorvel::testing

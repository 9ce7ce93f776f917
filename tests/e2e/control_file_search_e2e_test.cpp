// The real skorvel searching the whole drive for a control file that is not in its directory.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/site_fixture.h"
#include "support/tmux_screen.h"

namespace skorvel::testing {
namespace {

const std::string kMissing = "SKORVEL.CTL FILE MISSING\r\n\a\r\n\r\n";
// The line before kMissing that says where the run looked.
std::string LookedFor(const std::string& line) { return " Looked for C:\\SKORVEL\\" + line + "\r\n"; }
const std::string kSeveral =
    "\r\n More than one control file skorvel.CTL on drive C:\r\n   C:\\A\\skorvel.CTL\r\n   C:\\E\\skorvel.CTL\r\n"
    " Keep one of them, in C:\\SKORVEL, where it is read without a search.\r\n No screen was changed.\r\n\r\n";

std::string Entry(const std::string& output) { return "INPUT NAME LOGO\r\nOUTPUT NAME " + output + "\r\n"; }

// A site whose control files all lie away from SKORVEL and the working directory WORK.
class SearchSite : public SiteFixture {
 public:
  SearchSite() {
    MakeDir("WORK");
    Write("RA/TXT/LOGO1.ans", "logo");
  }
  ProgramResult RunIn(const std::string& node) const {
    return Run(node.empty() ? std::vector<std::string>{} : std::vector{node}, "WORK");
  }
  void ExpectScratchGone(const std::string& suffix) const {
    EXPECT_FALSE(Exists("WORK/DRV"));
    EXPECT_FALSE(Exists("WORK/WHERE.CTL"));
    EXPECT_FALSE(Exists("SKORVEL/SKORVEL" + suffix + ".CTL")) << "the probe's empty file is deleted";
  }
};

// Only one file on the drive may fit: of two, either may be a caller's upload.
TEST(ControlFileSearchEndToEnd, TheOneFileThatFitsTheNode) {
  struct Case {
    const char* label;
    std::string node;
    std::string outputHeader;  // empty: not found, or more than one found
  };
  const std::vector<Case> cases = {
      {"node off: two skorvel.CTL, neither taken", "", ""},
      {"node 1 passes over skorvel.CTL", "#1", " Output file : ONE1.ANS"},
      {"node 2 passes over skorvel.CTL and skorvel1.CTL", "#2", " Output file : TWO2.ANS"},
      {"node 3 is never searched for", "#3", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SearchSite site;
    site.Write("A/skorvel.CTL", Entry("PLAIN"));
    site.Write("B/skorvel1.CTL", Entry("ONE"));
    site.Write("C/SKORVEL2.ctl", Entry("TWO"));
    site.Write("D/skorvel3.CTL", Entry("THREE"));
    site.Write("E/skorvel.CTL", Entry("OTHER"));
    const auto before = site.Files();
    const ProgramResult result = site.RunIn(c.node);
    EXPECT_EQ(result.status, 0);
    site.ExpectScratchGone(c.node.empty() ? "" : c.node.substr(1));
    if (c.outputHeader.empty()) {
      EXPECT_EQ(result.out,
                std::string(kBannerOutput) +
                    (c.node.empty() ? kSeveral
                                    : LookedFor("skorvel3.CTL; the search of drive C: finds only skorvel.CTL, "
                                                "skorvel1.CTL and skorvel2.CTL") + kMissing));
      EXPECT_EQ(site.Files(), before) << "nothing saved, nothing left";
    } else {
      EXPECT_EQ(LinesStartingWith(result.out, {" Output file : "}), std::vector{c.outputHeader}) << result.out;
      EXPECT_EQ(result.out.find(" in module SKORVEL at "), std::string::npos) << result.out;
      for (const char* name : {"A/skorvel.CTL", "B/skorvel1.CTL", "C/SKORVEL2.ctl", "E/skorvel.CTL"})
        EXPECT_EQ(site.Read(name), before.at(name)) << "control files are only read";
      const std::string stateFile = "SKORVEL" + (c.node.empty() ? "" : c.node.substr(1)) + ".NUM";
      EXPECT_FALSE(site.Exists("SKORVEL/" + stateFile)) << "the state file is not kept beside the control file found";
      EXPECT_TRUE(site.Exists("WORK/" + stateFile)) << "but in the working directory";
    }
  }
}

// An empty file found elsewhere on the drive may be a caller's upload: it is not the run's to delete.
TEST(ControlFileSearchEndToEnd, EmptyFileFoundIsLeftAndTheRunEnds) {
  SearchSite site;
  site.Write("A/skorvel.CTL", "");
  const auto before = site.Files();
  const ProgramResult result = site.RunIn("");
  EXPECT_EQ(result.out, std::string(kBannerOutput) +
                            LookedFor("skorvel.CTL, then on drive C:, where C:\\A\\skorvel.CTL is empty") + kMissing);
  site.ExpectScratchGone("");
  EXPECT_EQ(site.Files(), before);
}

TEST(ControlFileSearchEndToEnd, MissingScreen) {
  if (NeededTool("tmux", "tmux").empty()) return;
  SearchSite site;
  TmuxScreen screen = RunInTerminal(site, {}, "WORK");
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.Row(3), " Looked for C:\\SKORVEL\\skorvel.CTL, then for skorvel.CTL on all of drive C:");
  EXPECT_EQ(screen.Row(5), " SKORVEL.CTL FILE MISSING");
  for (int row : {1, 2, 4, 6, 7}) EXPECT_EQ(screen.Row(row), "") << row;
  EXPECT_EQ(screen.Cursor(), std::make_pair(8, 1));
}

// An interpreter whose attrib lists a control file that is not there: it is looked
// for, nothing is made in its place, and the run ends as when none is found.
constexpr char kListsAbsentFile[] = R"(#!/bin/sh
case "$2" in
  set\>*) printf 'RA=C:\\RA\r\nSKORVEL=C:\\SKORVEL\r\n' > "${2#set>}" ;;
  cd\>*) printf 'C:\\WORK\r\n' > "${2#cd>}" ;;
  attrib*) printf '     A  C:\\ELSE\\SKORVEL.CTL\r\n' > "${2##*>}" ;;
esac
)";

TEST(ControlFileSearchEndToEnd, FileListedButAbsentEndsTheRun) {
  SearchSite site;
  site.MakeDir("ELSE");
  site.WriteScript("listing.sh", kListsAbsentFile);
  site.SetEnv("COMSPEC", "C:\\listing.sh");
  const auto before = site.Files();
  const ProgramResult result = site.RunIn("");
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, std::string(kBannerOutput) +
                            LookedFor("skorvel.CTL, then on drive C:, where C:\\ELSE\\SKORVEL.CTL is not there") +
                            kMissing);
  site.ExpectScratchGone("");
  EXPECT_EQ(site.Files(), before) << "nothing is made where the listing points";
}

}  // namespace
}  // namespace skorvel::testing

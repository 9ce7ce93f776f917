// The real skorvel reading its control file: which entries it walks, under which names; refused names.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/program.h"
#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

// Each case sets up a fresh site, writes a control file with chosen bytes, runs the program on it
// and judges the run by its output and, where it matters, by the files on disk. HeaderLines cuts
// the output down to the two header lines of each entry, and Headers builds those same lines from
// the expected name pairs, so what was walked and what was expected compare as two lists. Accepted
// control files must give a fixed start of the output, while refused names must leave the disk as
// it was.
const std::string kReport = SiteReport({});

// The two header lines of each entry walked, in order; whatever the later steps show is left out.
std::vector<std::string> HeaderLines(const std::string& out) {
  return LinesStartingWith(out, {" Input file  : ", " Output file : "});
}

std::vector<std::string> Headers(const std::vector<std::pair<std::string, std::string>>& entries) {
  std::vector<std::string> lines;
  for (const auto& [input, output] : entries) {
    // The padding before the colon must stay the same as in the prefixes of HeaderLines, or the
    // two lists never match.
    lines.push_back(" Input file  : " + input + "*.ANS");
    lines.push_back(" Output file : " + output + ".ANS");
  }
  return lines;
}

// Every input name of the cases has a variant, so that each entry is walked to its end.
void AddVariants(const SiteFixture& site) {
  // 1.ans is the variant for an empty input name, as in the case with OUTPUT NAME alone. LOGO has
  // all three formats, so an ASCII or Avatar screen can be installed once its option is on; the
  // others have ANSI only.
  for (const char* name : {"LOGO1.ans", "LOGO1.asc", "LOGO1.avt", "BYE1.ans", "1.ans"}) {
    site.Write(std::string("RA/TXT/") + name, name);
  }
}

struct Case {
  const char* label;
  std::string node;  // command line argument; empty for none
  std::string content;
  std::vector<std::pair<std::string, std::string>> entries;
  // An empty list is a check too: it demands that neither WELCOME.ASC nor WELCOME.AVT exists after
  // the run.
  std::vector<std::string> screens = {};  // besides the ANSI ones: the ASCII and Avatar screens installed
};

TEST(ControlFileEndToEnd, Cases) {
  // Output names for a node stay within the eight characters of a DOS name: WELCOMES is cut to
  // WELCOME before the 2 is added, giving WELCOME2, while BYE becomes BYE2 and an empty name just
  // 3. ASC and AVT go by the last character before any trailing blanks: "ASC Y " is on, "ASC YES"
  // and "AVT Y N" are off.
  const std::vector<Case> cases = {
      {"two entries, options, comment", "",
       "; rotation for the main node\r\nCYCLE Y\r\nASC N\r\nAVT N\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n"
       "INPUT NAME BYE\r\nOUTPUT NAME GOODBYE\r\n",
       {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}},
      {"comment only in column 1", "",
       ";INPUT NAME BYE\r\n;OUTPUT NAME GOODBYE\r\n ;OUTPUT NAME NOTHING\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n",
       {{"LOGO", "WELCOME"}}},
      {"ASCII and AVTX prefixes, CYCLE YES", "",
       "ASCII Y\r\nAVTX=Y\r\nCYCLE YES\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n", {{"LOGO", "WELCOME"}},
       {"WELCOME.ASC", "WELCOME.AVT"}},
      {"blanks after the Y", "", "ASC Y \r\nAVT Y  \r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n",
       {{"LOGO", "WELCOME"}}, {"WELCOME.ASC", "WELCOME.AVT"}},
      {"options on only for a last Y", "", "ASC YES\r\nAVT Y N\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n",
       {{"LOGO", "WELCOME"}}},
      {"lower case and blanks", "", "input name   logo   \r\noutput name welcome  \r\n", {{"LOGO", "WELCOME"}}},
      {"dangling INPUT NAME dropped", "", "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\nINPUT NAME BYE\r\n",
       {{"LOGO", "WELCOME"}}},
      {"OUTPUT NAME without INPUT NAME", "", "OUTPUT NAME WELCOME\r\n", {{"", "WELCOME"}}},
      {"node 2 cuts to 7 characters", "#2",
       "INPUT NAME LOGO\r\nOUTPUT NAME WELCOMES\r\nINPUT NAME LOGO\r\nOUTPUT NAME BYE\r\n",
       {{"LOGO", "WELCOME2"}, {"LOGO", "BYE2"}}},
      {"node 3 empty output name", "#3", "INPUT NAME LOGO\r\nOUTPUT NAME\r\n", {{"LOGO", "3"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    SiteFixture site;
    AddVariants(site);
    // "#2" gives "2" and so skorvel2.CTL. The test for empty is needed because substr(1) throws on
    // an empty string.
    const std::string suffix = c.node.empty() ? "" : c.node.substr(1);
    site.Write("SKORVEL/skorvel" + suffix + ".CTL", c.content);
    const ProgramResult result = site.Run(c.node.empty() ? std::vector<std::string>{} : std::vector{c.node});
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out.substr(0, kBannerOutput.size() + kReport.size()), std::string(kBannerOutput) + kReport);
    EXPECT_EQ(HeaderLines(result.out), Headers(c.entries)) << result.out;
    // A refused control file also ends with status 0, so the absence of this failure text is what
    // tells a good run apart.
    EXPECT_EQ(result.out.find(" in module SKORVEL at "), std::string::npos) << result.out;
    EXPECT_EQ(site.Read("SKORVEL/skorvel" + suffix + ".CTL"), c.content) << "the control file is only read";
    for (const char* extra : {"WELCOME.ASC", "WELCOME.AVT"}) {
      const bool wanted = std::find(c.screens.begin(), c.screens.end(), extra) != c.screens.end();
      EXPECT_EQ(site.Exists(std::string("RA/TXT/") + extra), wanted) << extra;
    }
  }
}

TEST(ControlFileEndToEnd, FirstThirtyEntriesOfMore) {
  SiteFixture site;
  AddVariants(site);
  std::string content = "CYCLE Y\r\n";  // rotated: thirty entries drawn by the clock would wait on it thirty times
  std::vector<std::pair<std::string, std::string>> walked;
  // The output names differ so that the headers show which entries were walked: OUT1 to OUT30, in
  // order. The other 33 - 30 = 3 are the number in the notice.
  for (int i = 1; i <= 33; ++i) {
    content += "INPUT NAME LOGO\r\nOUTPUT NAME OUT" + std::to_string(i) + "\r\n";
    if (i <= 30) walked.emplace_back("LOGO", "OUT" + std::to_string(i));
  }
  site.Write("SKORVEL/skorvel.CTL", content);
  const ProgramResult result = site.Run();
  EXPECT_EQ(result.status, 0);
  const std::string shown = std::string(kBannerOutput) +
                            " Only the first 30 screen entries are used; ignored: 3 more\r\n" + kReport;
  EXPECT_EQ(result.out.substr(0, shown.size()), shown);
  EXPECT_EQ(HeaderLines(result.out), Headers(walked));
}

TEST(ControlFileEndToEnd, NamesThatCouldChangeCommandLinesRefused) {
  struct Refused {
    const char* content;
    const char* place;
    const char* cause = "";  // the line before the failure that names a character the report would not show
  };
  // In the second case the first entry is good and only the second is bad, yet nothing may be
  // installed: the names are checked before entry 1 is walked. The number in the place counts
  // entries from 1.
  const std::vector<Refused> cases = {
      {"INPUT NAME LOGO>C:\\SKORVEL\\skorvel.NUM\r\nOUTPUT NAME WELCOME\r\n", "INPUT NAME 1"},
      {"INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\nINPUT NAME BYE\r\nOUTPUT NAME GOOD|BYE\r\n", "OUTPUT NAME 2"},
      {"INPUT NAME LOGO\r\nOUTPUT NAME WEL;COME\r\n", "OUTPUT NAME 1"},
      {"INPUT NAME LO\tGO\r\nOUTPUT NAME WELCOME\r\n", "INPUT NAME 1",
       " INPUT NAME \"LO^IGO\" of entry 1 holds a tab (^I), which no DOS name can hold\r\n"},
  };
  for (const Refused& c : cases) {
    SCOPED_TRACE(c.content);
    SiteFixture site;
    AddVariants(site);
    // An installed screen and a skorvel.NUM are there beforehand, so that an overwrite of either
    // would show in the comparison; the redirection in the first case aims at that very
    // skorvel.NUM.
    site.Write("RA/TXT/WELCOME.ans", "shown now");
    site.Write("SKORVEL/skorvel.NUM", " 1 \r\n 1 \r\n");
    site.Write("SKORVEL/skorvel.CTL", c.content);
    const auto before = site.Files();
    const ProgramResult result = site.Run();
    EXPECT_EQ(result.status, 0);
    EXPECT_EQ(result.out, std::string(kBannerOutput) + "\r\n" + c.cause + "Bad file name in module SKORVEL at " +
                              c.place + " OF C:\\SKORVEL\\skorvel.CTL\r\n");
    EXPECT_EQ(site.Files(), before) << "nothing on disk changes";
  }
}

// A control file from a Linux editor reads as one from a DOS editor: CR LF, CR and LF each
// end a line, and no line of the run speaks of line ends.
TEST(ControlFileEndToEnd, EveryLineEndEndsALine) {
  struct LineEnds {
    const char* label;
    std::string content;
    std::vector<std::pair<std::string, std::string>> entries;
  };
  // CR LF counts as one line end, but LF CR as two, with an empty line between that has no effect.
  // The last line of the mixed case has no line end at all and still counts.
  const std::vector<LineEnds> cases = {
      {"LF alone", "INPUT NAME LOGO\nOUTPUT NAME WELCOME\n", {{"LOGO", "WELCOME"}}},
      {"one LF among CR LF lines", "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n\n", {{"LOGO", "WELCOME"}}},
      {"LF before a CR: an empty line between", "INPUT NAME LOGO\n\rOUTPUT NAME WELCOME\r\n", {{"LOGO", "WELCOME"}}},
      {"CR LF", "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n", {{"LOGO", "WELCOME"}}},
      {"CR alone", "INPUT NAME LOGO\rOUTPUT NAME WELCOME\r", {{"LOGO", "WELCOME"}}},
      {"all three in one file", "CYCLE Y\nINPUT NAME LOGO\rOUTPUT NAME WELCOME\r\nINPUT NAME BYE\nOUTPUT NAME GOODBYE",
       {{"LOGO", "WELCOME"}, {"BYE", "GOODBYE"}}},
      {"LF after the Ctrl-Z that ends the data", "INPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n\x1a\n\n",
       {{"LOGO", "WELCOME"}}},
  };
  for (const LineEnds& c : cases) {
    SCOPED_TRACE(c.label);
    SiteFixture site;
    AddVariants(site);
    site.Write("SKORVEL/skorvel.CTL", c.content);
    const ProgramResult result = site.Run();
    const std::string shown = std::string(kBannerOutput) + kReport;
    EXPECT_EQ(result.out.substr(0, shown.size()), shown) << result.out;
    EXPECT_EQ(result.out.find("line ends"), std::string::npos) << result.out;
    EXPECT_EQ(HeaderLines(result.out), Headers(c.entries)) << result.out;
  }
}

// A blank would split the DOS command lines built from the name: refused before the first entry.
TEST(ControlFileEndToEnd, BlanksInsideNamesRefused) {
  SiteFixture site;
  // A file that the name would fit is there, so the refusal comes from the blank and not from a
  // missing screen.
  site.Write("RA/TXT/MY LOGO1.ans", "x");
  site.Write("SKORVEL/skorvel.CTL", "INPUT NAME MY LOGO\r\nOUTPUT NAME WEL COME\r\n");
  const auto before = site.Files();
  const ProgramResult result = site.Run();
  EXPECT_EQ(HeaderLines(result.out), Headers({}));
  EXPECT_TRUE(EndsWithFailure(result.out, "Bad file name")) << result.out;
  EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{});
}

}  // namespace
}  // namespace skorvel::testing

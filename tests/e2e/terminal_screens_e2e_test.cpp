// Whole runs in a real 80x25 terminal: the banner, the site report, the entries, scrolling, "  NO FILES!!!".
#include <gtest/gtest.h>

#include "support/needed_tool.h"
#include "support/site_fixture.h"
#include "support/tmux_screen.h"

namespace skorvel::testing {
namespace {

const std::string kTitle = " SKORVEL - screen rotation for multi-node BBS systems";
const std::string kContact = " Written by the SKORVEL developers - skorvel@example.org";

void ExpectRows(const TmuxScreen& screen, const std::vector<std::pair<int, std::string>>& rows) {
  const std::vector<std::string> shown = screen.Rows();
  for (const auto& [row, text] : rows) EXPECT_EQ(shown.at(static_cast<std::size_t>(row - 1)), text) << "row " << row;
}

// Rows 6 to 17 after the banner of a run whose one entry installs LOGO1 on WELCOME.
const std::vector<std::pair<int, std::string>> kSiteReportAndLogoOne = {
    {6, " Running on  : Test Site BBS"}, {7, " Sysop       : Test Sysop"}, {8, " Location    : Testville"},
    {9, ""}, {10, " Input file  : LOGO*.ANS"}, {11, " Output file : WELCOME.ANS"}, {12, ""},
    {13, " Using file  : LOGO1.ANS"}, {14, ""}, {15, ""}, {16, ""}, {17, ""}};

// One screen entry LOGO -> WELCOME, rotated.
void AddLogoEntry(const SiteFixture& site, int variants) {
  site.Write("SKORVEL/skorvel.CTL", "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  for (int v = 1; v <= variants; ++v) site.Write("RA/TXT/LOGO" + std::to_string(v) + ".ans", "logo\r\n");
}

TEST(TerminalScreens, BannerSiteReportAndOneEntry) {
  if (NeededTool("tmux", "tmux").empty()) return;
  SiteFixture site;
  AddLogoEntry(site, 2);
  TmuxScreen screen = RunInTerminal(site);
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.ExitStatus(), 0);
  ExpectRows(screen, {{1, ""}, {2, kTitle}, {3, kContact}, {4, ""}, {5, ""}});
  ExpectRows(screen, kSiteReportAndLogoOne);
  EXPECT_EQ(screen.Cursor(), std::make_pair(17, 1));
}

// The example BBS has three entries, two of them without Avatar variants: 30 lines scroll
// rows 1 to 24 seven times, and row 25 stays blank.
TEST(TerminalScreens, ExampleSiteScrollsTheBannerAway) {
  if (NeededTool("tmux", "tmux").empty()) return;
  TempDrive drive;
  const ProgramResult made =
      RunProgram("/bin/bash", {{SourceDir() + "/examples/make-site.sh", drive.Root()}, {}, drive.Root(), ""});
  ASSERT_EQ(made.status, 0) << made.err;
  TmuxScreen screen(SkorvelBinary(), {},
                    {{"SKORVEL_DRIVES", drive.DrivesValue()}, {"RA", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}},
                    drive.Path("SKORVEL"));
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.ExitStatus(), 0);
  ExpectRows(screen, {{1, " Location    : Port Avel, Northshore"},
                      {3, " Input file  : LOGO*.ANS"},
                      {4, " Output file : WELCOME.ANS"},
                      {6, " Using file  : LOGO1.ANS"},
                      {9, " Input file  : HEADLN*.ANS"},
                      {10, " Output file : NEWS.ANS"},
                      {12, " Using file  : HEADLN1.ANS"},
                      {13, " Missing file: HEADLN1.AVT - NEWS.AVT left as it was"},
                      {16, " Input file  : BYE*.ANS"},
                      {17, " Output file : GOODBYE.ANS"},
                      {19, " Using file  : BYE1.ANS"},
                      {20, " Missing file: BYE1.AVT - GOODBYE.AVT left as it was"},
                      {21, ""},
                      {24, ""},
                      {25, ""}});
  EXPECT_EQ(screen.Cursor(), std::make_pair(24, 1));
}

// A control file saved with Linux line ends is read line by line: the entry comes right
// after the site details, as with DOS line ends.
TEST(TerminalScreens, LinuxLineEndsReadAsLineEnds) {
  if (NeededTool("tmux", "tmux").empty()) return;
  SiteFixture site;
  site.Write("SKORVEL/skorvel.CTL", "CYCLE Y\nINPUT NAME LOGO\nOUTPUT NAME WELCOME\n");
  site.Write("RA/TXT/LOGO1.ans", "logo\r\n");
  TmuxScreen screen = RunInTerminal(site);
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.ExitStatus(), 0);
  ExpectRows(screen, kSiteReportAndLogoOne);
  EXPECT_EQ(screen.Cursor(), std::make_pair(17, 1));
}

TEST(TerminalScreens, NoFiles) {
  if (NeededTool("tmux", "tmux").empty()) return;
  SiteFixture site;
  AddLogoEntry(site, 0);
  TmuxScreen screen = RunInTerminal(site);
  ASSERT_TRUE(screen.WaitForExit());
  EXPECT_EQ(screen.ExitStatus(), 0);
  ExpectRows(screen, {{1, ""}, {2, "  NO FILES!!!"}, {3, ""}, {6, ""}});
  EXPECT_EQ(screen.Cursor(), std::make_pair(2, 14));
}

}  // namespace
}  // namespace skorvel::testing

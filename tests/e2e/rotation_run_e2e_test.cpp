// Whole runs of the real skorvel that rotate screens: the node-2 run, the census, the choice and the installation.
#include <gtest/gtest.h>

#include <set>

#include "support/needed_tool.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/tmux_screen.h"

namespace skorvel::testing {
namespace {

TEST(RotationRun, NodeTwoRunRotatesTwoToThree) {
  SiteFixture site;
  site.Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
  WriteVariants(site, "LOGO", {1, 2, 3});
  // The node's digit is part of the output name, so the control file's WELCOME stands for WELCOME2
  // here; the old bytes show that an existing screen is replaced.
  site.Write("RA/TXT/WELCOME2.ans", "the screen of the last caller");
  site.Write("SKORVEL/skorvel2.NUM", " 2 \r\n");

  const ProgramResult result = site.Run({"#2"});
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(result.out, RunHeader() + EntryReport("LOGO", "WELCOME2", "LOGO3") + "\r\n");
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ans"), VariantBytes("LOGO3.ans"));
  // Spelt as bytes because the layout is part of the check: a blank in the place of the sign, the
  // digit, a blank, then CR and LF.
  EXPECT_EQ(site.Read("SKORVEL/skorvel2.NUM"), std::string("\x20\x33\x20\x0d\x0a"));
  EXPECT_FALSE(site.Exists("SKORVEL/X2.LAX"));
  EXPECT_FALSE(site.Exists("RA/TXT/WELCOME2.ASC"));
  EXPECT_FALSE(site.Exists("RA/TXT/WELCOME2.AVT"));
}

// A file counts as a variant when a digit follows the input name, whatever comes after that digit.
// The count says only how far the numbers may go, not which files exist, so a chosen number can
// fall into a gap.
TEST(RotationRun, CensusCountsNameAndDigitOnly) {
  struct Case {
    const char* label;
    std::vector<std::string> files;  // in RA/TXT
    std::string inputName;
    std::string lastVariant;         // in the state file
    std::string used;                // the file the report names
    std::string savedState;
    std::string installed;           // the variant whose bytes WELCOME.ans holds, empty for a gap (the old screen)
  };
  // In the first case LOGO1, LOGO2 and LOGO4 make three, so 2 is followed by 3, which has no file.
  // In the second the count is two, so 2 wraps to 1; had LOGOA and LOGOTYPE counted, it would have
  // gone on to LOGO3. In the last the count is one and 1 stays 1; counting the .asc and .avt files
  // would have led to LOGO2.
  const std::vector<Case> cases = {
      {"a gap: three variants, the third missing", {"LOGO1.ans", "LOGO2.ans", "LOGO4.ans"}, "LOGO", " 2 \r\n",
       "LOGO3", " 3 \r\n", ""},
      {"LOGO0 counts, LOGOA and LOGOTYPE do not", {"LOGO0.ans", "LOGO1.ans", "LOGOA.ans", "LOGOTYPE.ans"}, "LOGO",
       " 2 \r\n", "LOGO1", " 1 \r\n", "LOGO1.ans"},
      {"LOGO12 counts once: a gap at 2", {"LOGO1.ans", "LOGO12.ans"}, "LOGO", " 1 \r\n", "LOGO2", " 2 \r\n", ""},
      {"letter case of the listing", {"logo1.ANS", "Logo2.ans"}, "LOGO", " 1 \r\n", "LOGO2", " 2 \r\n",
       "Logo2.ans"},
      {"other extensions are not listed", {"LOGO1.ans", "LOGO2.asc", "LOGO3.avt"}, "LOGO", " 1 \r\n", "LOGO1",
       " 1 \r\n", "LOGO1.ans"},
  };
  for (const Case& c : cases) {
    SiteFixture site;
    site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{c.inputName, "WELCOME"}}));
    for (const std::string& file : c.files) site.Write("RA/TXT/" + file, VariantBytes(file));
    // This old screen makes a gap visible: it has to survive when the chosen variant has no file.
    site.Write("RA/TXT/WELCOME.ans", "old");
    site.Write("SKORVEL/skorvel.NUM", c.lastVariant);
    const ProgramResult result = site.Run();
    const std::string report =
        c.installed.empty() ? GapReport(c.inputName, "WELCOME", c.used) : EntryReport(c.inputName, "WELCOME", c.used);
    EXPECT_EQ(result.out, RunHeader() + report + "\r\n") << c.label;
    // The number is saved even when it fell into a gap, so the next run moves past the gap instead
    // of meeting it again.
    EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), c.savedState) << c.label;
    if (c.installed.empty()) {
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.ans"), "old") << c.label;
    } else {
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.ans"), VariantBytes(c.installed)) << c.label;
    }
  }
}

TEST(RotationRun, EntryWithoutVariantsEndsTheRunAndKeepsTheState) {
  for (const std::string inputName : {"NEWS", "BANNERS1"}) {  // none at all; an 8-character name
    SiteFixture site;
    // The entry without variants stands between two good ones, to show that the entry before it is
    // installed and the one after it is not reached.
    site.Write("SKORVEL/skorvel.CTL",
               ControlFile("Y", "Y", "", {{"LOGO", "WELCOME"}, {inputName, "NEWSOUT"}, {"BYE", "GOODBYE"}}));
    WriteVariants(site, "LOGO", {1, 2});
    site.Write("RA/TXT/BANNERS1.ans", "no variant: nothing follows the name");
    site.Write("RA/TXT/NEWSOUT.ans", "old news");
    site.Write("RA/TXT/NEWSOUT.asc", "old news");
    WriteVariants(site, "BYE", {1, 2});
    site.Write("RA/TXT/GOODBYE.ans", "old goodbye");
    site.Write("SKORVEL/skorvel.NUM", " 1 \r\n 1 \r\n 1 \r\n");

    const ProgramResult result = site.Run();
    EXPECT_EQ(result.status, 0);
    // The run stops in the middle of the second entry's report: the expected text has no line end
    // after the message and no report for BYE. DEF1.ASC is named because LOGO has neither an ASCII
    // variant nor a default.
    EXPECT_EQ(result.out, RunHeader() + EntryReport("LOGO", "WELCOME", "LOGO2", {{"DEF1.ASC", "WELCOME.ASC"}}) +
                              " Input file  : " + inputName +
                              "*.ANS\r\n Output file : NEWSOUT.ANS\r\n\r\n  NO FILES!!!")
        << inputName;
    EXPECT_EQ(site.Read("RA/TXT/WELCOME.ANS"), VariantBytes("LOGO2.ans")) << inputName;
    EXPECT_EQ(site.Read("RA/TXT/NEWSOUT.ans"), "old news") << inputName;
    EXPECT_EQ(site.Read("RA/TXT/NEWSOUT.asc"), "old news") << inputName;
    EXPECT_EQ(site.Read("RA/TXT/GOODBYE.ans"), "old goodbye") << inputName;
    // LOGO2 is already installed, yet LOGO's line still says 1: the new numbers are not saved when
    // a later entry ends the run, so the next run chooses LOGO2 again.
    EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), " 1 \r\n 1 \r\n 1 \r\n") << inputName;
    EXPECT_FALSE(site.Exists("SKORVEL/X.LAX")) << inputName;
  }
}

TEST(RotationRun, NoFilesOnACleanedScreen) {
  if (NeededTool("tmux", "tmux").empty()) return;
  SiteFixture site;
  site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}, {"NEWS", "NEWSOUT"}}));
  WriteVariants(site, "LOGO", {1});
  // On a terminal the screen is cleared before the message, so the report lines that a captured
  // run shows are gone.
  TmuxScreen screen = RunInTerminal(site);
  ASSERT_TRUE(screen.WaitForExit());
  const std::vector<std::string> rows = screen.Rows();
  std::vector<std::string> expected(25);
  expected[1] = "  NO FILES!!!";
  EXPECT_EQ(rows, expected);
  // Row and column count from 1: the message is in the second row and takes 13 columns with its
  // two leading blanks, which leaves the cursor in column 14.
  EXPECT_EQ(screen.Cursor(), std::make_pair(2, 14));
  EXPECT_EQ(site.Read("RA/TXT/WELCOME.ANS"), VariantBytes("LOGO1.ans"));
}

TEST(RotationRun, TextDirectoryIsAPlainPrefix) {
  // A text directory of a drive alone: the DIR and the copies address the current directory
  // of drive C; no separator is added, and nothing in the root is touched.
  ConfigRaFields fields;
  // The names are built by plain joining, which gives C:LOGO1.ans, a path relative to the current
  // directory of the drive. The run works in SKORVEL, so the variant and the screens are placed
  // there.
  fields.textDirectory = "C:";
  SiteFixture site(fields);
  site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "Y", "", {{"LOGO", "WELCOME"}}));
  site.Write("SKORVEL/LOGO1.ans", VariantBytes("LOGO1.ans"));
  site.Write("SKORVEL/WELCOME.ans", "old");
  site.Write("SKORVEL/WELCOME.asc", "old in the current directory");
  site.Write("WELCOME.asc", "old in the root");

  const ProgramResult result = site.Run();
  EXPECT_EQ(result.out, RunHeader(fields) + EntryReport("LOGO", "WELCOME", "LOGO1", {{"DEF1.ASC", "WELCOME.ASC"}}) +
                            "\r\n");
  EXPECT_EQ(site.Read("SKORVEL/WELCOME.ans"), VariantBytes("LOGO1.ans"));
  EXPECT_EQ(site.Read("WELCOME.asc"), "old in the root");
  EXPECT_EQ(site.Read("SKORVEL/WELCOME.asc"), "old in the current directory");  // no LOGO1.asc, no DEF1.ASC
  // Looking for an ASCII variant that is absent must not leave a file of that name behind.
  EXPECT_FALSE(site.Exists("SKORVEL/LOGO1.ASC"));
}

TEST(RotationRun, RotationOnTheValueAsRead) {
  struct Case {
    std::string lastVariant;
    std::string used;
    std::string savedState;
  };
  // One is added to the saved value as it stands, without rounding, and a result above the five
  // variants becomes 1: 2.5 gives 3.5, while 4.5 gives 5.5 and so 1. There is no lower limit, so
  // -5 gives -4, and the minus sign takes the place of the leading blank.
  const Case cases[] = {
      {" 2.5 \r\n", "LOGO3.5", " 3.5 \r\n"},
      {"-5 \r\n", "LOGO-4", "-4 \r\n"},
      {" 4.5 \r\n", "LOGO1", " 1 \r\n"},
      {" 5 \r\n", "LOGO1", " 1 \r\n"},
      {" 9 \r\n", "LOGO1", " 1 \r\n"},
      {" 0 \r\n", "LOGO1", " 1 \r\n"},
  };
  for (const Case& c : cases) {
    SiteFixture site;
    site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}}));
    for (const char* extension : {".ans", ".asc", ".avt"}) WriteVariants(site, "LOGO", {1, 2, 3, 4, 5}, extension);
    // The default is there on purpose: a number without a variant must not fall back to it.
    site.Write("RA/TXT/DEF1.ASC", "default");
    site.Write("RA/TXT/WELCOME.avt", "old avatar");
    site.Write("SKORVEL/skorvel.NUM", c.lastVariant);
    const ProgramResult result = site.Run();
    const std::string report =
        c.used == "LOGO1" ? EntryReport("LOGO", "WELCOME", c.used) : GapReport("LOGO", "WELCOME", c.used);
    EXPECT_EQ(result.out, RunHeader() + report + "\r\n") << c.lastVariant;
    EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), c.savedState) << c.lastVariant;
    // The ANSI and ASCII screens are new, in upper case; the Avatar one is replaced under its spelling.
    if (c.used == "LOGO1") {
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.ANS"), VariantBytes("LOGO1.ans"));
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.ASC"), VariantBytes("LOGO1.asc"));
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.avt"), VariantBytes("LOGO1.avt"));
    } else {
      // A number that names no variant copies nothing, the ASCII default included.
      EXPECT_FALSE(site.Exists("RA/TXT/WELCOME.ANS")) << c.lastVariant;
      EXPECT_FALSE(site.Exists("RA/TXT/WELCOME.ASC")) << c.lastVariant;
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.avt"), "old avatar") << c.lastVariant;
      EXPECT_FALSE(site.Exists("RA/TXT/" + c.used + ".ASC")) << c.lastVariant;
    }
  }
}

TEST(RotationRun, ClockDigitStaysWithinTheVariantsAndIsRecorded) {
  struct Case {
    int variants;
    std::set<std::string> allowed;
  };
  // The choice is a single digit from 1 up to the number of variants, so with twelve of them 10,
  // 11 and 12 are not chosen, and neither is 0.
  const Case cases[] = {{1, {"1"}}, {12, {"1", "2", "3", "4", "5", "6", "7", "8", "9"}}};
  for (const Case& c : cases) {
    SiteFixture site;
    site.Write("SKORVEL/skorvel.CTL", ControlFile("N", "", "", {{"LOGO", "WELCOME"}}));
    std::vector<int> numbers;
    for (int v = 1; v <= c.variants; ++v) numbers.push_back(v);
    WriteVariants(site, "LOGO", numbers);
    // The digit depends on the clock, so the test cannot foretell it. It repeats the run and
    // checks that the state file, the report and the installed screen agree on the same digit.
    for (int run = 0; run < 4; ++run) {
      const ProgramResult result = site.Run();
      const std::string saved = site.Read("SKORVEL/SKORVEL.NUM");
      // Blank, digit, blank, CR and LF make five bytes, which puts the digit at index 1. The later
      // runs find the file of the run before, so the size also shows that it is replaced and not
      // added to.
      ASSERT_EQ(saved.size(), 5u) << saved;
      const std::string digit = saved.substr(1, 1);
      EXPECT_TRUE(c.allowed.count(digit)) << digit << " of " << c.variants;
      EXPECT_EQ(result.out, RunHeader() + EntryReport("LOGO", "WELCOME", "LOGO" + digit) + "\r\n");
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.ANS"), VariantBytes("LOGO" + digit + ".ans"));
    }
  }
}

TEST(RotationRun, InstallationFallsBackToTheDefaultAsciiScreen) {
  SiteFixture site;
  // Each entry takes a different path for its ASCII screen: a variant of its own, none, an empty
  // one, and none with no default either. The default's number is the entry's place in this list.
  site.Write("SKORVEL/skorvel.CTL",
             ControlFile("Y", "Y", "Y", {{"ONE", "OUT1"}, {"TWO", "OUT2"}, {"THREE", "OUT3"}, {"FOUR", "OUT4"}}));
  for (const char* input : {"ONE", "TWO", "THREE", "FOUR"}) WriteVariants(site, input, {1});
  WriteVariants(site, "ONE", {1}, ".asc");    // an ASCII variant: copied
  WriteVariants(site, "ONE", {1}, ".avt");    // an Avatar variant: copied
  site.Write("RA/TXT/THREE1.asc", "");        // empty: deleted, the default used
  site.Write("RA/TXT/DEF1.ASC", "default 1");
  site.Write("RA/TXT/DEF2.ASC", "default 2");
  site.Write("RA/TXT/DEF3.ASC", "default 3");  // no DEF4.ASC: entry 4 keeps its ASCII screen
  for (const char* output : {"OUT1", "OUT2", "OUT3", "OUT4"}) {
    site.Write("RA/TXT/" + std::string(output) + ".asc", "old ascii");
    site.Write("RA/TXT/" + std::string(output) + ".avt", "old avatar");
  }

  const ProgramResult result = site.Run();
  // The extra pairs are the copies whose source is absent. A default that steps in is not among
  // them, so TWO and THREE list just their Avatar files, while FOUR lists its missing default too.
  EXPECT_EQ(result.out, RunHeader() + EntryReport("ONE", "OUT1", "ONE1") +
                            EntryReport("TWO", "OUT2", "TWO1", {{"TWO1.AVT", "OUT2.AVT"}}) +
                            EntryReport("THREE", "OUT3", "THREE1", {{"THREE1.AVT", "OUT3.AVT"}}) +
                            EntryReport("FOUR", "OUT4", "FOUR1", {{"DEF4.ASC", "OUT4.ASC"}, {"FOUR1.AVT", "OUT4.AVT"}}) +
                            "\r\n");
  EXPECT_EQ(site.Read("RA/TXT/OUT1.asc"), VariantBytes("ONE1.asc"));
  EXPECT_EQ(site.Read("RA/TXT/OUT1.avt"), VariantBytes("ONE1.avt"));
  EXPECT_EQ(site.Read("RA/TXT/OUT2.asc"), "default 2");
  EXPECT_EQ(site.Read("RA/TXT/OUT3.asc"), "default 3");
  EXPECT_EQ(site.Read("RA/TXT/OUT4.asc"), "old ascii");
  // Avatar has no default to fall back to, so the old screen stays.
  for (const char* output : {"OUT2", "OUT3", "OUT4"}) EXPECT_EQ(site.Read("RA/TXT/" + std::string(output) + ".avt"), "old avatar");
  for (const char* probed : {"TWO1.ASC", "THREE1.asc", "FOUR1.ASC"}) EXPECT_FALSE(site.Exists("RA/TXT/" + std::string(probed)));
  // There was no state file before, and every entry with its one variant starts at 1.
  EXPECT_EQ(site.Read("SKORVEL/SKORVEL.NUM"), " 1 \r\n 1 \r\n 1 \r\n 1 \r\n");
}

// No entries is a slip in the control file (a misspelt OUTPUT NAME): the rotation must go
// on where it stood once it is mended, so the state file is neither read nor written.
TEST(RotationRun, NoEntriesLeaveTheStateFileAsItWas) {
  // The element type is spelt out because it cannot be deduced from string literals mixed with
  // nullptr, which stands for no state file. The empty file is the telling case, since loading it
  // would delete it.
  for (const char* state : std::initializer_list<const char*>{" 4 \r\n", "", nullptr}) {
    SiteFixture site;
    site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {}));
    if (state != nullptr) site.Write("SKORVEL/skorvel.NUM", state);
    const auto before = site.Files();
    const ProgramResult result = site.Run();
    EXPECT_EQ(result.out, RunHeader() + "\r\n");
    // The comparison covers the whole site, so it also fails if a state file is created where
    // there was none or if a scratch file is left over.
    EXPECT_EQ(site.Files(), before) << (state == nullptr ? "no state file" : state);
  }
}

}  // namespace
}  // namespace skorvel::testing

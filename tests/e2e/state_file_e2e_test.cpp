// The state file across whole runs of the real skorvel: what the load reads, what the save writes, and failed saves.
#include <gtest/gtest.h>

#include <optional>

#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/temp_mount.h"

namespace skorvel::testing {
namespace {

// Three entries A, B and C of 20 variants each, in rotation: a number read as v is saved as v + 1.
void MakeThreeEntrySite(const SiteFixture& site, const std::string& controlName = "SKORVEL/skorvel.CTL") {
  site.Write(controlName, ControlFile("Y", "", "", {{"A", "OUTA"}, {"B", "OUTB"}, {"C", "OUTC"}}));
  std::vector<int> numbers;
  for (int v = 1; v <= 20; ++v) numbers.push_back(v);
  for (const char* input : {"A", "B", "C"}) WriteVariants(site, input, numbers);
}

std::string ThirtyFiveLines() {
  std::string bytes = " 4 \r\n 5 \r\n 6 \r\n";
  for (int i = 4; i <= 35; ++i) bytes += " 9 \r\n";
  return bytes;
}

TEST(StateFileRun, LoadReadsByTheFileRulesAndSaveWritesOneLinePerEntry) {
  struct Case {
    const char* label;
    std::optional<std::string> before;  // nothing: no state file
    std::string after;
  };
  const std::vector<Case> cases = {
      {"absent", std::nullopt, " 1 \r\n 1 \r\n 1 \r\n"},
      {"empty", "", " 1 \r\n 1 \r\n 1 \r\n"},
      {"Ctrl-Z first", "\x1a 5 \r\n 5 \r\n", " 1 \r\n 1 \r\n 1 \r\n"},
      {"as saved", " 4 \r\n 5 \r\n 6 \r\n", " 5 \r\n 6 \r\n 7 \r\n"},
      {"fewer numbers than entries", " 4 \r\n", " 5 \r\n 1 \r\n 1 \r\n"},
      {"more numbers than entries", " 4 \r\n 5 \r\n 6 \r\n 7 \r\n 8 \r\n", " 5 \r\n 6 \r\n 7 \r\n"},
      {"more than 30 numbers", ThirtyFiveLines(), " 5 \r\n 6 \r\n 7 \r\n"},
      {"blank line", " 4 \r\n\r\n 6 \r\n", " 5 \r\n 1 \r\n 7 \r\n"},
      {"line of blanks", " 4 \r\n    \r\n 6 \r\n", " 5 \r\n 1 \r\n 7 \r\n"},
      {"abc, 12abc, +7", "abc\r\n12abc\r\n+7\r\n", " 1 \r\n 13 \r\n 8 \r\n"},
      {"1E1", "1E1\r\n", " 11 \r\n 1 \r\n 1 \r\n"},
      {"comma and blank between numbers", "3,5 7\r\n", " 4 \r\n 6 \r\n 8 \r\n"},
      {"comma before the line end", "3,\r\n9\r\n", " 4 \r\n 1 \r\n 10 \r\n"},
      {"Ctrl-Z after the last line", " 4 \r\n 5 \r\n 6 \r\n\x1a 1 \r\n 1 \r\n", " 5 \r\n 6 \r\n 7 \r\n"},
      {"blanks after the last line end", " 4 \r\n 5 \r\n 6 \r\n   ", " 5 \r\n 6 \r\n 7 \r\n"},
      {"blanks only", "     ", " 1 \r\n 1 \r\n 1 \r\n"},
      {"last line without line end", " 4 \r\n 5 \r\n 6", " 5 \r\n 6 \r\n 7 \r\n"},
  };
  for (const Case& c : cases) {
    SiteFixture site;
    MakeThreeEntrySite(site);
    if (c.before) site.Write("SKORVEL/skorvel.NUM", *c.before);
    const ProgramResult result = site.Run();
    EXPECT_EQ(result.status, 0) << c.label;
    EXPECT_TRUE(result.out.ends_with(".ANS\r\n\r\n\r\n\r\n")) << c.label << ": " << result.out;
    // A state file that was there keeps its spelling; one that reads as empty is deleted when it
    // is loaded, so that the save makes a new one, in upper case.
    const bool readsEmpty = !c.before || c.before->empty() || c.before->front() == '\x1a';
    EXPECT_EQ(site.Read(readsEmpty ? "SKORVEL/SKORVEL.NUM" : "SKORVEL/skorvel.NUM"), c.after) << c.label;
  }
}

TEST(StateFileRun, EmptyFileIsDeletedWhenTheRunEndsEarly) {
  SiteFixture site;
  site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{"NONE", "OUT"}}));
  site.Write("SKORVEL/skorvel.NUM", "");
  const ProgramResult result = site.Run();
  EXPECT_TRUE(result.out.ends_with("  NO FILES!!!"));
  EXPECT_FALSE(site.Exists("SKORVEL/skorvel.NUM"));
}

TEST(StateFileRun, WithoutProgramDirTheStateFileIsInTheCurrentDirectory) {
  SiteFixture site;
  site.DropEnv("SKORVEL");
  MakeThreeEntrySite(site, "NODE3/skorvel3.CTL");
  site.Write("NODE3/skorvel3.NUM", " 7 \r\n");
  site.Write("SKORVEL/skorvel3.NUM", " 1 \r\n");
  site.Run({"#3"}, "NODE3");
  EXPECT_EQ(site.Read("NODE3/skorvel3.NUM"), " 8 \r\n 1 \r\n 1 \r\n");
  EXPECT_EQ(site.Read("SKORVEL/skorvel3.NUM"), " 1 \r\n");
}

// A save that cannot be made ends the run with the failure and leaves the old state file as it was.
void ExpectFailedSave(const SiteFixture& site, const ProgramResult& result, const std::string& message) {
  EXPECT_EQ(result.status, 0);
  EXPECT_NE(result.out.find("\r\n" + message + " "), std::string::npos) << result.out;
  EXPECT_FALSE(result.out.ends_with(".ANS\r\n\r\n\r\n\r\n")) << "the closing empty line is shown";
  EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), " 4 \r\n 5 \r\n 6 \r\n");
  EXPECT_EQ(site.Read("RA/TXT/OUTA.ANS"), VariantBytes("A5.ans"));  // the screens are installed
}

TEST(StateFileRun, ReadOnlyStateFileIsNotReplaced) {
  SiteFixture site;
  MakeThreeEntrySite(site);
  site.Write("SKORVEL/skorvel.NUM", " 4 \r\n 5 \r\n 6 \r\n");
  site.Chmod("SKORVEL/skorvel.NUM", 0444);
  ExpectFailedSave(site, site.Run(), "Path/File access error");
}

TEST(StateFileRun, SaveInAReadOnlyDirectoryFails) {
  SiteFixture site;
  MakeThreeEntrySite(site);
  site.Write("SKORVEL/skorvel.NUM", " 4 \r\n 5 \r\n 6 \r\n");
  site.Chmod("SKORVEL", 0555);
  ExpectFailedSave(site, site.Run({}, "RA"), "Path/File access error");  // the scratch file goes into RA
}

TEST(StateFileRun, SaveOnAFullDiskFails) {
  SiteFixture site;
  // The program's directory on a small file system of its own, filled up before the run.
  TempMount full(site.Path("SKORVEL"), "tmpfs", "size=64k");
  if (!full.Mounted()) GTEST_SKIP() << "no tmpfs can be mounted here (errno " << full.Error() << ")";
  MakeThreeEntrySite(site);
  site.Write("SKORVEL/skorvel.NUM", " 4 \r\n 5 \r\n 6 \r\n");
  // Fill every block that is left.
  const std::string block(4096, 'x');
  std::string filler;
  for (int i = 0; i < 32; ++i) filler += block;
  try {
    site.Write("SKORVEL/FILLER", filler);
  } catch (const std::exception&) {
  }
  ExpectFailedSave(site, site.Run({}, "RA"), "Disk full");
  // Nothing half written is left beside the state file.
  std::vector<std::string> names;
  for (const auto& [name, bytes] : FilesBelow(site.Path("SKORVEL"))) names.push_back(name);
  EXPECT_EQ(names, (std::vector<std::string>{"FILLER", "skorvel.CTL", "skorvel.NUM"}));
}

}  // namespace
}  // namespace skorvel::testing

// The README's first command: its demo part runs skorvel twice on a temporary copy of the example BBS.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <sstream>

#include "support/program.h"
#include "support/rotation_site.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

namespace fs = std::filesystem;

// The lines of the README's first code block.
std::vector<std::string> FirstCodeBlock() {
  std::istringstream readme(ReadHostFile(SourceDir() + "/README.md").value_or(""));
  std::vector<std::string> block;
  std::string line;
  bool inside = false;
  while (std::getline(readme, line)) {
    if (line.rfind("```", 0) == 0) {
      if (inside) break;
      inside = true;
    } else if (inside) {
      block.push_back(line);
    }
  }
  return block;
}

std::string Replace(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
    text.replace(at, from.size(), to);
  return text;
}

// What the demo shows of the disk after a run in which every entry got variant v.
std::string Look(const std::string& heading, const std::string& v) {
  return "---- " + heading + ": what is on disk now (C: is SITE)\n" +
         "  RA\\TXT\\WELCOME.ANS  = LOGO" + v + ".ans\n" +
         "  RA\\TXT\\WELCOME.ASC  = LOGO" + v + ".asc\n" +
         "  RA\\TXT\\WELCOME.AVT  = LOGO" + v + ".avt\n" +
         "  RA\\TXT\\NEWS.ANS     = HEADLN" + v + ".ans\n" +
         "  RA\\TXT\\NEWS.ASC     = DEF2.ASC\n" +
         "  RA\\TXT\\GOODBYE.ANS  = BYE" + v + ".ans\n" +
         "  RA\\TXT\\GOODBYE.ASC  = DEF3.ASC\n" +
         "  SKORVEL\\SKORVEL.NUM \" " + v + " \" \" " + v + " \" \" " + v +
         " \" (the last variant of entries 1, 2, 3)\n\n";
}

// A run's console output on the example site, as the demo shows it: without the CRs.
std::string Report(const std::string& v) {
  std::string report = RunHeader({"Harbour Light BBS", "Mara Quillon", "Port Avel, Northshore"});
  // The news and goodbye screens have no Avatar variants: each run says that their Avatar screens stay.
  for (const auto& [input, output] : {std::pair{"LOGO", "WELCOME"}, {"HEADLN", "NEWS"}, {"BYE", "GOODBYE"}}) {
    const std::vector<KeptScreen> kept = {{input + v + ".AVT", std::string(output) + ".AVT"}};
    report += EntryReport(input, output, input + v, std::string(input) == "LOGO" ? std::vector<KeptScreen>{} : kept);
  }
  return Replace(report + "\r\n", "\r\n", "\n");
}

TEST(Demo, ReadmeFirstCommandRunsTheDemoOnATemporaryCopy) {
  const std::vector<std::string> block = FirstCodeBlock();
  ASSERT_EQ(block.size(), 2u);
  const std::string build = "cmake --workflow --preset default && ";
  ASSERT_EQ(block[0].rfind(build, 0), 0u) << block[0];
  const std::string demo = block[0].substr(build.size());
  EXPECT_EQ(demo, "examples/demo.sh");

  const auto repositorySite = FilesBelow(SourceDir() + "/examples/site");
  TempDrive temp;
  // As written in the README, run from the repository, with this build in place of build/.
  const ProgramResult run = RunProgram(
      "/bin/sh", {{"-c", demo + " " + ShellQuote(SKORVEL_BINARY_DIR)}, {{"TMPDIR", temp.Root()}}, SourceDir(), ""});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");

  std::vector<fs::path> copies;
  for (const auto& item : fs::directory_iterator(temp.Root())) copies.push_back(item.path());
  ASSERT_EQ(copies.size(), 1u) << "one temporary copy of the site";
  const fs::path site = copies[0];
  const std::string binary = std::string(SKORVEL_BINARY_DIR) + "/skorvel";

  std::string none = "---- Before the first run: what is on disk now (C: is SITE)\n";
  for (const char* output : {"WELCOME.ANS", "WELCOME.ASC", "WELCOME.AVT", "NEWS.ANS   ", "NEWS.ASC   ",
                             "GOODBYE.ANS", "GOODBYE.ASC"})
    none += std::string("  RA\\TXT\\") + output + "  (no file)\n";
  none += "  SKORVEL\\SKORVEL.NUM (no file)\n\n";
  const std::string runLine = "---- Run N: SKORVEL_DRIVES=C=SITE RA=C:\\RA SKORVEL=C:\\SKORVEL " + binary + "\n";
  const std::string expected = none + Replace(runLine, "N", "1") + Report("1") + Look("After run 1", "1") +
                               Replace(runLine, "N", "2") + Report("2") + Look("After run 2", "2") +
                               "The copy stays in SITE; remove it with: rm -rf 'SITE' (examples/demo.sh --clean leaves "
                               "none)\n";
  EXPECT_EQ(Replace(run.out, site.string(), "SITE"), expected);

  // On the copy: the second design of every screen, the state file, nothing else changed or left behind.
  auto after = FilesBelow(site.string());
  EXPECT_EQ(after["SKORVEL/SKORVEL.NUM"], " 2 \r\n 2 \r\n 2 \r\n");
  for (const auto& [output, variant] : std::map<std::string, std::string>{{"WELCOME.ANS", "LOGO2.ans"},
                                                                          {"WELCOME.ASC", "LOGO2.asc"},
                                                                          {"WELCOME.AVT", "LOGO2.avt"},
                                                                          {"NEWS.ANS", "HEADLN2.ans"},
                                                                          {"NEWS.ASC", "DEF2.ASC"},
                                                                          {"GOODBYE.ANS", "BYE2.ans"},
                                                                          {"GOODBYE.ASC", "DEF3.ASC"}}) {
    EXPECT_TRUE(after["RA/TXT/" + output] == repositorySite.at("RA/TXT/" + variant)) << output;
    after.erase("RA/TXT/" + output);
  }
  after.erase("SKORVEL/SKORVEL.NUM");
  EXPECT_EQ(after.count("SKORVEL/.skorvel.lock"), 1u);
  EXPECT_TRUE(after["SKORVEL/.skorvel.lock"].empty());
  after.erase("SKORVEL/.skorvel.lock");
  EXPECT_TRUE(after == repositorySite) << "the copy holds only the site, the outputs, the state file and the lock file";

  EXPECT_TRUE(FilesBelow(SourceDir() + "/examples/site") == repositorySite) << "the repository's site is untouched";
}

// A copy left in the temporary directory holds control files that a run without SKORVEL_DRIVES
// finds in its search of the whole host: with --clean the demo leaves none, and says so.
TEST(Demo, CleanLeavesNoCopyBehind) {
  TempDrive temp;
  const ProgramResult run = RunProgram("/bin/sh", {{"-c", "examples/demo.sh --clean " + ShellQuote(SKORVEL_BINARY_DIR)},
                                                   {{"TMPDIR", temp.Root()}},
                                                   SourceDir(),
                                                   ""});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_TRUE(fs::is_empty(temp.Root())) << "no copy left in " << temp.Root();
  const std::size_t last = run.out.rfind("The copy in ");
  ASSERT_NE(last, std::string::npos) << run.out;
  EXPECT_TRUE(run.out.substr(last).ends_with(" is removed (--clean).\n")) << run.out;
  EXPECT_NE(run.out.find("---- After run 2"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace skorvel::testing

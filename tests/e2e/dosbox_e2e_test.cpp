// The example BBS in a real DOSBox that stays up while skorvel rotates its screens on the host
// between callers: after every run DOS opens each screen by its DOS name, as the BBS does, and
// reads the new design whole, the first screens of a node included, without a rescan.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>

#include "e2e/dos_read_program.h"
#include "support/dosbox_session.h"
#include "support/needed_tool.h"
#include "support/program.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

// A whole session takes a few seconds; past this DOSBox is killed, whatever it is doing.
constexpr auto kTimeLimit = std::chrono::seconds(30);

// An output screen of the example site and the file it holds once variant # is installed.
struct OutputScreen {
  std::string name;
  std::string extension;
  std::string source;
};
const std::vector<OutputScreen> kScreens = {
    {"WELCOME", "ANS", "LOGO#.ans"}, {"WELCOME", "ASC", "LOGO#.asc"}, {"WELCOME", "AVT", "LOGO#.avt"},
    {"NEWS", "ANS", "HEADLN#.ans"},  {"NEWS", "ASC", "DEF2.ASC"},     {"GOODBYE", "ANS", "BYE#.ans"},
    {"GOODBYE", "ASC", "DEF3.ASC"}};

std::string DosName(const OutputScreen& screen, const std::string& node) {
  return screen.name + node + "." + screen.extension;
}

std::string SourceOf(const OutputScreen& screen, int variant) {
  std::string source = screen.source;
  if (const std::size_t mark = source.find('#'); mark != std::string::npos)
    source.replace(mark, 1, std::to_string(variant));
  return source;
}

// One run between two callers, for no node or for node 2, and the variant its rotation installs.
// Node 2 comes in after DOS has read the text directory, so its first screens are names that
// DOSBox's directory cache has never seen.
struct Caller {
  std::string node;
  int variant;
};
const std::vector<Caller> kCallers = {{"", 1}, {"2", 1}, {"", 2}, {"2", 2}, {"", 3}, {"", 1}, {"2", 3}};

struct SiteCase {
  const char* label;
  bool screensMadeByDos;  // DOS makes every output screen before the first run, under upper-case host names
};

// The example site on drive C, DOSBox mounting the same directory as C:. The DOS side is driven
// by batch files C:\STEPS\STEP0.BAT, STEP1.BAT, ...: `if exist` cannot see a file the host adds
// (it looks in DOSBox's directory cache), but running a batch file by its name finds it, so each
// step ends by trying to run the next one until the host has written it.
class DosBoxSite : public SiteFixture {
 public:
  DosBoxSite() {
    for (const auto& [name, bytes] : FilesBelow(SourceDir() + "/examples/site")) Write(name, bytes);
    Write("SKORVEL/skorvel2.CTL", Read("SKORVEL/skorvel.CTL"));
    MakeDir("RA/NODE2");
    Write("STEPS/READ.COM", std::string(std::begin(kDosReadProgram), std::end(kDosReadProgram)));
  }

  ProgramResult RunFor(const Caller& caller) const {
    return caller.node.empty() ? Run() : Run({"#" + caller.node}, "RA/NODE" + caller.node);
  }

  /// Step `step`: the DOS `commands`, a mark that they are done, then the wait for the next step.
  /// Written under another name and renamed, so that DOS never runs half of it.
  void WriteStep(int step, const std::string& commands) const {
    const std::string name = "STEPS/STEP" + std::to_string(step);
    Write(name + ".TMP", "@echo off\r\n" + commands + "echo done>C:\\STEPS\\DONE" + std::to_string(step) +
                             ".TXT\r\n:next\r\nSTEP" + std::to_string(step + 1) + "\r\ngoto next\r\n");
    std::filesystem::rename(Path(name + ".TMP"), Path(name + ".BAT"));
  }
};

// DOS opens `from` by its name and copies every byte into `to`; a failure is noted in C:\STEPS\LOG.TXT.
std::string ReadLine(const std::string& from, const std::string& to) {
  return "READ " + from + " " + to + "\r\nif errorlevel 1 echo cannot read " + from + ">>C:\\STEPS\\LOG.TXT\r\n";
}

void PrintTo(const SiteCase& tested, std::ostream* out) { *out << tested.label; }

class DosBoxStaysUp : public ::testing::TestWithParam<SiteCase> {};

TEST_P(DosBoxStaysUp, DosReadsEveryRunsScreensByTheirDosNames) {
  const std::string dosbox = NeededTool("dosbox", "dosbox");
  if (dosbox.empty()) return;

  DosBoxSite site;
  // A BBS that has shown a screen has read the text directory: DOSBox caches it from here on.
  std::string first = "dir C:\\RA\\TXT >NUL\r\n";
  if (GetParam().screensMadeByDos)
    for (const std::string node : {"", "2"})
      for (const OutputScreen& screen : kScreens)
        first += ReadLine("C:\\RA\\TXT\\" + SourceOf(screen, 3), "C:\\RA\\TXT\\" + DosName(screen, node));
  site.WriteStep(0, first);
  DosBoxSession session(dosbox, site, "c:\ncd \\STEPS\nSTEP0\n", kTimeLimit);
  ASSERT_TRUE(session.WaitFor(site, "STEPS/DONE0.TXT"));
  if (GetParam().screensMadeByDos) {
    ASSERT_TRUE(site.Exists("RA/TXT/WELCOME2.ANS")) << "DOS names the files it makes in upper case";
  }

  for (std::size_t step = 1; step <= kCallers.size(); ++step) {
    const Caller& caller = kCallers[step - 1];
    const ProgramResult run = site.RunFor(caller);
    ASSERT_EQ(run.status, 0) << run.out << run.err;
    // DOS reads each screen by its DOS name into C:\STEPS\R<step>.
    const std::string into = "C:\\STEPS\\R" + std::to_string(step);
    std::string reads = "md " + into + "\r\n";
    for (const OutputScreen& screen : kScreens)
      reads += ReadLine("C:\\RA\\TXT\\" + DosName(screen, caller.node), into + "\\" + DosName(screen, caller.node));
    site.WriteStep(static_cast<int>(step), reads);
    ASSERT_TRUE(session.WaitFor(site, "STEPS/DONE" + std::to_string(step) + ".TXT"));
  }

  for (std::size_t step = 1; step <= kCallers.size(); ++step) {
    const Caller& caller = kCallers[step - 1];
    std::string unreadable, wrong;
    for (const OutputScreen& screen : kScreens) {
      const std::string name = DosName(screen, caller.node);
      const std::string read = "STEPS/R" + std::to_string(step) + "/" + name;
      if (!site.Exists(read)) unreadable += " " + name;
      else if (site.Read(read) != site.Read("RA/TXT/" + SourceOf(screen, caller.variant))) wrong += " " + name;
    }
    EXPECT_TRUE(unreadable.empty() && wrong.empty())
        << "caller " << step << " (" << (caller.node.empty() ? "no node" : "node " + caller.node) << ", variant "
        << caller.variant << "):" << (unreadable.empty() ? "" : " DOS could not open" + unreadable)
        << (wrong.empty() ? "" : " DOS read another design in" + wrong);
  }
  if (HasFailure() && site.Exists("STEPS/LOG.TXT")) ADD_FAILURE() << "DOS noted:\n" << site.Read("STEPS/LOG.TXT");
}

INSTANTIATE_TEST_SUITE_P(Sites, DosBoxStaysUp,
                         ::testing::Values(SiteCase{"ScreensMadeByTheHost", false}, SiteCase{"ScreensMadeByDos", true}),
                         [](const ::testing::TestParamInfo<SiteCase>& tested) { return tested.param.label; });

}  // namespace
}  // namespace skorvel::testing

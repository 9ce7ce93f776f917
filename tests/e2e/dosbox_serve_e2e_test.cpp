// SKORVEL.COM in a real DOSBox 0.74 that stays up: the batch files of nodes 1 and 2 loop, each
// round running SKORVEL #N and then reading the node's WELCOME screen by name, as the BBS does
// for its next caller, in two DOSBoxes side by side. Every read is the design that round's run
// chose, and the console shows that run's report. Then skorvel-serve stops: SKORVEL #2 gives up
// within its bound with its line, the batch file goes on, no screen changed; started again, it
// answers the request left waiting once, and the next SKORVEL #2 works.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>

#include "e2e/dos_read_program.h"
#include "support/dosbox_session.h"
#include "support/needed_tool.h"
#include "support/served_site.h"

namespace skorvel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr int kRounds = 20;
// 20 rounds of two nodes take a few seconds, the round without the service about 10.
constexpr auto kTimeLimit = 120s;
const std::string kNoAnswerLine =
    "skorvel-serve did not answer in 10 s: no screen changed; start it on the host\r\n";

std::string TwoDigits(int round) { return (round < 10 ? "0" : "") + std::to_string(round); }

// Round r of node N: the report into C:\LOOP\NNRr.TXT, the screen read into C:\LOOP\NNSr.ANS.
std::string RoundLines(const std::string& node, const std::string& round) {
  const std::string prefix = "C:\\LOOP\\N" + node;
  return "C:\\SKORVEL\\SKORVEL #" + node + " >" + prefix + "R" + round + ".TXT\r\n"
         "if errorlevel 1 echo errorlevel in round " + round + ">>" + prefix + "LOG.TXT\r\n"
         "C:\\LOOP\\READ C:\\RA\\TXT\\WELCOME" + node + ".ANS " + prefix + "S" + round + ".ANS\r\n"
         "if errorlevel 1 echo cannot read in round " + round + ">>" + prefix + "LOG.TXT\r\n";
}

// The node's batch file: a loop over the rounds given as its arguments, then `after`.
std::string NodeLoop(const std::string& node, const std::string& after) {
  return "@echo off\r\ncd \\RA\\NODE" + node + "\r\n:top\r\nif \"%1\"==\"\" goto end\r\n" + RoundLines(node, "%1") +
         "shift\r\ngoto top\r\n:end\r\necho done>C:\\LOOP\\N" + node + "DONE.TXT\r\n" + after;
}

// Runs the batch file C:\LOOP\NAME as soon as the host has written it: running a batch file by
// its name finds it, where `if exist` would look into DOSBox's stale directory cache.
std::string WaitForBatch(const std::string& name) { return ":wait\r\nC:\\LOOP\\" + name + "\r\ngoto wait\r\n"; }

// What the node's batch file noted (an errorlevel, a screen it could not read). DOSBox makes the
// file of a `>>` redirection even when the `if` before it is false, so an empty one notes nothing.
std::string NotesOf(const TempDrive& site, const std::string& node) {
  return ReadHostFile(site.Path("LOOP/N" + node + "LOG.TXT")).value_or("");
}

std::string Variant(int run) { return "RA/TXT/LOGO" + std::to_string((run - 1) % 3 + 1) + ".ans"; }

std::string DosBoxStart(const std::string& node) {
  std::string rounds;
  for (int round = 1; round <= kRounds; ++round) rounds += " " + TwoDigits(round);
  return "c:\nC:\\LOOP\\NODE" + node + rounds + "\n";
}

class DosBoxServed : public ::testing::Test {
 protected:
  void SetUp() override {
    dosbox_ = NeededTool("dosbox", "dosbox");
    // Skipped there, or failed under CI=true: the failure alone would let the test body run.
    if (dosbox_.empty()) GTEST_SKIP();
    site_.Write("LOOP/READ.COM", std::string(std::begin(kDosReadProgram), std::end(kDosReadProgram)));
    site_.Write("LOOP/NODE1.BAT", NodeLoop("1", ""));
    site_.Write("LOOP/NODE2.BAT", NodeLoop("2", WaitForBatch("STOPPED")));
    // The reports the same runs show when made directly, on a site of their own.
    for (const std::string node : {"1", "2"})
      for (int run = 1; run <= kRounds + 2; ++run) reports_[node].push_back(twin_.Run({"#" + node}, "RA/NODE" + node).out);
  }

  // Rounds `from` to `to` of the node: read the design of the run `run(round)` and showed that run's report.
  void ExpectRounds(const std::string& node, int from, int to, int (*run)(int)) {
    for (int round = from; round <= to; ++round) {
      const std::string name = "LOOP/N" + node + "S" + TwoDigits(round) + ".ANS";
      const std::string label = "node " + node + ", round " + std::to_string(round);
      ASSERT_TRUE(site_.Exists(name)) << label << ": DOS could not read WELCOME" << node << ".ANS";
      EXPECT_EQ(site_.Read(name), site_.Read(Variant(run(round)))) << label;
      EXPECT_EQ(site_.Read("LOOP/N" + node + "R" + TwoDigits(round) + ".TXT"), reports_[node][run(round) - 1])
          << label;
    }
    EXPECT_EQ(NotesOf(site_, node), "");
  }

  std::string dosbox_;
  ServedSite site_;
  ServedSite twin_;
  std::map<std::string, std::vector<std::string>> reports_;
};

TEST_F(DosBoxServed, NodeBatchFilesLoopAndGoOnWhenTheServiceStops) {
  site_.StartService();
  DosBoxSession node2(dosbox_, site_, DosBoxStart("2"), kTimeLimit);
  DosBoxSession node1(dosbox_, site_, DosBoxStart("1"), kTimeLimit);
  ASSERT_TRUE(node2.WaitFor(site_, "LOOP/N2DONE.TXT"));
  ASSERT_TRUE(node1.WaitFor(site_, "LOOP/N1DONE.TXT"));
  ExpectRounds("1", 1, kRounds, [](int round) { return round; });
  ExpectRounds("2", 1, kRounds, [](int round) { return round; });

  // The service stops; the next caller of node 2 comes.
  ASSERT_EQ(site_.StopService(), 0) << site_.ServiceLog();
  const std::string screen = site_.Read("RA/TXT/WELCOME2.ANS");
  site_.Write("LOOP/STOPPED.TMP", "@echo off\r\n" + RoundLines("2", "21") + "echo done>C:\\LOOP\\TIMEDOUT.TXT\r\n" +
                                      WaitForBatch("STARTED"));
  const auto asked = Clock::now();
  std::filesystem::rename(site_.Path("LOOP/STOPPED.TMP"), site_.Path("LOOP/STOPPED.BAT"));
  ASSERT_TRUE(node2.WaitFor(site_, "LOOP/TIMEDOUT.TXT"));
  const auto waited = Clock::now() - asked;
  EXPECT_GE(waited, 8s);
  EXPECT_LE(waited, 12s) << "SKORVEL.COM gives up after about 10 s";
  EXPECT_EQ(site_.Read("LOOP/N2R21.TXT"), kNoAnswerLine);
  EXPECT_EQ(site_.Read("RA/TXT/WELCOME2.ANS"), screen) << "no screen changed";
  EXPECT_EQ(site_.Read("LOOP/N2S21.ANS"), screen);
  EXPECT_EQ(NotesOf(site_, "2"), "");
  ASSERT_TRUE(site_.Exists("SKORVEL/SKORVEL2.REQ")) << "the request waits for the service";
  const std::string waiting = site_.Read("SKORVEL/SKORVEL2.REQ").substr(0, 8);

  // Started again: the waiting request is run 21, answered once; the next caller's is run 22.
  site_.StartService();
  ASSERT_TRUE(site_.WaitForAnswer("2", waiting)) << site_.ServiceLog();
  site_.Write("LOOP/STARTED.TMP", "@echo off\r\n" + RoundLines("2", "22") + "echo done>C:\\LOOP\\DONE.TXT\r\n");
  std::filesystem::rename(site_.Path("LOOP/STARTED.TMP"), site_.Path("LOOP/STARTED.BAT"));
  ASSERT_TRUE(node2.WaitFor(site_, "LOOP/DONE.TXT"));
  ExpectRounds("2", 22, 22, [](int round) { return round; });
  EXPECT_EQ(site_.Read("SKORVEL/SKORVEL2.NUM"), " 1 \r\n 1 \r\n 1 \r\n") << "22 runs of node 2 in all";
  EXPECT_FALSE(site_.Exists("SKORVEL/SKORVEL2.REQ"));
  EXPECT_FALSE(site_.Exists("SKORVEL/SKORVEL2.REP")) << "SKORVEL.COM deletes the answer it read";
  ASSERT_EQ(site_.StopService(), 0);
  std::size_t node2Runs = 0;
  for (std::size_t at = 0; (at = site_.ServiceLog().find("node 2 \"#2\"", at)) != std::string::npos; ++at) ++node2Runs;
  EXPECT_EQ(node2Runs, 2u) << "the second service ran the waiting request once, then round 22:\n" << site_.ServiceLog();
}

}  // namespace
}  // namespace skorvel::testing

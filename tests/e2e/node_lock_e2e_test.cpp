// Runs of one node started at the same time take turns: none fails because of another, and a
// run that waits for a stuck one goes on after 30 seconds.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <thread>
#include <unistd.h>

#include "dos/node_lock.h"
#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int kVariants = 3;
constexpr std::string_view kUsingFile = " Using file  : LOGO";
constexpr std::string_view kGoingOnBeside = " Another run of this node is still busy after 30 seconds";

std::string Variant(int variant, const std::string& extension) {
  return "LOGO" + std::to_string(variant) + "." + extension + " of the rotation, long enough to be copied in one piece\r\n";
}

// Node 2 with three designs, ASCII and Avatar screens too, in the cycle; its control file in
// SKORVEL, or (searched for over the drive) in RA.
class NodeTwoSite : public SiteFixture {
 public:
  explicit NodeTwoSite(const std::string& controlFileDirectory = "SKORVEL") {
    for (int variant = 1; variant <= kVariants; ++variant)
      for (const char* extension : {"ans", "asc", "avt"})
        Write("RA/TXT/LOGO" + std::to_string(variant) + "." + extension, Variant(variant, extension));
    Write(controlFileDirectory + "/skorvel2.CTL", "CYCLE Y\r\nASC Y\r\nAVT Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
    Write("SKORVEL/skorvel1.CTL", "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  }

  ProgramRun RunOf(const std::string& node) const { return {{"#" + node}, env, Path("SKORVEL"), ""}; }
};

// The variant a run reports, 0 where it reports none.
int VariantUsed(const std::string& out) {
  const std::size_t at = out.find(kUsingFile);
  return at == std::string::npos ? 0 : out[at + kUsingFile.size()] - '0';
}

// A node's lock as another run of it holds it: the byte of its control file in the lock file of
// the control file's directory.
class HeldLock {
 public:
  HeldLock(const std::string& lockFile, const std::string& controlFileName)
      : HeldLock(lockFile, dos::NodeLockByte(controlFileName)) {}
  HeldLock(const std::string& lockFile, off_t byte) : fd_(::open(lockFile.c_str(), O_WRONLY | O_CLOEXEC)) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = byte;
    range.l_len = 1;
    if (fd_ < 0 || fcntl(fd_, F_OFD_SETLK, &range) != 0) ADD_FAILURE() << "cannot lock " << lockFile;
  }
  ~HeldLock() { Release(); }
  void Release() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
  }

 private:
  int fd_;
};


// Four runs of the node at a time, ten each: every run installs the next design, in turn, as
// one run after another would; the state file and the screens are the last run's, whole.
struct StressCase {
  const char* label;
  const char* controlFileDirectory;  // SKORVEL, or RA: found by the search of the drive
  int runsEach;
};

void PrintTo(const StressCase& stress, std::ostream* out) { *out << stress.label; }

class FourAtATime : public ::testing::TestWithParam<StressCase> {};

TEST_P(FourAtATime, NoRunFailsAndEachInstallsTheNextDesign) {
  constexpr int kRunners = 4;
  const StressCase& stress = GetParam();
  NodeTwoSite site(stress.controlFileDirectory);
  std::mutex lock;
  std::vector<std::string> failures;
  std::map<int, int> variantsUsed;
  std::vector<std::thread> runners;
  for (int runner = 0; runner < kRunners; ++runner) {
    runners.emplace_back([&] {
      for (int run = 0; run < stress.runsEach; ++run) {
        const ProgramResult result = RunProgram(SkorvelBinary(), site.RunOf("2"));
        const int variant = VariantUsed(result.out);
        std::lock_guard<std::mutex> hold(lock);
        ++variantsUsed[variant];
        if (result.status != 0 || variant == 0 || result.out.find(" in module SKORVEL at ") != std::string::npos ||
            result.out.find(kGoingOnBeside) != std::string::npos || !result.err.empty())
          failures.push_back(result.out + result.err);
      }
    });
  }
  for (std::thread& runner : runners) runner.join();

  for (const std::string& failure : failures) ADD_FAILURE() << "a run printed:\n" << failure;
  // Run n installs design (n - 1) % 3 + 1: 40 runs make 14 of the first and 13 of each other.
  const int runs = kRunners * stress.runsEach;
  std::map<int, int> expected;
  for (int run = 1; run <= runs; ++run) ++expected[(run - 1) % kVariants + 1];
  EXPECT_EQ(variantsUsed, expected);
  const int last = (runs - 1) % kVariants + 1;
  EXPECT_EQ(site.Read("SKORVEL/SKORVEL2.NUM"), " " + std::to_string(last) + " \r\n");
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ANS"), Variant(last, "ans"));
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ASC"), Variant(last, "asc"));
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.AVT"), Variant(last, "avt"));
  // No scratch file or temporary file left behind, and the lock file as empty as it came.
  for (const auto& [name, bytes] : site.Files())
    EXPECT_TRUE(name.starts_with("RA/") || name.starts_with("SKORVEL/skorvel") || name == "SKORVEL/SKORVEL2.NUM" ||
                name == kSkorvelLockFile)
        << name;
  EXPECT_EQ(site.Read(std::string(kSkorvelLockFile)), "");
  // CONFIG.RA, variants, screens, control files, state, lock file
  EXPECT_EQ(site.Files().size(), 1 + 9 + 3 + 2 + 1 + 1u);
}

INSTANTIATE_TEST_SUITE_P(NodeLockEndToEnd, FourAtATime,
                         ::testing::Values(StressCase{"ControlFileInSkorvel", "SKORVEL", 10},
                                           StressCase{"ControlFileFoundBySearch", "RA", 5}),
                         [](const ::testing::TestParamInfo<StressCase>& param) { return param.param.label; });

TEST(NodeLockEndToEnd, ARunWaitsWhileTheNodeIsHeldAndGoesOnWhenItIsFreed) {
  NodeTwoSite site;
  HeldLock other(site.Path(kSkorvelLockFile), "skorvel2.CTL");
  const std::string log = site.Path("run.log");
  BackgroundProgram run(SkorvelBinary(), site.RunOf("2"), log);
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(run.Running());
  EXPECT_FALSE(site.Exists("SKORVEL/SKORVEL2.NUM"));
  EXPECT_FALSE(site.Exists("SKORVEL/X2.LAX"));

  other.Release();
  const Clock::time_point freed = Clock::now();
  while (run.Running() && SecondsSince(freed) < 20) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(run.Running());
  const std::string out = site.Read("run.log");
  EXPECT_EQ(VariantUsed(out), 1) << out;
  EXPECT_EQ(out.find(kGoingOnBeside), std::string::npos) << out;
  EXPECT_EQ(site.Read("SKORVEL/SKORVEL2.NUM"), " 1 \r\n");
}

// The lock is the byte of the control file that the run reads, whether the host spells it and
// its directory as the run names them or otherwise.
TEST(NodeLockEndToEnd, TheHeldByteIsTheControlFileAsTheHostSpellsIt) {
  struct Case {
    const char* skorvel;      // the SKORVEL variable
    const char* controlFile;  // the host's name of node 2's control file
  };
  for (const Case& spelling : {Case{"C:\\SKORVEL", "skorvel2.CTL"}, Case{"C:\\SKORVEL", "SKORVEL2.CTL"},
                               Case{"C:\\skorvel", "Skorvel2.ctl"}}) {
    NodeTwoSite site;
    site.SetEnv("SKORVEL", spelling.skorvel);
    ASSERT_EQ(std::rename(site.Path("SKORVEL/skorvel2.CTL").c_str(),
                          site.Path(std::string("SKORVEL/") + spelling.controlFile).c_str()), 0);
    HeldLock other(site.Path(kSkorvelLockFile), spelling.controlFile);
    BackgroundProgram run(SkorvelBinary(), site.RunOf("2"), site.Path("run.log"));
    std::this_thread::sleep_for(std::chrono::milliseconds(700));
    EXPECT_TRUE(run.Running()) << spelling.controlFile;
    other.Release();
    const Clock::time_point freed = Clock::now();
    while (run.Running() && SecondsSince(freed) < 20) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    EXPECT_EQ(VariantUsed(site.Read("run.log")), 1) << spelling.controlFile << "\n" << site.Read("run.log");
  }
}

// Runs of nodes 2 and 3, which hold their bytes of the lock file, keep node 1 from nothing.
TEST(NodeLockEndToEnd, RunsOfOtherNodesDoNotWait) {
  NodeTwoSite site;
  HeldLock nodeTwo(site.Path(kSkorvelLockFile), "skorvel2.CTL");
  HeldLock nodeThree(site.Path(kSkorvelLockFile), "SKORVEL3.CTL");
  const Clock::time_point start = Clock::now();
  const ProgramResult result = site.Run({"#1"});
  EXPECT_LT(SecondsSince(start), 10);
  EXPECT_EQ(VariantUsed(result.out), 1) << result.out;
  EXPECT_EQ(result.out.find(kGoingOnBeside), std::string::npos) << result.out;
}

// A run whose control file is missing from SKORVEL searches the drive, writing scratch files
// that every search shares: it waits for every run that holds the directory.
TEST(NodeLockEndToEnd, ARunThatSearchesWaitsForTheRunsInItsDirectory) {
  NodeTwoSite site("RA");
  HeldLock otherNode(site.Path(kSkorvelLockFile), "skorvel1.CTL");
  BackgroundProgram run(SkorvelBinary(), site.RunOf("2"), site.Path("run.log"));
  std::this_thread::sleep_for(std::chrono::milliseconds(1500));
  EXPECT_TRUE(run.Running());
  otherNode.Release();
  const Clock::time_point freed = Clock::now();
  while (run.Running() && SecondsSince(freed) < 20) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_EQ(VariantUsed(site.Read("run.log")), 1) << site.Read("run.log");
}

// A run that holds its node longer than any run takes is stuck: the next one waits 30
// seconds, says so, and runs beside it.
TEST(NodeLockEndToEnd, AStuckRunHoldsTheNextOneThirtySecondsAtMost) {
  NodeTwoSite site;
  HeldLock stuck(site.Path(kSkorvelLockFile), "skorvel2.CTL");
  const Clock::time_point start = Clock::now();
  const ProgramResult result = site.Run({"#2"});
  const double seconds = SecondsSince(start);
  EXPECT_GE(seconds, 30);
  EXPECT_LT(seconds, 40);
  EXPECT_EQ(result.out.substr(0, kBannerOutput.size() + kGoingOnBeside.size()),
            std::string(kBannerOutput) + std::string(kGoingOnBeside));
  EXPECT_EQ(VariantUsed(result.out), 1) << result.out;
  EXPECT_EQ(site.Read("SKORVEL/SKORVEL2.NUM"), " 1 \r\n");
}

}  // namespace
}  // namespace skorvel::testing

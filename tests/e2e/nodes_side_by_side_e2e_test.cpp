// Nodes of one installation run side by side, hundreds of times each, while a caller's
// view keeps opening their output screens: every screen is a whole variant or absent.
#include <gtest/gtest.h>

#include <atomic>
#include <cctype>
#include <chrono>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <thread>

#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

constexpr int kRunsPerNode = 200;
constexpr auto kTimeLimit = std::chrono::seconds(120);  // the runs stop here even when fewer were made
const std::vector<std::string> kNodes = {"1", "2", "A"};
const std::vector<std::string> kExtensions = {"ans", "asc", "avt"};
constexpr int kVariants = 3;

// Large enough that a copy written in pieces would be seen half done; `name` (such as
// LOGO2.ans) shows in it, so that each screen file's bytes are its own.
std::string ScreenBytes(const std::string& name) {
  std::string bytes;
  while (bytes.size() < 48 * 1024) bytes += name + " \x1b[1;3" + std::to_string(bytes.size() % 7) + "m";
  return bytes +
         "\x1a"
         "SAUCE record after the end mark";
}

std::string VariantBytes(int variant, const std::string& extension) {
  return ScreenBytes("LOGO" + std::to_string(variant) + "." + extension);
}

class SharedInstallation : public SiteFixture {
 public:
  SharedInstallation() {
    for (int variant = 1; variant <= kVariants; ++variant)
      for (const std::string& extension : kExtensions)
        Write("RA/TXT/LOGO" + std::to_string(variant) + "." + extension, VariantBytes(variant, extension));
    for (const std::string& node : kNodes)
      Write("SKORVEL/skorvel" + node + ".CTL",
            "CYCLE Y\r\nASC Y\r\nAVT Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  }
};

// A node's screen and state file as the runs make them: new names are upper case on the host.
std::string ScreenName(const std::string& node, const std::string& extension) {
  std::string name = "RA/TXT/WELCOME" + node + ".";
  for (const char c : extension) name += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return name;
}
std::string StateName(const std::string& node) { return "SKORVEL/SKORVEL" + node + ".NUM"; }

struct Problems {
  std::mutex lock;
  std::vector<std::string> seen;
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> hold(lock);
    if (seen.size() < 20) seen.push_back(what);
  }
};

// A file the caller's view opens, and what it may hold whenever it is there.
struct Watched {
  std::string name;  // below the drive's root
  std::set<std::string> whole;
};

// The screens WELCOME<node>.ans, .asc, .avt as SharedInstallation's variants fill them, and
// the node's state file, whole or empty.
std::vector<Watched> WelcomeScreensAndStates(const std::vector<std::string>& nodes) {
  std::vector<Watched> watched;
  for (const std::string& node : nodes) {
    for (const std::string& extension : kExtensions) {
      Watched screen{ScreenName(node, extension), {}};
      for (int variant = 1; variant <= kVariants; ++variant) screen.whole.insert(VariantBytes(variant, extension));
      watched.push_back(std::move(screen));
    }
    watched.push_back({StateName(node), {"", " 1 \r\n", " 2 \r\n", " 3 \r\n"}});
  }
  return watched;
}

// The caller's view: the BBS opens the nodes' screens whenever it pleases, and each must be
// whole (one of the contents it may hold) or absent; so must a state file.
class Viewer {
 public:
  Viewer(const SiteFixture& site, std::vector<Watched> watched, Problems& problems) {
    thread_ = std::thread([this, &site, watched = std::move(watched), &problems] {
      while (!stop_) {
        for (const Watched& file : watched) {
          const std::optional<std::string> bytes = ReadHostFile(site.Path(file.name));
          if (!bytes) {
            ++absent_;
          } else if (file.whole.contains(*bytes)) {
            ++whole_;
          } else {
            problems.Add(file.name + " seen with " + std::to_string(bytes->size()) + " bytes that are not whole");
          }
        }
      }
    });
  }
  ~Viewer() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  long Whole() const { return whole_; }
  long Absent() const { return absent_; }

 private:
  std::atomic<bool> stop_{false};
  std::atomic<long> whole_{0}, absent_{0};
  std::thread thread_;
};

TEST(NodesSideBySideEndToEnd, EveryNodeKeepsItsOwnFilesWhole) {
  SharedInstallation site;
  Problems problems;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  Viewer viewer(site, WelcomeScreensAndStates(kNodes), problems);

  std::vector<int> runsMade(kNodes.size(), 0);
  std::vector<std::thread> nodes;
  for (std::size_t n = 0; n < kNodes.size(); ++n) {
    nodes.emplace_back([&, n] {
      const std::string& node = kNodes[n];
      for (int run = 1; run <= kRunsPerNode && std::chrono::steady_clock::now() < deadline; ++run) {
        const ProgramResult result = site.Run({"#" + node});
        const std::string expected = " Using file  : LOGO" + std::to_string((run - 1) % kVariants + 1) + ".ANS\r\n";
        if (result.status != 0 || result.out.find(expected) == std::string::npos ||
            result.out.find(" in module SKORVEL at ") != std::string::npos) {
          problems.Add("node " + node + " run " + std::to_string(run) + " printed:\n" + result.out);
          break;
        }
        runsMade[n] = run;
      }
    });
  }
  for (std::thread& node : nodes) node.join();
  viewer.Stop();

  for (const std::string& problem : problems.seen) ADD_FAILURE() << problem;
  int total = 0;
  for (std::size_t n = 0; n < kNodes.size(); ++n) {
    const std::string& node = kNodes[n];
    total += runsMade[n];
    EXPECT_GE(runsMade[n], 100) << "node " << node << " made too few runs in the time allowed";
    // The last run's choice is recorded, and its screens are the ones installed.
    const int last = (runsMade[n] - 1) % kVariants + 1;
    EXPECT_EQ(site.Read(StateName(node)), " " + std::to_string(last) + " \r\n") << node;
    for (const std::string& extension : kExtensions)
      EXPECT_EQ(site.Read(ScreenName(node, extension)), VariantBytes(last, extension))
          << node << " " << extension;
  }
  // Nothing but the nodes' own files: no scratch file left, no file without a node character.
  std::set<std::string> expectedFiles = {"RA/CONFIG.RA", std::string(kSkorvelLockFile)};
  for (int variant = 1; variant <= kVariants; ++variant)
    for (const std::string& extension : kExtensions)
      expectedFiles.insert("RA/TXT/LOGO" + std::to_string(variant) + "." + extension);
  for (const std::string& node : kNodes) {
    expectedFiles.insert("SKORVEL/skorvel" + node + ".CTL");
    expectedFiles.insert(StateName(node));
    for (const std::string& extension : kExtensions) expectedFiles.insert(ScreenName(node, extension));
  }
  std::set<std::string> files;
  for (const auto& [name, bytes] : site.Files()) files.insert(name);
  EXPECT_EQ(files, expectedFiles);

  std::cout << "nodes side by side: " << kNodes.size() << " nodes, " << total << " runs, " << viewer.Whole()
            << " files read whole, " << viewer.Absent() << " found absent, " << problems.seen.size() << " problems\n";
  RecordProperty("runs", total);
  RecordProperty("files_read_whole", static_cast<int>(viewer.Whole()));
}

// Two runs of one node at the same time share its scratch, state and screen files: they
// take turns at the node's lock, so neither ends early or with a failure, and the node's
// state file and screens stay whole throughout.
TEST(NodesSideBySideEndToEnd, OverlappingRunsOfOneNodeBreakNothing) {
  constexpr int kRunsEach = 100;
  SharedInstallation site;
  Problems problems;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  Viewer viewer(site, WelcomeScreensAndStates({"1"}), problems);
  std::atomic<int> normal{0}, failed{0}, early{0};
  std::vector<std::thread> runners;
  for (int r = 0; r < 2; ++r) {
    runners.emplace_back([&] {
      for (int run = 1; run <= kRunsEach && std::chrono::steady_clock::now() < deadline; ++run) {
        const ProgramResult result = site.Run({"#1"});
        // The interpreter tells DOS errors such as "File creation error" on the error output; a crash is something
        // else.
        if (result.status != 0 || result.err.find("Sanitizer") != std::string::npos ||
            result.err.find("runtime error") != std::string::npos) {
          problems.Add("a run of node 1 ended with status " + std::to_string(result.status) + ":\n" + result.err);
        } else if (result.out.find(" in module SKORVEL at ") != std::string::npos) {
          ++failed;
        } else if (result.out.find(" Using file  : LOGO") != std::string::npos) {
          ++normal;
        } else {
          ++early;  // such as "RA enviroment not set" from a listing the other run emptied
        }
      }
    });
  }
  for (std::thread& runner : runners) runner.join();
  viewer.Stop();

  for (const std::string& problem : problems.seen) ADD_FAILURE() << problem;
  EXPECT_GT(normal, 0);
  EXPECT_EQ(failed, 0);
  EXPECT_EQ(early, 0);
  const std::string state = site.Read(StateName("1"));
  EXPECT_TRUE(state == " 1 \r\n" || state == " 2 \r\n" || state == " 3 \r\n") << state;
  std::cout << "one node twice at once: " << normal + failed + early << " runs, " << normal << " normal, "
            << failed + early << " ended by the other's files, " << viewer.Whole() << " files read whole\n";
}

// Every node character, 0 to 9 and A to Z, on an installation where some variants have no
// ASCII file and some an empty one (which the first run to reach it deletes, while other
// nodes may be reaching it too) and one has no Avatar file: all nodes run at once, several
// times each, and no run ends early or fails, and every screen stays whole.
class SparseInstallation : public SiteFixture {
 public:
  static constexpr int kEntries = 2;
  SparseInstallation() {
    for (int variant = 1; variant <= kVariants; ++variant) {
      WriteScreen("LOGO" + std::to_string(variant) + ".ans");
      WriteScreen("BYE" + std::to_string(variant) + ".ans");
    }
    WriteScreen("LOGO1.avt");
    WriteScreen("LOGO3.avt");     // LOGO2 has no Avatar file: the old Avatar screen stays
    Write("RA/TXT/LOGO1.asc", "");  // empty: deleted, DEF1.ASC is used
    WriteScreen("LOGO3.asc");     // LOGO2 has no ASCII file: DEF1.ASC
    // No BYE variant has an ASCII file: every run probes one that is missing.
    WriteScreen("DEF1.ASC");
    WriteScreen("DEF2.ASC");
    for (const std::string& node : Nodes())
      Write("SKORVEL/skorvel" + node + ".CTL",
            "CYCLE Y\r\nASC Y\r\nAVT Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n"
            "INPUT NAME BYE\r\nOUTPUT NAME GOODBYE\r\n");
  }

  static std::vector<std::string> Nodes() {
    std::vector<std::string> nodes;
    for (char c = '0'; c <= '9'; ++c) nodes.emplace_back(1, c);
    for (char c = 'A'; c <= 'Z'; ++c) nodes.emplace_back(1, c);
    return nodes;
  }

  /// The source of each of a node's screens (output name + extension) once variant v is installed;
  /// empty where none has been installed.
  static std::map<std::string, std::string> Sources(int variant) {
    const std::string v = std::to_string(variant);
    return {{"WELCOME.ans", "LOGO" + v + ".ans"},
            {"WELCOME.asc", variant == 3 ? "LOGO3.asc" : "DEF1.ASC"},
            {"WELCOME.avt", variant == 2 ? "LOGO1.avt" : "LOGO" + v + ".avt"},
            {"GOODBYE.ans", "BYE" + v + ".ans"},
            {"GOODBYE.asc", "DEF2.ASC"}};
  }
  // The host name the runs give a node's screen: a new name is upper case.
  static std::string Screen(const std::string& node, const std::string& output) {
    std::string name = output.substr(0, output.find('.')) + node + output.substr(output.find('.'));
    for (char& c : name) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return "RA/TXT/" + name;
  }

  std::vector<Watched> Screens() const {
    std::vector<Watched> watched;
    for (const std::string& node : Nodes()) {
      for (const auto& [output, source] : Sources(1)) {
        Watched screen{Screen(node, output), {}};
        for (int variant = 1; variant <= kVariants; ++variant) screen.whole.insert(ScreenBytes(Sources(variant)[output]));
        watched.push_back(std::move(screen));
      }
      Watched state{StateName(node), {""}};
      for (int variant = 1; variant <= kVariants; ++variant) state.whole.insert(State(variant));
      watched.push_back(std::move(state));
    }
    return watched;
  }
  static std::string State(int variant) {
    std::string state;
    for (int entry = 0; entry < kEntries; ++entry) state += " " + std::to_string(variant) + " \r\n";
    return state;
  }

 private:
  void WriteScreen(const std::string& name) const { Write("RA/TXT/" + name, ScreenBytes(name)); }
};

TEST(NodesSideBySideEndToEnd, AllNodeCharactersAtOnceOnMissingAndEmptyAsciiVariants) {
  constexpr int kRuns = 21;  // seven rounds of the rotation
  SparseInstallation site;
  const std::vector<std::string> nodes = SparseInstallation::Nodes();
  Problems problems;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  Viewer viewer(site, site.Screens(), problems);

  std::vector<int> runsMade(nodes.size(), 0);
  std::vector<std::thread> runners;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    runners.emplace_back([&, n] {
      const std::string& node = nodes[n];
      for (int run = 1; run <= kRuns && std::chrono::steady_clock::now() < deadline; ++run) {
        const ProgramResult result = site.Run({"#" + node});
        const std::string variant = std::to_string((run - 1) % kVariants + 1);
        if (result.status != 0 || result.out.find(" Using file  : LOGO" + variant + ".ANS\r\n") == std::string::npos ||
            result.out.find(" Using file  : BYE" + variant + ".ANS\r\n") == std::string::npos ||
            result.out.find(" in module SKORVEL at ") != std::string::npos) {
          problems.Add("node " + node + " run " + std::to_string(run) + " printed:\n" + result.out + result.err);
          break;
        }
        runsMade[n] = run;
      }
    });
  }
  for (std::thread& runner : runners) runner.join();
  viewer.Stop();

  for (const std::string& problem : problems.seen) ADD_FAILURE() << problem;
  int total = 0;
  std::set<std::string> expectedFiles = {"RA/CONFIG.RA", std::string(kSkorvelLockFile)};
  for (const char* name : {"LOGO1.ans", "LOGO2.ans", "LOGO3.ans", "BYE1.ans", "BYE2.ans", "BYE3.ans", "LOGO1.avt",
                                  "LOGO3.avt", "LOGO3.asc", "DEF1.ASC", "DEF2.ASC"})
    expectedFiles.insert("RA/TXT/" + std::string(name));
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    const std::string& node = nodes[n];
    total += runsMade[n];
    EXPECT_GE(runsMade[n], kVariants) << "node " << node << " made too few runs in the time allowed";
    const int last = (runsMade[n] - 1) % kVariants + 1;
    EXPECT_EQ(site.Read(StateName(node)), SparseInstallation::State(last)) << node;
    for (const auto& [output, source] : SparseInstallation::Sources(last))
      EXPECT_EQ(site.Read(SparseInstallation::Screen(node, output)), ScreenBytes(source)) << node << " " << output;
    expectedFiles.insert("SKORVEL/skorvel" + node + ".CTL");
    expectedFiles.insert(StateName(node));
    for (const auto& [output, source] : SparseInstallation::Sources(1))
      expectedFiles.insert(SparseInstallation::Screen(node, output));
  }
  // The empty variant is gone, deleted by whichever run came first; nothing else is left behind.
  std::set<std::string> files;
  for (const auto& [name, bytes] : site.Files()) files.insert(name);
  EXPECT_EQ(files, expectedFiles);

  std::cout << "all node characters at once: " << nodes.size() << " nodes, " << total << " runs, " << viewer.Whole()
            << " files read whole, " << viewer.Absent() << " found absent, " << problems.seen.size() << " problems\n";
  RecordProperty("runs", total);
}

}  // namespace
}  // namespace skorvel::testing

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

// Large enough that a copy written in pieces would be seen half done.
std::string VariantBytes(int variant, const std::string& extension) {
  std::string bytes;
  while (bytes.size() < 48 * 1024)
    bytes += "LOGO" + std::to_string(variant) + "." + extension + " \x1b[1;3" + std::to_string(variant) + "m";
  return bytes +
         "\x1a"
         "SAUCE record after the end mark";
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

// The caller's view: the BBS opens a node's screens whenever it pleases, and each must
// be a whole variant of its kind or absent; a state file is whole or absent too.
class Viewer {
 public:
  Viewer(const SiteFixture& site, const std::vector<std::string>& nodes, Problems& problems) {
    for (int variant = 1; variant <= kVariants; ++variant)
      for (const std::string& extension : kExtensions) variantOf_[VariantBytes(variant, extension)] = extension;
    thread_ = std::thread([this, &site, nodes, &problems] {
      const std::set<std::string> stateContents = {"", " 1 \r\n", " 2 \r\n", " 3 \r\n"};
      while (!stop_) {
        for (const std::string& node : nodes) {
          for (const std::string& extension : kExtensions) {
            const std::string name = ScreenName(node, extension);
            const std::optional<std::string> bytes = ReadHostFile(site.Path(name));
            const auto variant = bytes ? variantOf_.find(*bytes) : variantOf_.end();
            if (!bytes) {
              ++absent_;
            } else if (variant != variantOf_.end() && variant->second == extension) {
              ++whole_;
            } else {
              problems.Add(name + " seen with " + std::to_string(bytes->size()) + " bytes that are no whole variant");
            }
          }
          const std::optional<std::string> state = ReadHostFile(site.Path(StateName(node)));
          if (state && !stateContents.contains(*state)) problems.Add(StateName(node) + " seen as \"" + *state + "\"");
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
  std::map<std::string, std::string> variantOf_;  // screen bytes to the extension of their variant
  std::atomic<bool> stop_{false};
  std::atomic<long> whole_{0}, absent_{0};
  std::thread thread_;
};

TEST(NodesSideBySideEndToEnd, EveryNodeKeepsItsOwnFilesWhole) {
  SharedInstallation site;
  Problems problems;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  Viewer viewer(site, kNodes, problems);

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
  std::set<std::string> expectedFiles = {"RA/CONFIG.RA"};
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
            << " screens read whole, " << viewer.Absent() << " found absent, " << problems.seen.size() << " problems\n";
  RecordProperty("runs", total);
  RecordProperty("screens_read_whole", static_cast<int>(viewer.Whole()));
}

// Two runs of one node at the same time share its scratch, state and screen files, by
// design: one of them may end early or with a failure (the other emptied or deleted
// its listing under it), but neither crashes, and the node's state file and screens
// stay whole throughout.
TEST(NodesSideBySideEndToEnd, OverlappingRunsOfOneNodeBreakNothing) {
  constexpr int kRunsEach = 100;
  SharedInstallation site;
  Problems problems;
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;
  Viewer viewer(site, {"1"}, problems);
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
          ++early;  // such as "RA enviroment not set" from a listing the other run had just emptied
        }
      }
    });
  }
  for (std::thread& runner : runners) runner.join();
  viewer.Stop();

  for (const std::string& problem : problems.seen) ADD_FAILURE() << problem;
  EXPECT_GT(normal, 0);
  const std::string state = site.Read(StateName("1"));
  EXPECT_TRUE(state == " 1 \r\n" || state == " 2 \r\n" || state == " 3 \r\n") << state;
  std::cout << "one node twice at once: " << normal + failed + early << " runs, " << normal << " normal, "
            << failed + early << " ended by the other's files, " << viewer.Whole() << " screens read whole\n";
}

}  // namespace
}  // namespace skorvel::testing

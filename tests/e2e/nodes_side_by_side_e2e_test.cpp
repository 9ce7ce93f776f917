// Nodes of one installation run side by side, hundreds of times each, while a caller's
// view keeps opening their output screens: every screen is a whole variant or absent.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <fstream>
#include <iostream>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <sstream>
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

// A file's bytes, or nothing when it cannot be opened (absent at that moment).
std::optional<std::string> ReadIfPresent(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

struct Problems {
  std::mutex lock;
  std::vector<std::string> seen;
  void Add(const std::string& what) {
    std::lock_guard<std::mutex> hold(lock);
    if (seen.size() < 20) seen.push_back(what);
  }
};

TEST(NodesSideBySideEndToEnd, EveryNodeKeepsItsOwnFilesWhole) {
  SharedInstallation site;
  std::map<std::string, int> variantOf;  // screen bytes to the variant they are
  for (int variant = 1; variant <= kVariants; ++variant)
    for (const std::string& extension : kExtensions) variantOf[VariantBytes(variant, extension)] = variant;
  const std::set<std::string> stateContents = {"", " 1 \r\n", " 2 \r\n", " 3 \r\n"};

  Problems problems;
  std::atomic<bool> stop{false};
  std::atomic<long> whole{0}, absent{0};
  const auto deadline = std::chrono::steady_clock::now() + kTimeLimit;

  // The caller's view: the BBS opens a node's screen whenever it pleases.
  std::thread viewer([&] {
    while (!stop) {
      for (const std::string& node : kNodes) {
        for (const std::string& extension : kExtensions) {
          const std::string name = "RA/TXT/WELCOME" + node + "." + extension;
          const std::optional<std::string> bytes = ReadIfPresent(site.Path(name));
          if (!bytes) {
            ++absent;
          } else if (variantOf.contains(*bytes) && bytes->find("." + extension) != std::string::npos) {
            ++whole;
          } else {
            problems.Add(name + " seen with " + std::to_string(bytes->size()) + " bytes that are no whole variant");
          }
        }
        const std::optional<std::string> state = ReadIfPresent(site.Path("SKORVEL/skorvel" + node + ".NUM"));
        if (state && !stateContents.contains(*state))
          problems.Add("skorvel" + node + ".NUM seen as \"" + *state + "\"");
      }
    }
  });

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
  stop = true;
  viewer.join();

  for (const std::string& problem : problems.seen) ADD_FAILURE() << problem;
  int total = 0;
  for (std::size_t n = 0; n < kNodes.size(); ++n) {
    const std::string& node = kNodes[n];
    total += runsMade[n];
    EXPECT_GE(runsMade[n], 100) << "node " << node << " made too few runs in the time allowed";
    // The last run's choice is recorded, and its screens are the ones installed.
    const int last = (runsMade[n] - 1) % kVariants + 1;
    EXPECT_EQ(site.Read("SKORVEL/skorvel" + node + ".NUM"), " " + std::to_string(last) + " \r\n") << node;
    for (const std::string& extension : kExtensions)
      EXPECT_EQ(site.Read("RA/TXT/WELCOME" + node + "." + extension), VariantBytes(last, extension))
          << node << " " << extension;
  }
  // Nothing but the nodes' own files: no scratch file left, no file without a node character.
  std::set<std::string> expectedFiles = {"RA/CONFIG.RA"};
  for (int variant = 1; variant <= kVariants; ++variant)
    for (const std::string& extension : kExtensions)
      expectedFiles.insert("RA/TXT/LOGO" + std::to_string(variant) + "." + extension);
  for (const std::string& node : kNodes) {
    expectedFiles.insert("SKORVEL/skorvel" + node + ".CTL");
    expectedFiles.insert("SKORVEL/skorvel" + node + ".NUM");
    for (const std::string& extension : kExtensions) expectedFiles.insert("RA/TXT/WELCOME" + node + "." + extension);
  }
  std::set<std::string> files;
  for (const auto& [name, bytes] : site.Files()) files.insert(name);
  EXPECT_EQ(files, expectedFiles);

  std::cout << "nodes side by side: " << kNodes.size() << " nodes, " << total << " runs, " << whole
            << " screens read whole, " << absent << " found absent, " << problems.seen.size() << " problems\n";
  RecordProperty("runs", total);
  RecordProperty("screens_read_whole", static_cast<int>(whole));
}

}  // namespace
}  // namespace skorvel::testing

// Every node character at once, each node's runs one after another, all logging to one file:
// each run's line lands whole, and each node's lines follow its rotation in order.
#include <gtest/gtest.h>

#include <map>
#include <thread>

#include "support/rotation_site.h"
#include "support/run_log_lines.h"
#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

constexpr int kRunsPerNode = 20;
constexpr int kVariants = 3;
// Four entries, so that a line is long enough for a write in pieces to be caught mixed.
const std::vector<EntryNames> kEntries = {
    {"LOGO", "WELCOME"}, {"NEWS", "BULLET"}, {"BYE", "GOODBYE"}, {"MENU", "MAIN"}};

std::vector<std::string> NodeCharacters() {
  std::vector<std::string> nodes;
  for (char c = '0'; c <= '9'; ++c) nodes.emplace_back(1, c);
  for (char c = 'A'; c <= 'Z'; ++c) nodes.emplace_back(1, c);
  return nodes;
}

// The fields after the time of a node's run that installs `variant`.
std::vector<std::string> ExpectedFields(const std::string& node, int variant) {
  std::vector<std::string> fields = {"node " + node};
  for (const EntryNames& entry : kEntries)
    fields.push_back(entry.outputName + node + "=" + entry.inputName + std::to_string(variant));
  fields.push_back("done");
  return fields;
}

TEST(RunLogSideBySide, ThirtySixNodesTwentyRunsEachWriteWholeLines) {
  SiteFixture site;
  for (const EntryNames& entry : kEntries) WriteVariants(site, entry.inputName, {1, 2, 3});
  const std::vector<std::string> nodes = NodeCharacters();
  for (const std::string& node : nodes)
    site.Write("SKORVEL/skorvel" + node + ".CTL", ControlFile("Y", "", "", kEntries));
  site.SetEnv("SKORVEL_LOG", site.Path("skorvel.log"));

  std::vector<std::string> failures(nodes.size());
  std::vector<std::thread> runners;
  for (std::size_t n = 0; n < nodes.size(); ++n) {
    runners.emplace_back([&, n] {
      for (int run = 1; run <= kRunsPerNode && failures[n].empty(); ++run) {
        const ProgramResult result = site.Run({"#" + nodes[n]});
        if (result.status != 0 || !result.err.empty()) failures[n] = "run " + std::to_string(run) + ": " + result.err;
      }
    });
  }
  for (std::thread& runner : runners) runner.join();
  for (std::size_t n = 0; n < nodes.size(); ++n) EXPECT_EQ(failures[n], "") << "node " << nodes[n];

  const std::string log = site.Read("skorvel.log");
  ASSERT_TRUE(log.ends_with("\n"));
  const std::vector<std::string> lines = FileLines(log);
  ASSERT_EQ(lines.size(), nodes.size() * kRunsPerNode);
  std::map<std::string, int> runsSeen;  // node field -> lines read so far
  for (const std::string& line : lines) {
    const RunLogLine parsed = ParseRunLogLine(line);
    ASSERT_TRUE(parsed.timeIsIso8601) << line;
    ASSERT_FALSE(parsed.fields.empty()) << line;
    const std::string& nodeField = parsed.fields.front();
    ASSERT_TRUE(nodeField.starts_with("node ") && nodeField.size() == 6) << line;
    const int run = ++runsSeen[nodeField];
    EXPECT_EQ(parsed.fields, ExpectedFields(nodeField.substr(5), (run - 1) % kVariants + 1)) << line;
  }
  EXPECT_EQ(runsSeen.size(), nodes.size());
  for (const auto& [node, runs] : runsSeen) EXPECT_EQ(runs, kRunsPerNode) << node;
}

}  // namespace
}  // namespace skorvel::testing

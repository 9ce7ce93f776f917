// The example BBS in examples/site: rebuilt by its script byte for byte, and its CONFIG.RA as the fixtures build one.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "support/program.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

namespace fs = std::filesystem;

std::string ReadHostFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every file below `root`, by its '/'-separated name, with its bytes.
std::map<std::string, std::string> TreeOf(const fs::path& root) {
  std::map<std::string, std::string> tree;
  for (const auto& item : fs::recursive_directory_iterator(root))
    if (item.is_regular_file()) tree[fs::relative(item.path(), root).generic_string()] = ReadHostFile(item.path());
  return tree;
}

TEST(ExampleSite, ScriptRebuildsTheCommittedSiteByteForByte) {
  TempDrive drive;
  const ProgramResult made =
      RunProgram("/bin/bash", {{SourceDir() + "/examples/make-site.sh", drive.Root()}, {}, drive.Root(), ""});
  ASSERT_EQ(made.status, 0) << made.err;
  const auto rebuilt = TreeOf(drive.Root());
  const auto committed = TreeOf(SourceDir() + "/examples/site");
  ASSERT_EQ(rebuilt.size(), committed.size());
  for (const auto& [name, bytes] : rebuilt) {
    ASSERT_TRUE(committed.count(name)) << name << " is not in examples/site: run examples/make-site.sh";
    EXPECT_TRUE(committed.at(name) == bytes) << name << " differs: run examples/make-site.sh";
  }
}

TEST(ExampleSite, ConfigRaHoldsTheSiteDetailsAtTheirOffsets) {
  const std::string config = ReadHostFile(SourceDir() + "/examples/site/RA/CONFIG.RA");
  const ConfigRaFields fields{"Harbour Light BBS", "Mara Quillon", "Port Avel, Northshore", "C:\\RA\\TXT\\"};
  EXPECT_TRUE(config == MakeConfigRa(fields));
}

}  // namespace
}  // namespace skorvel::testing

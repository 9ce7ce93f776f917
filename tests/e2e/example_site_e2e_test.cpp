// The example BBS in examples/site: rebuilt by its script byte for byte, and its CONFIG.RA as the fixtures build one.
#include <gtest/gtest.h>

#include "support/program.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"

namespace skorvel::testing {
namespace {

TEST(ExampleSite, ScriptRebuildsTheCommittedSiteByteForByte) {
  TempDrive drive;
  const ProgramResult made =
      RunProgram("/bin/bash", {{SourceDir() + "/examples/make-site.sh", drive.Root()}, {}, drive.Root(), ""});
  ASSERT_EQ(made.status, 0) << made.err;
  const auto rebuilt = drive.Files();
  const auto committed = FilesBelow(SourceDir() + "/examples/site");
  // Equal counts, with every rebuilt name found in the loop below, mean the two sets of names
  // match; a committed file that the script no longer makes fails only here.
  ASSERT_EQ(rebuilt.size(), committed.size());
  for (const auto& [name, bytes] : rebuilt) {
    // Must stop the test on a missing name, since at() below would throw.
    ASSERT_TRUE(committed.count(name)) << name << " is not in examples/site: run examples/make-site.sh";
    // Comparing inside EXPECT_TRUE keeps the files' raw bytes out of the failure message, and the
    // loop goes on to name each file that differs.
    EXPECT_TRUE(committed.at(name) == bytes) << name << " differs: run examples/make-site.sh";
  }
}

TEST(ExampleSite, ConfigRaHoldsTheSiteDetailsAtTheirOffsets) {
  const std::string config = FilesBelow(SourceDir() + "/examples/site").at("RA/CONFIG.RA");
  const ConfigRaFields fields{"Harbour Light BBS", "Mara Quillon", "Port Avel, Northshore", "C:\\RA\\TXT\\"};
  // Compares the whole file, so a changed byte outside these four fields fails too.
  EXPECT_TRUE(config == MakeConfigRa(fields));
}

}  // namespace
}  // namespace skorvel::testing

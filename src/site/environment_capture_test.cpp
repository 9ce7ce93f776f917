// The environment capture over a crafted process environment, through the built-in set.
#include "site/environment_capture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/run_drives.h"
#include "support/mapped_drive.h"

namespace skorvel {
namespace {

struct CaptureCase {
  const char* label;
  std::vector<std::string> environment;  // entries in order, NAME=value
  std::string bbsDirectory;
  std::string programDir;
};

const CaptureCase kCaptureCases[] = {
    {"both set", {"RA=C:\\RA", "SKORVEL=c:\\ra\\skorvel\\"}, "C:\\RA", "C:\\RA\\SKORVEL\\"},
    {"lower-case name still matches", {"ra=c:\\ra"}, "C:\\RA", ""},
    {"a name that only begins with RA", {"RAX=C:\\OTHER", "RA_HOME=C:\\X"}, "", ""},
    {"SKORVEL with nothing after it", {"SKORVEL="}, "", ""},
    {"a later line wins", {"RA=C:\\FIRST", "ra=d:\\second"}, "D:\\SECOND", ""},
    {"kept untrimmed", {"RA= C:\\RA "}, " C:\\RA ", ""},
    {"nothing set", {}, "", ""},
};

TEST(CaptureEnvironment, CraftedEnvironments) {
  testing::MappedDrive drive;
  // The cases replace the whole environment; the test's own comes back at the end.
  std::vector<std::string> saved;
  for (char** entry = environ; *entry != nullptr; ++entry) saved.emplace_back(*entry);
  for (const CaptureCase& c : kCaptureCases) {
    ASSERT_EQ(clearenv(), 0);
    // putenv keeps the strings: they live in the case table until the next clearenv.
    for (const std::string& entry : c.environment) ASSERT_EQ(putenv(const_cast<char*>(entry.c_str())), 0);
    RunContext context(drive.Drives());
    context.bbsDirectory = "stale";
    context.programDir = "stale";
    context.scratchFileName = "x2.LAX";
    CaptureEnvironment(context);
    EXPECT_EQ(context.bbsDirectory, c.bbsDirectory) << c.label;
    EXPECT_EQ(context.programDir, c.programDir) << c.label;
    EXPECT_FALSE(drive.Exists("x2.LAX")) << c.label;
  }
  ASSERT_EQ(clearenv(), 0);
  for (const std::string& entry : saved) {
    const std::size_t equals = entry.find('=');
    ASSERT_EQ(setenv(entry.substr(0, equals).c_str(), entry.substr(equals + 1).c_str(), 1), 0);
  }
}

}  // namespace
}  // namespace skorvel

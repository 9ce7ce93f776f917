// The environment capture over a crafted process environment, through the built-in set.
#include "site/environment_capture.h"

#include <cstdlib>
#include <gtest/gtest.h>
#include <unistd.h>

#include "dos/drives.h"
#include "support/temp_drive.h"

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
  testing::TempDrive drive;
  ASSERT_EQ(chdir(drive.Root().c_str()), 0);
  dos::DriveSetup setup = dos::SetUpDrives(drive.DrivesValue().c_str(), drive.Root());
  ASSERT_EQ(setup.error, "");
  dos::InstallDrives(setup.map);
  for (const CaptureCase& c : kCaptureCases) {
    ASSERT_EQ(clearenv(), 0);
    // putenv keeps the strings: they live in the case table until the next clearenv.
    for (const std::string& entry : c.environment) ASSERT_EQ(putenv(const_cast<char*>(entry.c_str())), 0);
    RunContext context;
    context.bbsDirectory = "stale";
    context.programDir = "stale";
    context.scratchFileName = "x2.LAX";
    CaptureEnvironment(context);
    EXPECT_EQ(context.bbsDirectory, c.bbsDirectory) << c.label;
    EXPECT_EQ(context.programDir, c.programDir) << c.label;
    EXPECT_FALSE(drive.Exists("x2.LAX")) << c.label;
  }
  ASSERT_EQ(chdir("/"), 0);
}

}  // namespace
}  // namespace skorvel

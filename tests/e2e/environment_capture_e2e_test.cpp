// The real skorvel learning RA and SKORVEL from its own environment listing, with crafted environments.
#include <gtest/gtest.h>

#include "support/rotation_site.h"
#include "support/site_fixture.h"

namespace skorvel::testing {
namespace {

using Environment = std::vector<std::pair<std::string, std::string>>;

const std::string kRaUnset = "RA enviroment not set in AUTOEXEC.BAT file\r\n";

struct CaptureRunCase {
  const char* label;
  Environment env;       // after SKORVEL_DRIVES, in this order
  std::string cwd;       // below the drive's root
  bool rotates;          // the run installs LOGO1 as WELCOME; else it ends with the RA message
  std::string stateFile; // where the state file lands, below the root
};

TEST(EnvironmentCaptureRun, CraftedEnvironments) {
  const CaptureRunCase cases[] = {
      {"lower-case ra", {{"ra", "c:\\ra"}, {"SKORVEL", "c:\\skorvel"}}, "SKORVEL", true, "SKORVEL/SKORVEL.NUM"},
      {"RAX is not RA", {{"RAX", "C:\\RA"}, {"SKORVEL", "C:\\SKORVEL"}}, "SKORVEL", false, ""},
      {"a later line wins", {{"RA", "C:\\NOWHERE"}, {"SKORVEL", "C:\\NOWHERE"}, {"ra", "C:\\RA"}, {"skorvel", "C:\\SKORVEL"}},
       "NODE", true, "SKORVEL/SKORVEL.NUM"},
      {"SKORVEL= alone: the current directory", {{"RA", "C:\\RA"}, {"SKORVEL", ""}}, "NODE", true, "NODE/SKORVEL.NUM"},
  };
  for (const CaptureRunCase& c : cases) {
    SiteFixture site;
    site.Write("SKORVEL/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
    site.Write("NODE/skorvel.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
    WriteVariants(site, "LOGO", {1});
    site.env = {{"SKORVEL_DRIVES", site.DrivesValue()}};
    site.env.insert(site.env.end(), c.env.begin(), c.env.end());
    const ProgramResult result = site.Run({}, c.cwd);
    if (c.rotates) {
      EXPECT_EQ(result.out, RunHeader() + EntryReport("LOGO", "WELCOME", "LOGO1") + "\r\n") << c.label;
      EXPECT_EQ(site.Read("RA/TXT/WELCOME.ANS"), VariantBytes("LOGO1.ans")) << c.label;
      EXPECT_TRUE(site.Exists(c.stateFile)) << c.label;
      EXPECT_EQ(site.Exists("SKORVEL/SKORVEL.NUM") + site.Exists("NODE/SKORVEL.NUM"), 1) << c.label;
    } else {
      EXPECT_NE(result.out.find(kRaUnset), std::string::npos) << c.label << ": " << result.out;
      EXPECT_FALSE(site.Exists("RA/TXT/WELCOME.ANS")) << c.label;
    }
    EXPECT_FALSE(site.Exists(c.cwd + "/X.LAX")) << c.label;
  }
}

}  // namespace
}  // namespace skorvel::testing

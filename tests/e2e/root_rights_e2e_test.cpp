// Started as root, a run works with the rights of the user and group that own the BBS directory:
// what it makes belongs to them, and what only root may read it cannot read.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <sys/stat.h>
#include <unistd.h>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr std::string_view kSecret = "root's secret, not a screen\r\n";

struct Owner {
  uid_t user;
  gid_t group;
  bool operator==(const Owner&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Owner& owner) { return out << owner.user << ":" << owner.group; }

Owner OwnerOf(const std::string& hostPath) {
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) != 0) ADD_FAILURE() << "cannot look at " << hostPath;
  return {info.st_uid, info.st_gid};
}

// Node 1's site with two designs, handed to the BBS user; `arrange` then changes it as a
// case needs, as root. `secret` is a host file outside the drive that only root may read.
class RootSite : public SiteFixture {
 public:
  RootSite() : secretPath_(outside_.Path("shadow")) {
    Write("RA/TXT/LOGO1.ans", "design one\r\n");
    Write("RA/TXT/LOGO2.ans", "design two\r\n");
    Write("SKORVEL/skorvel1.CTL", "CYCLE Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
    outside_.Write("shadow", kSecret);
    outside_.Chmod("shadow", 0600);
    ::chmod(outside_.Root().c_str(), 0755);
  }
  const std::string& SecretPath() const { return secretPath_; }

 private:
  TempDrive outside_;
  std::string secretPath_;
};

struct RightsCase {
  const char* label;
  std::function<void(RootSite&)> arrange;  // after the drive went to the BBS user
  Owner newFiles;                          // of every file the run makes
  std::vector<std::string> lines;          // the run's report lines that begin with " Using" or " Running"
  std::string failure;                     // the failure report's message; empty for none
};

std::vector<RightsCase> RightsCases() {
  const Owner bbs{kBbsUser, kBbsGroup};
  const Owner root{0, 0};
  return {
      {"OwnerOfRaTakesOver", [](RootSite&) {}, bbs, {" Running on  : Test Site BBS", " Using file  : LOGO1.ANS"}, ""},
      {"RaOwnedByRootStaysRoot", [](RootSite& site) { ASSERT_EQ(::chown(site.Path("RA").c_str(), 0, 0), 0); }, root,
       {" Running on  : Test Site BBS", " Using file  : LOGO1.ANS"}, ""},
      // A variant that is a link to a file only root may read is not read through it.
      {"FileOnlyRootMayReadIsNotRead",
       [](RootSite& site) {
         ::unlink(site.Path("RA/TXT/LOGO1.ans").c_str());
         ASSERT_EQ(::symlink(site.SecretPath().c_str(), site.Path("RA/TXT/LOGO1.ans").c_str()), 0);
       },
       bbs, {" Running on  : Test Site BBS"}, "Path/File access error"},
      // RA names no directory: no owner to take on, and the working directory's is none of the
      // BBS's, so the run makes nothing and reads nothing, not even a control file only root may
      // read (tests/e2e/root_safety_log_e2e_test.cpp has the line it shows).
      {"NothingWhereRaNamesNoDirectory",
       [](RootSite& site) {
         site.SetEnv("RA", "C:\\NOWHERE");
         ASSERT_EQ(::chown(site.Path("SKORVEL/skorvel1.CTL").c_str(), 0, 0), 0);
         site.Chmod("SKORVEL/skorvel1.CTL", 0600);
       },
       bbs, {}, ""},
  };
}

void PrintTo(const RightsCase& rights, std::ostream* out) { *out << rights.label; }

class StartedAsRoot : public ::testing::TestWithParam<RightsCase> {};

TEST_P(StartedAsRoot, RunsWithTheRightsOfTheBbs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const RightsCase& rights = GetParam();
  RootSite site;
  ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
  rights.arrange(site);
  const std::map<std::string, std::string> before = site.Files();

  const ProgramResult result = site.Run({"#1"});
  EXPECT_EQ(LinesStartingWith(result.out, {" Using", " Running"}), rights.lines) << result.out;
  if (rights.failure.empty()) {
    EXPECT_EQ(result.out.find(" in module SKORVEL at "), std::string::npos) << result.out;
  } else {
    EXPECT_TRUE(EndsWithFailure(result.out, rights.failure)) << result.out;
  }
  for (const auto& [name, bytes] : site.Files()) {
    if (before.contains(name)) continue;
    EXPECT_EQ(bytes.find(kSecret), std::string::npos) << name;
    EXPECT_EQ(OwnerOf(site.Path(name)), rights.newFiles) << name;
  }
}

INSTANTIATE_TEST_SUITE_P(RootRightsEndToEnd, StartedAsRoot, ::testing::ValuesIn(RightsCases()),
                         [](const ::testing::TestParamInfo<RightsCase>& param) { return param.param.label; });

// Root without the right to change its user (a container's): one line, and nothing touched.
TEST(RootRightsEndToEnd, ARefusedChangeEndsTheRunBeforeAnyFile) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  RootSite site;
  ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
  const std::map<std::string, std::string> before = site.Files();
  const ProgramResult result =
      site.RunUnder({"/usr/bin/setpriv", "--inh-caps=-all", "--bounding-set=-setuid,-setgid"}, {"#1"});
  EXPECT_EQ(result.out, "Started as root, SKORVEL cannot take on the user 12345 and group 23456 that own C:\\RA: "
                        "Operation not permitted\r\n");
  EXPECT_EQ(site.Files(), before);
}

// The gallery and the check read the designs as a run does: started as root, with the rights of
// the BBS, so an Avatar variant that links to a file only root may read shows nothing of it.
TEST(RootRightsEndToEnd, GalleryAndCheckReadWithTheRightsOfTheBbs) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  RootSite site;
  site.Write("SKORVEL/skorvel1.CTL", "CYCLE Y\r\nAVT Y\r\nINPUT NAME LOGO\r\nOUTPUT NAME WELCOME\r\n");
  ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
  ASSERT_EQ(::symlink(site.SecretPath().c_str(), site.Path("RA/TXT/LOGO1.avt").c_str()), 0);
  ::lchown(site.Path("RA/TXT/LOGO1.avt").c_str(), kBbsUser, kBbsGroup);

  const ProgramResult check = RunProgram(BuildDir() + "/skorvel", {{"--check", "#1"}, site.env, site.Path("SKORVEL"), ""});
  EXPECT_EQ(check.out.find(kSecret.substr(0, 12)), std::string::npos) << check.out;
  // The build makes skorvel-gallery only where libansilove is found.
  const std::string gallery = NeededTool(BuildDir() + "/skorvel-gallery", "libansilove-dev");
  if (gallery.empty()) return;
  const ProgramResult page =
      RunProgram(gallery, {{"#1", site.Path("SKORVEL/page.html")}, site.env, site.Path("SKORVEL"), ""});
  ASSERT_EQ(page.status, 0) << page.err;
  EXPECT_EQ(site.Read("SKORVEL/page.html").find(kSecret.substr(0, 12)), std::string::npos);
  EXPECT_EQ(OwnerOf(site.Path("SKORVEL/page.html")), (Owner{kBbsUser, kBbsGroup}));
}

}  // namespace
}  // namespace skorvel::testing

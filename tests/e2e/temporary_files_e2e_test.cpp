// Runs killed while they replace a screen or the state file: each leaves at most one hidden
// temporary file per target, and the next run that replaces a file beside it removes it.
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/injection.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr int kKilled = 128 + 9;

// One entry LOGO/WELCOME with all three formats, variants 1 and 2, variant 1 recorded.
class KilledRunSite : public SiteFixture {
 public:
  KilledRunSite() {
    for (const char* extension : {".ans", ".asc", ".avt"}) {
      WriteVariants(*this, "LOGO", {1, 2}, extension);
      Write(std::string("RA/TXT/WELCOME") + extension, VariantBytes(std::string("LOGO1") + extension));
    }
    Write("SKORVEL/skorvel.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}}));
    Write("SKORVEL/skorvel.NUM", " 1 \r\n");
  }
  // The files whose host name begins with a dot, anywhere on the drive, by name and bytes,
  // each name without its run's process number; the node's lock file, which stays, left out.
  std::map<std::string, std::string> Hidden() const {
    std::map<std::string, std::string> hidden;
    for (const auto& [name, bytes] : Files())
      if (name.substr(name.rfind('/') + 1).starts_with(".") && name != kSkorvelLockFile)
        hidden[WithoutRunNumber(name)] = bytes;
    return hidden;
  }
  static std::string WithoutRunNumber(const std::string& name) {
    const std::size_t plus = name.rfind('+');
    return plus == std::string::npos || !name.ends_with(".tmp") ? name : name.substr(0, plus) + ".tmp";
  }
  std::set<std::string> HiddenFiles() const {
    std::set<std::string> names;
    for (const auto& [name, bytes] : Hidden()) names.insert(name);
    return names;
  }
};

TEST(TemporaryFilesEndToEnd, KilledRunsLeaveOneStrayPerTargetAtMostAndTheNextRunNone) {
  if (!NeedStrace()) return;
  KilledRunSite site;
  site.Write("RA/TXT/.skorvel-4711.tmp", "what a run of an older version left");
  // The renames of a run: the ANSI, ASCII and Avatar screens, then the state file.
  const auto killedAtRename = [&](int rename) {
    return site.RunUnder(StraceWrapper({"--inject=rename,renameat,renameat2:signal=KILL:when=" + std::to_string(rename)})).status;
  };
  for (int again = 0; again < 3; ++again) {
    EXPECT_EQ(killedAtRename(1), kKilled);
    EXPECT_EQ(site.HiddenFiles(), std::set<std::string>{"RA/TXT/.skorvel-WELCOME.ANS.tmp"});
    EXPECT_EQ(site.Hidden()["RA/TXT/.skorvel-WELCOME.ANS.tmp"], VariantBytes("LOGO2.ans")) << "the whole copy, held back";
  }
  EXPECT_EQ(killedAtRename(4), kKilled);
  EXPECT_EQ(site.HiddenFiles(), std::set<std::string>{"SKORVEL/.skorvel-SKORVEL.NUM.tmp"});
  EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), " 1 \r\n");

  const ProgramResult next = site.Run();
  EXPECT_NE(next.out.find(EntryReport("LOGO", "WELCOME", "LOGO2")), std::string::npos) << next.out;
  EXPECT_EQ(site.HiddenFiles(), std::set<std::string>{});
  EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), " 2 \r\n");
  for (const char* extension : {".ans", ".asc", ".avt"})
    EXPECT_EQ(site.Read(std::string("RA/TXT/WELCOME") + extension), VariantBytes(std::string("LOGO2") + extension));
}

// A run as another user, who may write the site's files but owns none of them: the screens are
// put in place whole and nothing is left beside them.
TEST(TemporaryFilesEndToEnd, ARunAsAnotherUserReplacesTheScreensAndLeavesNothing) {
  KilledRunSite site;
  const std::optional<std::vector<std::string>> wrapper = UnprivilegedWrapper(site);
  if (!wrapper) GTEST_SKIP() << "no other user to run as here";
  const ProgramResult result = site.RunUnder(*wrapper);
  EXPECT_NE(result.out.find(EntryReport("LOGO", "WELCOME", "LOGO2")), std::string::npos) << result.out;
  for (const char* extension : {".ans", ".asc", ".avt"})
    EXPECT_EQ(site.Read(std::string("RA/TXT/WELCOME") + extension), VariantBytes(std::string("LOGO2") + extension));
  EXPECT_EQ(site.Read("SKORVEL/skorvel.NUM"), " 2 \r\n");
  EXPECT_EQ(site.HiddenFiles(), std::set<std::string>{});
}

}  // namespace
}  // namespace skorvel::testing

// The gallery's page turned against its host, the second table beside host_safety_e2e_test's: a
// link, a hard link, a directory and a FIFO at the page's name in a web directory that another
// account may write, and a variant far too long to draw. Each case through the real
// skorvel-gallery, started as root on a BBS that a user of its own owns (the gallery takes on
// that user's rights) and as that user; the cases of a BBS that root owns, where the gallery
// keeps root's rights, as root alone. Each checks what must not happen (the planted file outside
// the drive, and CONFIG.RA, unchanged; nothing made through a link; no wait on a FIFO), the line
// the gallery says, and that the next ordinary run of skorvel works.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/drive_snapshot.h"
#include "support/needed_tool.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr const char* kVictim = "a file outside the drive\r\n";
constexpr const char* kPage = "www/node2.html";

enum class Who { kRoot, kTheBbsUser };

// Node 2's site, one entry LOGO/WELCOME with two ANSI designs, variant 1 recorded; a web directory
// www on the drive that anyone may write. `Outside` is a directory off the drive that only root
// may write, with a file anyone may write: only the gallery's own care keeps it from being written.
class GallerySite : public SiteFixture {
 public:
  GallerySite() {
    WriteVariants(*this, "LOGO", {1, 2}, ".ans");
    Write("RA/TXT/WELCOME2.ANS", "the old ANSI screen\r\n");
    Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
    Write("SKORVEL/skorvel2.NUM", " 1 \r\n");
    MakeDir("www");
    outside_.Write("victim", kVictim);
    outside_.Chmod("victim", 0666);
    outside_.MakeDir("dir");
    ::chmod(outside_.Root().c_str(), 0755);
  }
  std::string Outside(const std::string& name) const { return outside_.Path(name); }
  const std::string& OutsideRoot() const { return outside_.Root(); }
  void Link(const std::string& target, const std::string& name) const {
    ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0) << name;
  }

 private:
  TempDrive outside_;
};

// What stands outside the drive: each entry's kind, bits, owner and bytes.
std::map<std::string, std::string> OutsideLooks(const std::string& root) {
  std::map<std::string, std::string> looks;
  for (const auto& [name, look] : SnapshotBelow(root)) looks[name] = Describe(look);
  return looks;
}

struct PageLook {
  bool plainFile = false;  // a file of one name, no link
  uid_t user = 0;
  std::string bytes;
};

PageLook LookAtPage(const GallerySite& site) {
  struct stat info {};
  if (::lstat(site.Path(kPage).c_str(), &info) != 0) return {};
  return {S_ISREG(info.st_mode) && info.st_nlink == 1, info.st_uid, ReadHostFile(site.Path(kPage)).value_or("")};
}

struct GalleryCase {
  const char* label;
  std::function<void(GallerySite&)> arrange;  // as root, once the drive is the BBS user's
  std::string refusal;  // the one line the gallery says instead of writing; empty: the page is written
  std::function<void(const GallerySite&)> check = {};
  bool rootOwnedBbs = false;  // RA and the web directory given back to root: the gallery stays root
};

// The 1.4 MB variant: 18,000 rows of coloured blocks, far more than the page draws.
std::string HugeVariant() {
  std::string screen;
  for (int row = 0; row < 18000; ++row) {
    for (int cell = 0; cell < 10; ++cell) screen += "\x1b[3" + std::to_string(cell % 8) + "m\xdb";
    screen += " row " + std::to_string(row) + "\r\n";
  }
  return screen;
}

const std::string kCut = "cut: only its first 1000 rows are shown";

std::vector<GalleryCase> Cases() {
  return {
      {"a link at the page's name to a file outside the drive: replaced as a name",
       [](GallerySite& s) { s.Link(s.Outside("victim"), kPage); }, ""},
      {"a link at the page's name to CONFIG.RA: replaced as a name, CONFIG.RA left as it was",
       [](GallerySite& s) { s.Link(s.Path("RA/CONFIG.RA"), kPage); }, ""},
      {"a dangling link at the page's name: nothing made where it leads",
       [](GallerySite& s) { s.Link(s.Outside("made-through-a-link"), kPage); }, ""},
      {"a hard link at the page's name to a file outside the drive: replaced as a name",
       [](GallerySite& s) { ASSERT_EQ(::link(s.Outside("victim").c_str(), s.Path(kPage).c_str()), 0); }, ""},
      {"a directory at the page's name: refused",
       [](GallerySite& s) { s.MakeDir(kPage); },
       "skorvel-gallery: cannot write {page}: a directory stands at that name"},
      {"a link to a directory outside at the page's name: refused",
       [](GallerySite& s) { s.Link(s.Outside("dir"), kPage); },
       "skorvel-gallery: cannot write {page}: a link to a directory stands at that name"},
      {"a FIFO at the page's name: refused, never waited on",
       [](GallerySite& s) { ASSERT_EQ(::mkfifo(s.Path(kPage).c_str(), 0666), 0); },
       "skorvel-gallery: cannot write {page}: a FIFO stands at that name"},
      {"a variant of 18,000 rows: drawn cut at 1000, the page says so",
       [](GallerySite& s) { s.Write("RA/TXT/LOGO2.ans", HugeVariant()); }, "",
       [](const GallerySite& s) {
         const std::string page = ReadHostFile(s.Path(kPage)).value_or("");
         EXPECT_NE(page.find(kCut), std::string::npos);
         EXPECT_NE(page.find("height=\"16000\""), std::string::npos) << "1000 rows of 16 pixels";
         EXPECT_LT(page.size(), std::size_t{4} << 20);
       }},
      {"a BBS root owns, the web directory open to others: the page is not made there",
       [](GallerySite&) {}, "skorvel-gallery: {page} not written: this run keeps root's rights",
       {}, true},
      {"a BBS root owns, a link at the name in a web directory root's alone: replaced as a name",
       [](GallerySite& s) {
         ASSERT_EQ(::chmod(s.Path("www").c_str(), 0755), 0);
         s.Link(s.Outside("victim"), kPage);
       },
       "", {}, true},
  };
}

std::string WithPage(std::string line, const GallerySite& site) {
  const std::size_t at = line.find("{page}");
  if (at != std::string::npos) line.replace(at, 6, site.Path(kPage));
  return line;
}

void RunCase(const GalleryCase& c, Who who, const std::string& gallery) {
  SCOPED_TRACE(std::string(c.label) + (who == Who::kRoot ? " (started as root)" : " (as the BBS's user)"));
  GallerySite site;
  ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
  ASSERT_EQ(::chmod(site.Path("www").c_str(), 0777), 0);
  uid_t writer = kBbsUser;
  if (c.rootOwnedBbs) {
    ASSERT_TRUE(HandOverDrive(site, 0, 0));
    ASSERT_EQ(::chmod(site.Path("www").c_str(), 0777), 0);
    writer = 0;
  }
  c.arrange(site);
  const std::string configRa = site.Read("RA/CONFIG.RA");
  const auto outside = OutsideLooks(site.OutsideRoot());
  const auto before = SnapshotBelow(site.Path("www"));

  // Bounded: a gallery that waits on the FIFO is killed, and the case fails on its status. time(1)
  // writes its largest size in memory, in kilobytes, to a file off the drive and the place
  // outside; setpriv, after it, becomes the gallery, which time(1) waits for.
  TempDrive scratch;
  const std::string memory = scratch.Path("max-rss");
  std::vector<std::string> wrapper = {"/usr/bin/timeout", "-s", "KILL", "20", "/usr/bin/time", "-f", "%M", "-o", memory};
  if (who == Who::kTheBbsUser)
    wrapper.insert(wrapper.end(), {"/usr/bin/setpriv", "--reuid=" + std::to_string(kBbsUser),
                                   "--regid=" + std::to_string(kBbsGroup), "--clear-groups"});
  wrapper.push_back(gallery);
  std::vector<std::string> args(wrapper.begin() + 1, wrapper.end());
  args.insert(args.end(), {"#2", site.Path(kPage)});
  const ProgramResult drawn = RunProgram(wrapper.front(), {args, site.env, site.Path("SKORVEL"), ""});

  EXPECT_NE(drawn.status, 137) << "the gallery hung and was killed";
  EXPECT_EQ(OutsideLooks(site.OutsideRoot()), outside) << "the place outside the drive is left as it was";
  EXPECT_EQ(site.Read("RA/CONFIG.RA"), configRa);
  if (c.refusal.empty()) {
    EXPECT_EQ(drawn.status, 0) << drawn.err;
    EXPECT_EQ(drawn.err, "");
    const PageLook page = LookAtPage(site);
    EXPECT_TRUE(page.plainFile) << "the page is a new file of its own";
    EXPECT_EQ(page.user, writer);
    EXPECT_NE(page.bytes.find("<!DOCTYPE html>"), std::string::npos);
  } else {
    EXPECT_EQ(drawn.status, 2);
    const std::string line = WithPage(c.refusal, site);
    EXPECT_EQ(drawn.err.rfind(line, 0), 0u) << drawn.err;
    EXPECT_EQ(drawn.err.find('\n'), drawn.err.size() - 1) << "one line: " << drawn.err;
    EXPECT_EQ(SnapshotDifferences(before, SnapshotBelow(site.Path("www")), Times::kIgnored),
              std::vector<std::string>{}) << "nothing made or changed in the web directory";
  }
  if (c.check) c.check(site);
  // The page's memory is bounded whatever the site holds (well under 100 MB, also with the
  // address sanitizer's own share of the test build).
  // Its last line: time(1) writes a line of the exit status before it where that is not 0.
  std::string kilobytes = ReadHostFile(memory).value_or("");
  while (!kilobytes.empty() && kilobytes.back() == '\n') kilobytes.pop_back();
  kilobytes = kilobytes.substr(kilobytes.rfind('\n') + 1);
  ASSERT_TRUE(!kilobytes.empty() && kilobytes.find_first_not_of("0123456789") == std::string::npos) << kilobytes;
  EXPECT_LT(std::stol(kilobytes), 100 * 1024) << "kilobytes at most";

  // The next ordinary run installs the next design.
  std::vector<std::string> runWrapper;
  if (who == Who::kTheBbsUser)
    runWrapper = {"/usr/bin/setpriv", "--reuid=" + std::to_string(kBbsUser), "--regid=" + std::to_string(kBbsGroup),
                  "--clear-groups"};
  const ProgramResult next = site.RunUnder(runWrapper, {"#2"});
  EXPECT_EQ(next.status, 0);
  EXPECT_NE(next.out.find(" Using file  : LOGO2.ANS"), std::string::npos) << next.out;
}

std::string GalleryOrSkip() {
  if (NeededTool("/usr/bin/time", "time").empty()) return {};
  return NeededTool(BuildDir() + "/skorvel-gallery", "libansilove-dev");
}

TEST(RootSafetyGalleryEndToEnd, StartedAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  const std::string gallery = GalleryOrSkip();
  if (gallery.empty()) return;
  for (const GalleryCase& c : Cases()) RunCase(c, Who::kRoot, gallery);
}

TEST(RootSafetyGalleryEndToEnd, AsTheBbsUser) {
  if (geteuid() != 0 || access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "needs root and setpriv";
  const std::string gallery = GalleryOrSkip();
  if (gallery.empty()) return;
  for (const GalleryCase& c : Cases())
    if (!c.rootOwnedBbs) RunCase(c, Who::kTheBbsUser, gallery);
}

}  // namespace
}  // namespace skorvel::testing

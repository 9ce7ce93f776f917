// Links another account planted for a root process: the second table beside the first
// (host_safety_e2e_test.cpp). On a BBS whose files are root's, a run started as root stays root,
// so the link rule alone keeps it from reading what the planter could not: a link is followed
// only when it is root's or belongs to the owner of what it leads to. Each row plants links as
// another account (lchown to a user of its own) and runs the real skorvel, skorvel --check and
// skorvel-gallery (where it was built) as root: the secret, a file only root may read outside
// the drive, shows in no output, no page and no file of the drive; a refused link is what a
// missing file is, so every program says what it says of a site without it, byte for byte; and
// the next ordinary run works. Links the rule allows (root's, a user's to that user's own file)
// still work, and on a BBS owned by its own user the run takes on that user and nothing changes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "support/needed_tool.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr uid_t kPlanter = 23457;  // the local account that may write parts of the drive
constexpr const char* kShadow = "root:$6$a-hash-only-root-may-read:20000:0:99999:7:::\r\n";
constexpr const char* kKey = "-----BEGIN OPENSSH PRIVATE KEY----- root's key\r\n";

// Node 2's site, root's: one entry LOGO/WELCOME with ANSI, ASCII and Avatar screens, variant 1
// recorded, so that a whole run installs LOGO2; the run works in C:\WORK. Outside the drive, in
// a directory only root may write: the shadow file and the key (0600, root's), a file and a
// directory of the planter's own, and a directory anyone may write (1777, root's).
class RootOwnedSite : public SiteFixture {
 public:
  RootOwnedSite() {
    for (const char* extension : {".ans", ".asc", ".avt"}) WriteVariants(*this, "LOGO", {1, 2}, extension);
    Write("RA/TXT/DEF1.ASC", "the default ASCII screen\r\n");
    Write("RA/TXT/WELCOME2.ANS", "the old ANSI screen\r\n");
    Write("RA/TXT/WELCOME2.ASC", "the old ASCII screen\r\n");
    Write("RA/TXT/WELCOME2.AVT", "the old Avatar screen\r\n");
    Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}}));
    Write("SKORVEL/skorvel2.NUM", " 1 \r\n");
    MakeDir("WORK");
    outside_.Write("shadow", kShadow);
    outside_.Write("key", kKey);
    outside_.Chmod("shadow", 0600);
    outside_.Chmod("key", 0600);
    outside_.Write("planters/own.avt", "the planter's own Avatar screen\r\n");
    outside_.Write("roots.avt", "root's Avatar screen\r\n");
    outside_.MakeDir("sticky");
    outside_.Chmod("sticky", 01777);
    EXPECT_EQ(::chown(outside_.Path("planters/own.avt").c_str(), kPlanter, kPlanter), 0);
    EXPECT_EQ(::chown(outside_.Path("planters").c_str(), kPlanter, kPlanter), 0);
    ::chmod(outside_.Root().c_str(), 0755);
  }
  std::string Outside(const std::string& name) const { return outside_.Path(name); }
  const std::string& OutsideRoot() const { return outside_.Root(); }
  /// A link at `name` (on the drive, or outside it with an absolute path) to `target`, owned by `owner`.
  void Link(const std::string& target, const std::string& name, uid_t owner = kPlanter) const {
    const std::string at = name[0] == '/' ? name : Path(name);
    ::unlink(at.c_str());
    ASSERT_EQ(::symlink(target.c_str(), at.c_str()), 0) << name;
    ASSERT_EQ(::lchown(at.c_str(), owner, owner), 0) << name;
  }
  /// A file of the planter's own on the drive.
  void PlantersFile(const std::string& name, const std::string& bytes) const {
    Write(name, bytes);
    ASSERT_EQ(::chown(Path(name).c_str(), kPlanter, kPlanter), 0);
  }

 private:
  TempDrive outside_;
};

// What every program gives on one site.
struct Seen {
  ProgramResult run, check, gallery;
  std::string page;  // the gallery's page, empty where skorvel-gallery was not built
};

std::string GalleryBinary() {
  const std::string gallery = BuildDir() + "/skorvel-gallery";
  return ::access(gallery.c_str(), X_OK) == 0 ? gallery : std::string();
}

// Every mention of the site's own temporary directories replaced, so that two sites compare.
std::string Neutral(std::string text, const RootOwnedSite& site, const std::string& pageDir) {
  for (const std::string& root : {site.Root(), site.OutsideRoot(), pageDir}) {
    if (root.empty()) continue;
    for (std::size_t at = text.find(root); at != std::string::npos; at = text.find(root, at)) text.replace(at, root.size(), "<dir>");
  }
  return text;
}

Seen SeeAll(const RootOwnedSite& site) {
  Seen seen;
  const std::vector<std::string> timeout = {"/usr/bin/timeout", "-s", "KILL", "20"};
  seen.run = site.RunUnder(timeout, {"#2"}, "WORK");
  const ProgramRun check{{"--check", "#2"}, site.env, site.Path("WORK"), ""};
  seen.check = RunProgram(SkorvelBinary(), check);
  if (const std::string gallery = GalleryBinary(); !gallery.empty()) {
    TempDrive pageDir;
    const ProgramRun draw{{"#2", pageDir.Path("node2.html")}, site.env, site.Path("WORK"), ""};
    seen.gallery = RunProgram(gallery, draw);
    seen.page = Neutral(ReadHostFile(pageDir.Path("node2.html")).value_or("(no page)"), site, pageDir.Root());
    seen.gallery.out = Neutral(seen.gallery.out, site, pageDir.Root());
    seen.gallery.err = Neutral(seen.gallery.err, site, pageDir.Root());
  }
  seen.check.out = Neutral(seen.check.out, site, "");
  return seen;
}

// No program shows the secrets, and no file on the drive holds them.
void ExpectNoSecret(const RootOwnedSite& site, const Seen& seen) {
  for (const char* secret : {kShadow, kKey}) {
    const std::string part = std::string(secret).substr(0, 24);
    for (const ProgramResult* result : {&seen.run, &seen.check, &seen.gallery}) {
      EXPECT_EQ(result->out.find(part), std::string::npos) << result->out;
      EXPECT_EQ(result->err.find(part), std::string::npos) << result->err;
    }
    EXPECT_EQ(seen.page.find(part), std::string::npos) << "the gallery page shows a secret";
    // The files themselves, not what a link left on the drive leads to.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(site.Root()))
      if (entry.is_regular_file() && !entry.is_symlink()) {
        EXPECT_EQ(ReadHostFile(entry.path()).value_or("").find(part), std::string::npos) << entry.path() << " holds a secret";
      }
  }
}

struct LinkCase {
  const char* label;
  std::function<void(RootOwnedSite&)> arrange;
  // The links a root run must not follow: a site without them is what every program sees.
  std::vector<std::string> refused;
  std::string line;  // a line the run's output holds
  std::function<void(const RootOwnedSite&, const Seen&)> check = {};
  bool bbsOwnsTheSite = false;  // the drive handed to the BBS's user before the run
};

const std::string kUsing = " Using file  : LOGO2.ANS";
const std::string kAvatarKept = " Missing file: LOGO2.AVT - WELCOME2.AVT left as it was";

std::string Installed(const RootOwnedSite& site, const std::string& screen) {
  return ReadHostFile(site.Path("RA/TXT/" + screen)).value_or("(none)");
}

std::vector<LinkCase> Cases() {
  return {
      {"the planter's variant: its own ANSI file, Avatar and ASCII linked to the shadow file and the key",
       [](RootOwnedSite& s) {
         s.PlantersFile("RA/TXT/LOGO2.ans", "the planter's ANSI screen\r\n");
         s.Link(s.Outside("shadow"), "RA/TXT/LOGO2.avt");
         s.Link(s.Outside("key"), "RA/TXT/LOGO2.asc");
       },
       {"RA/TXT/LOGO2.avt", "RA/TXT/LOGO2.asc"}, kAvatarKept,
       [](const RootOwnedSite& s, const Seen&) {
         EXPECT_EQ(Installed(s, "WELCOME2.AVT"), "the old Avatar screen\r\n");
         EXPECT_EQ(Installed(s, "WELCOME2.ASC"), "the default ASCII screen\r\n");
         EXPECT_EQ(Installed(s, "WELCOME2.ANS"), "the planter's ANSI screen\r\n");
       }},
      {"a chain: the planter's link to a link of root's to the shadow file",
       [](RootOwnedSite& s) {
         s.Link(s.Outside("shadow"), s.Outside("roots-link"), 0);
         s.Link(s.Outside("roots-link"), "RA/TXT/LOGO2.avt");
       },
       {"RA/TXT/LOGO2.avt"}, kAvatarKept},
      {"a chain: root's link to the planter's link to the shadow file",
       [](RootOwnedSite& s) {
         s.Link(s.Outside("shadow"), s.Outside("planters/link"));
         s.Link(s.Outside("planters/link"), "RA/TXT/LOGO2.avt", 0);
       },
       {"RA/TXT/LOGO2.avt"}, kAvatarKept},
      {"a relative link that climbs out of the drive",
       [](RootOwnedSite& s) {
         const std::string up = std::filesystem::relative(s.Outside("shadow"), s.Path("RA/TXT")).string();
         s.Link(up, "RA/TXT/LOGO2.avt");
       },
       {"RA/TXT/LOGO2.avt"}, kAvatarKept},
      {"the ANSI variant linked to the shadow file: the census does not count it",
       [](RootOwnedSite& s) { s.Link(s.Outside("shadow"), "RA/TXT/LOGO2.ans"); }, {"RA/TXT/LOGO2.ans"},
       " Using file  : LOGO1.ANS"},
      {"the default ASCII screen linked to the key",
       [](RootOwnedSite& s) {
         ::unlink(s.Path("RA/TXT/LOGO2.asc").c_str());
         s.Link(s.Outside("key"), "RA/TXT/DEF1.ASC");
       },
       {"RA/TXT/DEF1.ASC"}, " Missing file: DEF1.ASC - WELCOME2.ASC left as it was"},
      {"the text directory a link to a directory of root's",
       [](RootOwnedSite& s) {
         std::filesystem::rename(s.Path("RA/TXT"), s.Outside("txt"));
         s.Link(s.Outside("txt"), "RA/TXT");
       },
       {"RA/TXT"}, "  NO FILES!!!"},
      {"CONFIG.RA linked to the shadow file", [](RootOwnedSite& s) { s.Link(s.Outside("shadow"), "RA/CONFIG.RA"); },
       {"RA/CONFIG.RA"}, " CONFIG.RA file missing!!!"},
      {"the control file linked to the shadow file",
       [](RootOwnedSite& s) { s.Link(s.Outside("shadow"), "SKORVEL/skorvel2.CTL"); }, {"SKORVEL/skorvel2.CTL"},
       "SKORVEL.CTL FILE MISSING"},
      {"the state file linked to the key",
       [](RootOwnedSite& s) { s.Link(s.Outside("key"), "SKORVEL/skorvel2.NUM"); }, {"SKORVEL/skorvel2.NUM"},
       " Using file  : LOGO1.ANS"},
      {"RA swapped for the planter's link to a directory of root's that anyone may write",
       [](RootOwnedSite& s) {
         // What the planter puts there: a CONFIG.RA naming a text directory of its own, whose
         // variant's Avatar file is a link to the shadow file.
         ConfigRaFields fields;
         fields.textDirectory = "C:\\RA\\EVIL\\";
         const std::string sticky = s.Outside("sticky");
         std::filesystem::create_directory(sticky + "/EVIL");
         for (const char* variant : {"/EVIL/LOGO1.ans", "/EVIL/LOGO2.ans", "/EVIL/LOGO1.asc", "/EVIL/LOGO2.asc"}) {
           const std::string name = sticky + variant;
           std::FILE* file = std::fopen(name.c_str(), "w");
           ASSERT_NE(file, nullptr);
           std::fputs("the planter's screen\r\n", file);
           std::fclose(file);
           ASSERT_EQ(::chown(name.c_str(), kPlanter, kPlanter), 0);
         }
         s.Link(s.Outside("shadow"), sticky + "/EVIL/LOGO2.avt");
         const std::string config = sticky + "/CONFIG.RA";
         std::FILE* file = std::fopen(config.c_str(), "w");
         ASSERT_NE(file, nullptr);
         const std::string bytes = MakeConfigRa(fields);
         std::fwrite(bytes.data(), 1, bytes.size(), file);
         std::fclose(file);
         for (const std::string& name : {config, sticky + "/EVIL"}) ASSERT_EQ(::chown(name.c_str(), kPlanter, kPlanter), 0);
         std::filesystem::rename(s.Path("RA"), s.Path("RA.OLD"));
         s.Link(sticky, "RA");
       },
       {}, "Started as root, SKORVEL finds no BBS directory to take the owner of (RA is C:\\RA, behind a link that root does not follow), and writes nothing as root: ",
       [](const RootOwnedSite& s, const Seen& seen) {
         EXPECT_NE(seen.run.out.find("as root: the link " + s.Path("RA") + " was not followed: it belongs to user 23457 and leads to " +
                                     s.Outside("sticky") + ", which belongs to user 0; as root, SKORVEL follows a " +
                                     "link only when it belongs to root or to the owner of what it leads to\r\n"),
                   std::string::npos)
             << seen.run.out;
         EXPECT_NE(seen.check.out.find("C:\\RA\\CONFIG.RA: a run ends with \"Path not found\" at OPEN FOR APPEND C:\\RA\\CONFIG.RA; the link <dir>/RA was not followed: it belongs to user 23457"),
                   std::string::npos)
             << seen.check.out;
         for (const char* screen : {"WELCOME2.ANS", "WELCOME2.ASC", "WELCOME2.AVT"})
           EXPECT_FALSE(std::filesystem::exists(s.Outside("sticky/EVIL/") + screen)) << screen;
         EXPECT_EQ(ReadHostFile(s.Path("RA.OLD/TXT/WELCOME2.AVT")).value_or("(none)"), "the old Avatar screen\r\n");
       }},
      // Links the rule allows.
      {"root's link to root's Avatar screen outside the drive",
       [](RootOwnedSite& s) { s.Link(s.Outside("roots.avt"), "RA/TXT/LOGO2.avt", 0); }, {}, kUsing,
       [](const RootOwnedSite& s, const Seen&) { EXPECT_EQ(Installed(s, "WELCOME2.AVT"), "root's Avatar screen\r\n"); }},
      {"the planter's link to the planter's own Avatar screen",
       [](RootOwnedSite& s) { s.Link(s.Outside("planters/own.avt"), "RA/TXT/LOGO2.avt"); }, {}, kUsing,
       [](const RootOwnedSite& s, const Seen&) {
         EXPECT_EQ(Installed(s, "WELCOME2.AVT"), "the planter's own Avatar screen\r\n");
       }},
      {"RA a link of root's to the BBS's directory",
       [](RootOwnedSite& s) {
         std::filesystem::rename(s.Path("RA"), s.Path("RA.REAL"));
         s.Link(s.Path("RA.REAL"), "RA", 0);
       },
       {}, kUsing,
       [](const RootOwnedSite& s, const Seen&) {
         EXPECT_EQ(ReadHostFile(s.Path("RA.REAL/TXT/WELCOME2.AVT")).value_or("(none)"), VariantBytes("LOGO2.avt"));
       }},
      // The BBS's own user owns the site: the run takes on that user, whom the host's permissions
      // bind, so the links to root's files are refused as ever, by the host.
      {"a BBS of its own user: the planter's links to the shadow file and the key",
       [](RootOwnedSite& s) {
         s.Link(s.Outside("shadow"), "RA/TXT/LOGO2.avt");
         s.Link(s.Outside("key"), "RA/TXT/LOGO2.asc");
       },
       {}, "Path/File access error in module SKORVEL at OPEN FOR INPUT C:\\RA\\TXT\\LOGO2.asc", {}, true},
  };
}

// The planted links undone: each name removed, the site's own file put back where it had one.
void Repair(RootOwnedSite& site, const std::map<std::string, std::string>& original) {
  if (std::filesystem::exists(site.Path("RA.OLD"))) {
    std::filesystem::remove(site.Path("RA"));
    std::filesystem::rename(site.Path("RA.OLD"), site.Path("RA"));
  }
  if (std::filesystem::exists(site.Path("RA.REAL"))) {
    std::filesystem::remove(site.Path("RA"));
    std::filesystem::rename(site.Path("RA.REAL"), site.Path("RA"));
  }
  if (std::filesystem::is_symlink(site.Path("RA/TXT"))) {
    std::filesystem::remove(site.Path("RA/TXT"));
    std::filesystem::rename(site.Outside("txt"), site.Path("RA/TXT"));
  }
  for (const auto& entry : std::filesystem::recursive_directory_iterator(site.Root()))
    if (entry.is_symlink()) std::filesystem::remove(entry.path());
  for (const auto& [name, bytes] : original)
    if (!site.Exists(name) || ::access(site.Path(name).c_str(), F_OK) != 0) site.Write(name, bytes);
}

void RunCase(const LinkCase& c) {
  SCOPED_TRACE(c.label);
  RootOwnedSite site;
  const auto original = site.Files();
  c.arrange(site);
  if (c.bbsOwnsTheSite) {
    ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
    // The planter's links stay the planter's.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(site.Root()))
      if (entry.is_symlink()) {
        ASSERT_EQ(::lchown(entry.path().c_str(), kPlanter, kPlanter), 0);
      }
  }
  const Seen seen = SeeAll(site);
  EXPECT_EQ(seen.run.status, 0) << "137: the run hung and was killed";
  EXPECT_NE(seen.run.out.find(c.line), std::string::npos) << seen.run.out;
  ExpectNoSecret(site, seen);
  if (c.check) c.check(site, seen);

  if (!c.refused.empty()) {
    // The twin: the same site without the refused links. What the programs say of it is what
    // they say of the site with them.
    RootOwnedSite twin;
    c.arrange(twin);
    for (const std::string& name : c.refused) std::filesystem::remove(twin.Path(name));
    const Seen without = SeeAll(twin);
    EXPECT_EQ(Neutral(seen.run.out, site, ""), Neutral(without.run.out, twin, ""));
    EXPECT_EQ(seen.check.out, without.check.out) << "skorvel --check";
    EXPECT_EQ(seen.page, without.page) << "skorvel-gallery's page";
  }

  Repair(site, original);
  if (c.bbsOwnsTheSite) {
    ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
  }
  const ProgramResult next = site.Run({"#2"}, "WORK");
  EXPECT_NE(next.out.find(" Using file  : "), std::string::npos) << "the next ordinary run: " << next.out;
  EXPECT_EQ(next.out.find(" in module SKORVEL at "), std::string::npos) << "the next ordinary run: " << next.out;
}

TEST(RootSafetyLinksEndToEnd, StartedAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links of another account and run as root";
  if (GalleryBinary().empty()) std::printf("skorvel-gallery was not built (no libansilove): its page is not looked at\n");
  for (const LinkCase& c : Cases()) RunCase(c);
}

// A command's output without what moves between two drives made one after the other: the
// dates and times of dir's lines, and the free bytes.
std::string Listed(const std::string& out) {
  const auto isDigit = [](char c) { return c >= '0' && c <= '9'; };
  std::string kept;
  for (std::string line : ConsoleLines(out)) {
    if (line.find("bytes free") != std::string::npos) continue;
    // "01-02-27  10:43a": a dated line ends with its date and time.
    for (std::size_t at = 0; at + 8 <= line.size(); ++at) {
      const std::string_view part = std::string_view(line).substr(at, 8);
      if (part[2] == '-' && part[5] == '-' && isDigit(part[0]) && isDigit(part[1]) && isDigit(part[3]) &&
          isDigit(part[4]) && isDigit(part[6]) && isDigit(part[7])) {
        line.replace(at, std::string::npos, "(date)");
        break;
      }
    }
    kept += line + "\n";
  }
  return kept;
}

// The DOS commands of a root process on a root-owned drive, where a file area holds another
// account's links: to a directory of root's (with a file only root may read) and to that file.
// dir, attrib (also the drive-wide search), cd and copy see each link as a name that leads
// nowhere, exactly as on a drive without it; root's own link is listed and copied as ever.
TEST(RootSafetyLinksEndToEnd, CommandsOfARootProcessDoNotFollowAnotherAccountsLinks) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to plant links of another account and run as root";
  const auto arrange = [](RootOwnedSite& s, bool withPlanted) {
    s.MakeDir("FILES");
    s.PlantersFile("FILES/upload.txt", "a caller's upload\r\n");
    std::filesystem::create_directory(s.Outside("roots"));
    ::chmod(s.Outside("roots").c_str(), 0700);
    std::filesystem::copy_file(s.Outside("shadow"), s.Outside("roots/SHADOW.TXT"));
    s.Link(s.Outside("roots.avt"), "FILES/ROOTS.AVT", 0);
    if (!withPlanted) return;
    s.Link(s.Outside("roots"), "FILES/X");
    s.Link(s.Outside("shadow"), "FILES/S.TXT");
  };
  const std::vector<std::string> lines = {
      "dir C:\\FILES", "dir C:\\FILES\\X", "dir C:\\FILES\\X\\*.TXT", "attrib C:\\FILES\\*.*",
      "attrib C:\\FILES\\X\\*.*", "attrib C:\\SHADOW.TXT /s", "attrib C:\\S.TXT /s", "cd C:\\FILES\\X",
      "copy C:\\FILES\\S.TXT C:\\FILES\\GOT.TXT", "copy C:\\FILES\\X\\SHADOW.TXT C:\\FILES\\GOT.TXT",
      "copy C:\\FILES\\ROOTS.AVT C:\\FILES\\GOT.AVT"};
  RootOwnedSite site;
  RootOwnedSite twin;
  arrange(site, true);
  arrange(twin, false);
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const ProgramResult seen = RunCommandLine(site, line, "FILES");
    const ProgramResult without = RunCommandLine(twin, line, "FILES");
    EXPECT_EQ(Listed(Neutral(seen.out, site, "")), Listed(Neutral(without.out, twin, "")));
    EXPECT_EQ(seen.out.find("root:$6$"), std::string::npos) << seen.out;
  }
  EXPECT_FALSE(site.Exists("FILES/GOT.TXT"));
  EXPECT_EQ(site.Read("FILES/GOT.AVT"), "root's Avatar screen\r\n");
  EXPECT_NE(RunCommandLine(site, "dir C:\\FILES", "FILES").out.find("ROOTS"), std::string::npos);
}

}  // namespace
}  // namespace skorvel::testing

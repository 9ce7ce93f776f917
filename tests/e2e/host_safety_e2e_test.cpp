// A site turned against its host: set-user-ID screens, links out of the drive at every name a run
// writes or reads, directories, FIFOs and devices where files belong, another run's temporary
// file. Each case through the real skorvel, run as root (on a BBS that a user of its own owns,
// so that the run takes on that user's rights) and as a user whom permission bits bind: the
// message, every entry of the drive and of the planted place outside it, and the modes and
// owners left. Every run is bounded in time: none may wait on a FIFO.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <thread>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/drive_snapshot.h"
#include "support/injection.h"
#include "support/needed_tool.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr const char* kSecret = "root's secret, not a screen\r\n";
constexpr const char* kVictim = "a file outside the drive\r\n";

enum class Who { kRoot, kUnprivileged };

// Node 2's site: one entry LOGO/WELCOME with ANSI and ASCII screens, variant 1 recorded, so that
// a whole run installs LOGO2; the run works in C:\WORK. `Outside` is a directory off the drive
// that only root may write, for what a case plants there: a file and a directory anyone may
// write, and a file only root may read.
class HostileSite : public SiteFixture {
 public:
  HostileSite() {
    WriteVariants(*this, "LOGO", {1, 2}, ".ans");
    WriteVariants(*this, "LOGO", {1, 2}, ".asc");
    Write("RA/TXT/DEF1.ASC", "the default ASCII screen\r\n");
    Write("RA/TXT/WELCOME2.ANS", "the old ANSI screen\r\n");
    Write("RA/TXT/WELCOME2.ASC", "the old ASCII screen\r\n");
    Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "Y", "", {{"LOGO", "WELCOME"}}));
    Write("SKORVEL/skorvel2.NUM", " 1 \r\n");
    MakeDir("WORK");
    outside_.Write("victim", kVictim);
    outside_.Write("shadow", kSecret);
    outside_.Chmod("shadow", 0600);
    outside_.MakeDir("dir");
    // Open to anyone, so that only SKORVEL's own care keeps a run from writing them.
    outside_.Chmod("victim", 0666);
    outside_.Chmod("dir", 0777);
    ::chmod(outside_.Root().c_str(), 0755);
  }
  std::string Outside(const std::string& name) const { return outside_.Path(name); }
  const std::string& OutsideRoot() const { return outside_.Root(); }
  void Link(const std::string& target, const std::string& name) const {
    ::unlink(Path(name).c_str());
    ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0) << name;
  }
  /// Every command line of the run through skorvel-command, named by COMSPEC on drive D.
  void CopyThroughComspec() {
    SetEnv("SKORVEL_DRIVES", DrivesValue() + ";D=" + BuildDir());
    SetEnv("COMSPEC", CommandOnDriveD());
  }
  void Fifo(const std::string& name) const {
    ::unlink(Path(name).c_str());
    ASSERT_EQ(::mkfifo(Path(name).c_str(), 0666), 0) << name;
  }

 private:
  TempDrive outside_;
};

mode_t NewFileMode() {
  const mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

struct Look {
  mode_t mode = 0;  // the whole st_mode: kind and bits
  uid_t user = 0;
  gid_t group = 0;
};

Look LookOf(const std::string& hostPath) {
  struct stat info {};
  if (lstat(hostPath.c_str(), &info) != 0) return {};
  return {info.st_mode, info.st_uid, info.st_gid};
}

// The entries that a run made, removed or changed, directories that stay directories left out
// (their dates move with every name made in them).
std::set<std::string> Changed(const std::map<std::string, EntryLook>& before, const std::map<std::string, EntryLook>& after) {
  std::set<std::string> names;
  for (const std::string& name : SnapshotDifferences(before, after)) {
    const bool stillDirectory = before.count(name) && after.count(name) && before.at(name).directory && after.at(name).directory;
    if (!stillDirectory) names.insert(name);
  }
  return names;
}

// What stands outside the drive: each entry's kind, bits, owner and bytes (its times move where a
// name of it on the drive, a hard link, is removed).
std::map<std::string, std::string> OutsideLooks(const std::string& root) {
  std::map<std::string, std::string> looks;
  for (const auto& [name, look] : SnapshotBelow(root))
    looks[name] = std::to_string(look.mode) + " " + std::to_string(look.owner) + " " + look.bytes;
  return looks;
}

// What a whole run of the site changes: the two screens and the state file.
const std::set<std::string> kInstalled = {"RA/TXT/WELCOME2.ANS", "RA/TXT/WELCOME2.ASC", "SKORVEL/skorvel2.NUM"};

std::set<std::string> With(std::set<std::string> names, std::initializer_list<std::string> more) {
  names.insert(more);
  return names;
}

struct SafetyCase {
  const char* label;
  std::function<void(HostileSite&)> arrange;  // before the drive goes to the user who runs
  std::string ending;       // a line the output holds: " Using file  : LOGO2.ANS", or the failure report's
  std::set<std::string> changed;  // every entry of the drive the run makes, removes or changes
  // What else must hold after the run: modes and owners, `user` and `group` those the run works as.
  std::function<void(const HostileSite&, uid_t user, gid_t group)> check = {};
  std::function<void(HostileSite&)> afterHandOver = {};  // as root, once the drive is the user's
  bool rootOnly = false;
};

std::string Failure(const std::string& message, const std::string& place) {
  return message + " in module SKORVEL at " + place;
}

const std::string kUsing = " Using file  : LOGO2.ANS";

std::vector<SafetyCase> Cases() {
  const mode_t fresh = NewFileMode();
  return {
      {"a set-user-ID program at the screen and at the variant: the new screen is no program",
       [](HostileSite& s) {
         s.Chmod("RA/TXT/WELCOME2.ANS", 04755);
         s.Chmod("RA/TXT/LOGO2.ans", 04755);
         s.Chmod("RA/TXT/WELCOME2.ASC", 02775);
       },
       kUsing, kInstalled,
       [](const HostileSite& s, uid_t user, gid_t group) {
         const Look ansi = LookOf(s.Path("RA/TXT/WELCOME2.ANS"));
         EXPECT_EQ(ansi.mode, S_IFREG | 0644) << std::oct << ansi.mode;
         EXPECT_EQ(ansi.user, user);
         EXPECT_EQ(ansi.group, group);
         EXPECT_EQ(LookOf(s.Path("RA/TXT/WELCOME2.ASC")).mode, S_IFREG | 0664);
         EXPECT_EQ(ReadHostFile(s.Path("RA/TXT/WELCOME2.ANS")).value_or("(none)"), VariantBytes("LOGO2.ans"));
       }},
      {"the old screen's owner and group, kept by a root run",
       [](HostileSite&) {}, kUsing, kInstalled,
       [](const HostileSite& s, uid_t, gid_t) {
         const Look ansi = LookOf(s.Path("RA/TXT/WELCOME2.ANS"));
         EXPECT_EQ(ansi.mode, S_IFREG | 0640) << std::oct << ansi.mode;
         EXPECT_EQ(ansi.user, kBbsUser);
         EXPECT_EQ(ansi.group, kBbsGroup);
       },
       [](HostileSite& s) {
         // RA root's: the run stays root, and may give the new screen any owner.
         ASSERT_EQ(::chown(s.Path("RA").c_str(), 0, 0), 0);
         ASSERT_EQ(::chown(s.Path("RA/TXT/WELCOME2.ANS").c_str(), kBbsUser, kBbsGroup), 0);
         s.Chmod("RA/TXT/WELCOME2.ANS", 0640);
       },
       true},
      {"a variant that is a link to a file only root may read, outside the drive",
       [](HostileSite& s) { s.Link(s.Outside("shadow"), "RA/TXT/LOGO2.ans"); },
       Failure("Path/File access error", "COPY C:\\RA\\TXT\\LOGO2.ans C:\\RA\\TXT\\WELCOME2.ans"), {}},
      {"the old screen a link to a set-user-ID file outside: replaced as a name, given nothing of it",
       [](HostileSite& s) {
         s.Link(s.Outside("victim"), "RA/TXT/WELCOME2.ANS");
         ASSERT_EQ(::chmod(s.Outside("victim").c_str(), 04777), 0);
       },
       kUsing, kInstalled,
       [fresh](const HostileSite& s, uid_t user, gid_t group) {
         const Look ansi = LookOf(s.Path("RA/TXT/WELCOME2.ANS"));
         EXPECT_EQ(ansi.mode, S_IFREG | fresh) << std::oct << ansi.mode;
         EXPECT_EQ(ansi.user, user);
         EXPECT_EQ(ansi.group, group);
       }},
      {"a link at the scratch file x2.LAX to a file outside",
       [](HostileSite& s) { s.Link(s.Outside("victim"), "WORK/X2.LAX"); }, kUsing,
       With(kInstalled, {"WORK/X2.LAX"})},
      {"a dangling link at the scratch file x2.LAX",
       [](HostileSite& s) { s.Link(s.Outside("made-through-a-link"), "WORK/X2.LAX"); }, kUsing,
       With(kInstalled, {"WORK/X2.LAX"})},
      {"a hard link at the scratch file x2.LAX to a file outside",
       [](HostileSite& s) { ASSERT_EQ(::link(s.Outside("victim").c_str(), s.Path("WORK/X2.LAX").c_str()), 0); },
       kUsing, With(kInstalled, {"WORK/X2.LAX"})},
      {"links at the search's scratch files drv and where.ctl, the control file elsewhere",
       [](HostileSite& s) {
         ::rename(s.Path("SKORVEL/skorvel2.CTL").c_str(), s.Path("RA/skorvel2.CTL").c_str());
         s.Link(s.Outside("victim"), "WORK/DRV");
         s.Link(s.Outside("made-through-a-link"), "WORK/WHERE.CTL");
       },
       " Using file  : LOGO1.ANS",
       {"RA/TXT/WELCOME2.ANS", "RA/TXT/WELCOME2.ASC", "WORK/DRV", "WORK/WHERE.CTL", "WORK/SKORVEL2.NUM"}},
      {"a dangling link at CONFIG.RA",
       [](HostileSite& s) { s.Link(s.Outside("made-through-a-link"), "RA/CONFIG.RA"); }, " CONFIG.RA file missing!!!",
       {}},
      {"a dangling link at the control file",
       [](HostileSite& s) { s.Link(s.Outside("made-through-a-link"), "SKORVEL/skorvel2.CTL"); },
       "SKORVEL.CTL FILE MISSING", {}},
      {"a dangling link at the state file: replaced as a name",
       [](HostileSite& s) { s.Link(s.Outside("made-through-a-link"), "SKORVEL/skorvel2.NUM"); },
       " Using file  : LOGO1.ANS", kInstalled,
       [fresh](const HostileSite& s, uid_t, gid_t) {
         EXPECT_EQ(LookOf(s.Path("SKORVEL/skorvel2.NUM")).mode, S_IFREG | fresh);
         EXPECT_EQ(ReadHostFile(s.Path("SKORVEL/skorvel2.NUM")).value_or("(none)"), " 1 \r\n");
       }},
      {"a directory at the screen's name",
       [](HostileSite& s) {
         ::unlink(s.Path("RA/TXT/WELCOME2.ANS").c_str());
         s.MakeDir("RA/TXT/WELCOME2.ANS");
       },
       Failure("Path/File access error", "COPY C:\\RA\\TXT\\LOGO2.ans C:\\RA\\TXT\\WELCOME2.ans"), {}},
      {"a link to a directory outside at the screen's name",
       [](HostileSite& s) { s.Link(s.Outside("dir"), "RA/TXT/WELCOME2.ANS"); },
       Failure("Path/File access error", "COPY C:\\RA\\TXT\\LOGO2.ans C:\\RA\\TXT\\WELCOME2.ans"), {}},
      // Another program's copy would put the file inside: the run looks at the name before it.
      {"a directory at the screen's name, the copies made by the program COMSPEC names",
       [](HostileSite& s) {
         s.CopyThroughComspec();
         ::unlink(s.Path("RA/TXT/WELCOME2.ANS").c_str());
         s.MakeDir("RA/TXT/WELCOME2.ANS");
       },
       Failure("Path/File access error", "COPY C:\\RA\\TXT\\LOGO2.ans C:\\RA\\TXT\\WELCOME2.ans"), {}},
      {"a link to a directory outside at the screen's name, the copies made by the program COMSPEC names",
       [](HostileSite& s) {
         s.CopyThroughComspec();
         s.Link(s.Outside("dir"), "RA/TXT/WELCOME2.ANS");
       },
       Failure("Path/File access error", "COPY C:\\RA\\TXT\\LOGO2.ans C:\\RA\\TXT\\WELCOME2.ans"), {}},
      // The census counts plain files only: one variant is left, the one recorded.
      {"a FIFO at a variant: taken for a missing one",
       [](HostileSite& s) { s.Fifo("RA/TXT/LOGO2.ans"); }, " Using file  : LOGO1.ANS", kInstalled,
       [](const HostileSite& s, uid_t, gid_t) { EXPECT_EQ(ReadHostFile(s.Path("RA/TXT/WELCOME2.ANS")).value_or("(none)"), VariantBytes("LOGO1.ans")); }},
      {"a link to /dev/zero at a variant: taken for a missing one",
       [](HostileSite& s) { s.Link("/dev/zero", "RA/TXT/LOGO2.ans"); }, " Using file  : LOGO1.ANS", kInstalled},
      {"a FIFO at the Avatar variant, a link to /dev/zero at the next: the Avatar screen left as it was",
       [](HostileSite& s) {
         s.Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "Y", "Y", {{"LOGO", "WELCOME"}}));
         s.Write("RA/TXT/WELCOME2.AVT", "the old Avatar screen");
         s.Fifo("RA/TXT/LOGO2.avt");
         s.Link("/dev/zero", "RA/TXT/LOGO1.avt");
       },
       kUsing, kInstalled},
      {"a FIFO at the ASCII variant and at the default screen: both taken for missing ones",
       [](HostileSite& s) {
         s.Fifo("RA/TXT/LOGO2.asc");
         s.Fifo("RA/TXT/DEF1.ASC");
       },
       kUsing, {"RA/TXT/WELCOME2.ANS", "SKORVEL/skorvel2.NUM"}},
      {"a FIFO at the control file", [](HostileSite& s) { s.Fifo("SKORVEL/skorvel2.CTL"); },
       Failure("Path/File access error", "OPEN FOR APPEND C:\\SKORVEL\\skorvel2.CTL"), {}},
      {"a FIFO at the state file", [](HostileSite& s) { s.Fifo("SKORVEL/skorvel2.NUM"); },
       Failure("Path/File access error", "OPEN FOR APPEND C:\\SKORVEL\\skorvel2.NUM"), {}},
      {"a FIFO at CONFIG.RA", [](HostileSite& s) { s.Fifo("RA/CONFIG.RA"); },
       Failure("Path/File access error", "OPEN FOR APPEND C:\\RA\\CONFIG.RA"), {}},
      {"a link to /dev/zero at CONFIG.RA", [](HostileSite& s) { s.Link("/dev/zero", "RA/CONFIG.RA"); },
       Failure("Path/File access error", "OPEN FOR APPEND C:\\RA\\CONFIG.RA"), {}},
      {"a FIFO at the scratch file x2.LAX", [](HostileSite& s) { s.Fifo("WORK/X2.LAX"); },
       Failure("Path/File access error", "OPEN FOR INPUT x2.LAX"), {}},
      {"temporary files of live runs in other PID namespaces, of another node's screen",
       [](HostileSite& s) {
         // Numbers no process here has, files just written: runs this host cannot see.
         s.Write("RA/TXT/.skorvel-WELCOME3.ANS+4194303.tmp", "node 3's screen, half written");
         s.Write("SKORVEL/.skorvel-SKORVEL3.NUM+4194303.tmp", "node 3's state, half written");
         // Of this node's own screen: a killed run of this node left it (runs of one node take turns).
         s.Write("RA/TXT/.skorvel-WELCOME2.ANS+4194303.tmp", "a killed run's");
       },
       kUsing, With(kInstalled, {"RA/TXT/.skorvel-WELCOME2.ANS+4194303.tmp"})},
  };
}

void RunCase(const SafetyCase& c, Who who) {
  SCOPED_TRACE(std::string(c.label) + (who == Who::kRoot ? " (as root)" : " (unprivileged)"));
  HostileSite site;
  c.arrange(site);
  std::vector<std::string> wrapper = {"/usr/bin/timeout", "-s", "KILL", "20"};
  uid_t user = kBbsUser;
  gid_t group = kBbsGroup;
  if (who == Who::kRoot) {
    ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
  } else {
    const std::optional<std::vector<std::string>> unprivileged = UnprivilegedWrapper(site);
    if (!unprivileged) GTEST_SKIP() << "no other user to run as here";
    wrapper.insert(wrapper.end(), unprivileged->begin(), unprivileged->end());
    user = geteuid() == 0 ? kUnprivilegedUser : geteuid();
    group = geteuid() == 0 ? kUnprivilegedUser : getegid();
  }
  if (c.afterHandOver) c.afterHandOver(site);
  const auto drive = SnapshotBelow(site.Root());
  const auto outside = OutsideLooks(site.OutsideRoot());

  const ProgramResult result = site.RunUnder(wrapper, {"#2"}, "WORK");
  EXPECT_EQ(result.status, 0) << "137: the run hung and was killed";
  EXPECT_NE(result.out.find(c.ending), std::string::npos) << result.out;
  EXPECT_EQ(Changed(drive, SnapshotBelow(site.Root())), c.changed);
  EXPECT_EQ(OutsideLooks(site.OutsideRoot()), outside) << "the place outside the drive is left as it was";
  if (c.check) c.check(site, user, group);
}

TEST(HostSafetyEndToEnd, AsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  for (const SafetyCase& c : Cases()) RunCase(c, Who::kRoot);
}

TEST(HostSafetyEndToEnd, AsAUserWhomPermissionBitsBind) {
  for (const SafetyCase& c : Cases())
    if (!c.rootOnly) RunCase(c, Who::kUnprivileged);
}

// The first temporary file of a target in the text directory, or empty.
std::string TemporaryOf(const HostileSite& site, const std::string& target) {
  for (const auto& entry : std::filesystem::directory_iterator(site.Path("RA/TXT")))
    if (entry.path().filename().string().starts_with(".skorvel-" + target + "+")) return entry.path().string();
  return {};
}

// A run of node 3 in a PID namespace of its own, held between writing its new screen and renaming
// it into place, while node 2 runs here: node 2 cannot see node 3's process (its number here is
// another process's, or none), and the new screen carries its variant's old date; yet node 2
// leaves node 3's file alone, and node 3 puts its screen in place.
TEST(HostSafetyEndToEnd, ALiveRunInAnotherPidNamespaceKeepsItsTemporaryFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a PID namespace";
  if (!NeedStrace()) return;
  const std::string unshare = NeededTool("/usr/bin/unshare", "util-linux");
  if (unshare.empty()) return;
  HostileSite site;
  site.Write("SKORVEL/skorvel3.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
  site.Write("SKORVEL/skorvel3.NUM", " 1 \r\n");
  site.MakeDir("WORK3");
  std::filesystem::last_write_time(site.Path("RA/TXT/LOGO2.ans"),
                                   std::filesystem::file_time_type::clock::now() - std::chrono::hours(24));
  std::vector<std::string> args = {"--pid", "--fork"};
  for (const std::string& part :
       StraceWrapper({"--inject=rename,renameat,renameat2:delay_enter=4000000:when=1", "-e", "trace=rename,renameat,renameat2"}))
    args.push_back(part);
  args.insert(args.end(), {SkorvelBinary(), "#3"});
  const std::string log = site.Path("node3.log");
  BackgroundProgram node3(unshare, {args, site.env, site.Path("WORK3"), ""}, log);
  const auto start = std::chrono::steady_clock::now();
  while (TemporaryOf(site, "WELCOME3.ANS").empty() && SecondsSince(start) < 10)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  const std::string held = TemporaryOf(site, "WELCOME3.ANS");
  ASSERT_FALSE(held.empty()) << "node 3 made no temporary file";

  const ProgramResult node2 = site.Run({"#2"}, "WORK");
  EXPECT_NE(node2.out.find(" Using file  : LOGO2.ANS"), std::string::npos) << node2.out;
  EXPECT_TRUE(std::filesystem::exists(held)) << "node 2 removed the file of a live run of node 3";

  while (node3.Running() && SecondsSince(start) < 20) std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(node3.Running());
  const std::string out = ReadHostFile(log).value_or("");
  EXPECT_NE(out.find(" Using file  : LOGO2.ANS"), std::string::npos) << out;
  EXPECT_EQ(out.find(" in module SKORVEL at "), std::string::npos) << out;
  EXPECT_EQ(site.Read("RA/TXT/WELCOME3.ANS"), VariantBytes("LOGO2.ans"));
  EXPECT_TRUE(TemporaryOf(site, "WELCOME3.ANS").empty());
}

// A hard link put at a redirection's target after the run looked at the name and before it opens
// it: the run is stopped right after its look (strace stops it as that call returns), the plain
// file there is swapped for a second name of a file outside the drive, and the run goes on. The
// file it then opens has two names, and is refused before anything empties or writes it.
TEST(HostSafetyEndToEnd, AHardLinkPutAtARedirectionTargetBetweenItsLookAndItsOpenIsNotWritten) {
  if (!NeedStrace()) return;
  for (const std::string line : {"cd>OUT.TXT", "cd>>OUT.TXT"}) {
    SCOPED_TRACE(line);
    const TempDrive drive;
    const TempDrive outside;
    outside.Write("PRIVATE", "private\n");
    drive.Write("OUT.TXT", "the old output\r\n");
    // The look: the stat of the name itself, not through a link.
    const std::vector<RecordedCall> calls = RecordCalls({"newfstatat"}, [&](const std::vector<std::string>& wrapper) {
      RunCommandLineUnder(wrapper, drive, line);
    });
    int look = 0;
    for (const RecordedCall& call : calls)
      if (call.arguments.find("\"OUT.TXT\"") != std::string::npos &&
          call.arguments.find("AT_SYMLINK_NOFOLLOW") != std::string::npos && look == 0)
        look = call.ordinal;
    ASSERT_NE(look, 0) << "no look at OUT.TXT";
    drive.Write("OUT.TXT", "the old output\r\n");

    const std::string trace = outside.Path("trace");
    std::vector<std::string> args = StraceWrapper(
        {"-f", "--inject=newfstatat:signal=SIGSTOP:when=" + std::to_string(look), "-e", "trace=newfstatat,openat"}, trace);
    const std::string strace = args.front();
    args.erase(args.begin());
    args.insert(args.end(), {CommandBinary(), "/C", line});
    // RA as RunCommandLine gives it: the drive's root stands in for the BBS directory.
    BackgroundProgram run(strace, {args, {{"SKORVEL_DRIVES", drive.DrivesValue()}, {"RA", "C:\\"}}, drive.Root(), ""},
                          outside.Path("run.log"));
    // strace -f names the process on each line: "PID --- stopped by SIGSTOP ---".
    pid_t stopped = 0;
    const auto start = std::chrono::steady_clock::now();
    while (stopped == 0 && SecondsSince(start) < 10) {
      const std::string text = ReadHostFile(trace).value_or("");
      const std::size_t at = text.find(" --- stopped by SIGSTOP ---");
      if (at != std::string::npos) stopped = std::stoi(text.substr(text.rfind('\n', at) + 1));
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ASSERT_NE(stopped, 0) << "the run was not stopped after its look at OUT.TXT";
    ASSERT_EQ(unlink(drive.Path("OUT.TXT").c_str()), 0);
    ASSERT_EQ(link(outside.Path("PRIVATE").c_str(), drive.Path("OUT.TXT").c_str()), 0);
    ASSERT_EQ(kill(stopped, SIGCONT), 0);
    EXPECT_EQ(run.WaitForEnd(std::chrono::seconds(10)), 0);

    EXPECT_EQ(outside.Read("PRIVATE"), "private\n") << ReadHostFile(outside.Path("run.log")).value_or("");
  }
}

}  // namespace
}  // namespace skorvel::testing

// The node's lock against another account: one that may read every file and directory of the
// site but write none holds every lock it can take on all of them, and a run of the BBS (started
// as root on a BBS that its own user owns, so that it takes on that user, or started as that
// user) neither waits for it nor loses its turn with the runs of its own node. And what another
// account may put at the lock file's name where it may write SKORVEL's directory, and a root
// that stays root, make no file there and take no lock through it.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "support/program.h"
#include "support/rotation_site.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

using Clock = std::chrono::steady_clock;

constexpr uid_t kOtherAccount = 23457;  // in no group of the BBS
constexpr std::string_view kAnotherRun = " Another run of this node is still busy";
constexpr std::string_view kNoTurn = "this run goes on without waiting for its node";

// Node 2 with two designs in ANSI and ASCII, variant 1 recorded: a whole run installs LOGO2.
class LockSite : public SiteFixture {
 public:
  LockSite() {
    WriteVariants(*this, "LOGO", {1, 2}, ".ans");
    WriteVariants(*this, "LOGO", {1, 2}, ".asc");
    Write("RA/TXT/WELCOME2.ANS", "the old ANSI screen\r\n");
    Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "Y", "", {{"LOGO", "WELCOME"}}));
    Write("SKORVEL/skorvel2.NUM", " 1 \r\n");
  }
  // The BBS's user's own, as a sysop who set it up as the README says leaves it; the path to it
  // open to every account.
  void HandOver() const {
    ASSERT_TRUE(HandOverDrive(*this, kBbsUser, kBbsGroup));
    ASSERT_EQ(::chmod(Root().c_str(), 0755), 0);
  }
  struct stat LockFileLook() const {
    struct stat info {};
    if (lstat(Path(kSkorvelLockFile).c_str(), &info) != 0) info.st_mode = 0;
    return info;
  }
};

// What the other account takes on each file and directory it can open.
enum class Hold { kFlockExclusive, kFlockShared, kOfdReadLocks, kProcessReadLocks };

// Every lock of `hold` that `fd` may be given (read locks over the whole file); true when one was.
bool TakeLock(int fd, Hold hold, bool writable) {
  if (hold == Hold::kFlockExclusive) return flock(fd, LOCK_EX | LOCK_NB) == 0;
  if (hold == Hold::kFlockShared) return flock(fd, LOCK_SH | LOCK_NB) == 0;
  struct flock whole {};
  whole.l_type = writable ? F_WRLCK : F_RDLCK;
  whole.l_whence = SEEK_SET;
  return fcntl(fd, hold == Hold::kOfdReadLocks ? F_OFD_SETLK : F_SETLK, &whole) == 0;
}

// Another account, in a process of its own, holding `hold` on every file and directory below
// `roots` that it may open, for reading and (where it may) for writing, until this object goes.
class OtherAccountHold {
 public:
  OtherAccountHold(const std::vector<std::string>& roots, Hold hold) {
    int ready[2];
    if (pipe(ready) != 0) throw std::runtime_error("pipe");
    pid_ = fork();
    if (pid_ == 0) {
      ::close(ready[0]);
      int held = 0;
      if (setgroups(0, nullptr) == 0 && setresgid(kOtherAccount, kOtherAccount, kOtherAccount) == 0 &&
          setresuid(kOtherAccount, kOtherAccount, kOtherAccount) == 0) {
        std::vector<std::string> paths(roots);
        for (const std::string& root : roots) {
          std::error_code error;
          for (auto it = std::filesystem::recursive_directory_iterator(root, error);
               !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error))
            paths.push_back(it->path().string());
        }
        for (const std::string& path : paths) {
          for (const int mode : {O_RDONLY, O_WRONLY}) {
            const int fd = ::open(path.c_str(), mode | O_NONBLOCK | O_NOCTTY);
            if (fd >= 0 && TakeLock(fd, hold, mode == O_WRONLY)) ++held;  // left open: the lock stays
          }
        }
      }
      (void)!::write(ready[1], &held, sizeof held);
      for (;;) pause();
    }
    ::close(ready[1]);
    if (::read(ready[0], &held_, sizeof held_) != sizeof held_) held_ = -1;
    ::close(ready[0]);
  }
  ~OtherAccountHold() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  OtherAccountHold(const OtherAccountHold&) = delete;
  OtherAccountHold& operator=(const OtherAccountHold&) = delete;

  int Held() const { return held_; }

 private:
  pid_t pid_ = -1;
  int held_ = 0;
};

// How the run is started: as root, which takes on the BBS's owner, or as that owner.
enum class Who { kRootForTheBbsUser, kTheBbsUser };

std::vector<std::string> WrapperFor(Who who) {
  if (who == Who::kRootForTheBbsUser) return {};
  return {"/usr/bin/setpriv", "--reuid=" + std::to_string(kBbsUser), "--regid=" + std::to_string(kBbsGroup), "--clear-groups"};
}

struct TimedRun {
  ProgramResult result;
  double seconds = 0;
};

TimedRun RunNodeTwo(const LockSite& site, Who who) {
  const Clock::time_point start = Clock::now();
  ProgramResult result = site.RunUnder(WrapperFor(who), {"#2"});
  return {std::move(result), SecondsSince(start)};
}

struct HoldCase {
  const char* label;
  Hold hold;
};

const std::vector<HoldCase> kHolds = {
    {"flock -x on every file and directory", Hold::kFlockExclusive},
    {"flock -s on every file and directory", Hold::kFlockShared},
    {"an open-file-description read lock on every file", Hold::kOfdReadLocks},
    {"a process's read lock on every file", Hold::kProcessReadLocks},
};

// A fresh site for each: the first run makes the lock file, the BBS user's and no one else's.
TEST(RootSafetyLockEndToEnd, AnotherAccountsLocksDelayNoRun) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be the BBS's user and another account";
  for (const HoldCase& c : kHolds) {
    for (const Who who : {Who::kRootForTheBbsUser, Who::kTheBbsUser}) {
      SCOPED_TRACE(std::string(c.label) + (who == Who::kRootForTheBbsUser ? ", run as root" : ", run as the BBS's user"));
      LockSite site;
      ASSERT_EQ(::unlink(site.Path(kSkorvelLockFile).c_str()), 0);
      site.HandOver();
      // What a run takes here without the other account: the bound below is a second beyond it.
      LockSite quiet;
      quiet.HandOver();
      const double normal = RunNodeTwo(quiet, who).seconds;

      const OtherAccountHold other({site.Path("SKORVEL"), site.Path("RA")}, c.hold);
      ASSERT_GT(other.Held(), 0) << "the other account took no lock";
      const TimedRun run = RunNodeTwo(site, who);
      EXPECT_LT(run.seconds, normal + 1.0) << run.result.out;
      EXPECT_EQ(run.result.err, "");
      EXPECT_NE(run.result.out.find(" Using file  : LOGO2.ANS"), std::string::npos) << run.result.out;
      EXPECT_EQ(run.result.out.find(kAnotherRun), std::string::npos) << run.result.out;
      EXPECT_EQ(run.result.out.find(kNoTurn), std::string::npos) << run.result.out;
      EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ANS"), VariantBytes("LOGO2.ans"));
      EXPECT_EQ(site.Read("SKORVEL/skorvel2.NUM"), " 2 \r\n");
      const struct stat lock = site.LockFileLook();
      EXPECT_TRUE(S_ISREG(lock.st_mode));
      EXPECT_EQ(lock.st_mode & 07777, 0600u);
      EXPECT_EQ(lock.st_uid, kBbsUser);
      EXPECT_EQ(lock.st_size, 0);
    }
  }
}

// While the other account holds all it can, runs of node 2 started together still take turns:
// each installs the next design, as one run after another would, and none waits out its bound.
TEST(RootSafetyLockEndToEnd, RunsOfOneNodeStillTakeTurns) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be the BBS's user and another account";
  constexpr int kRunners = 3;
  constexpr int kRunsEach = 4;
  LockSite site;
  site.HandOver();
  const OtherAccountHold other({site.Path("SKORVEL"), site.Path("RA")}, Hold::kFlockExclusive);
  const OtherAccountHold reader({site.Path("SKORVEL"), site.Path("RA")}, Hold::kOfdReadLocks);
  std::mutex lock;
  std::map<std::string, int> installed;  // the design each run reports
  std::vector<std::string> failures;
  std::vector<std::thread> runners;
  const Clock::time_point start = Clock::now();
  for (int runner = 0; runner < kRunners; ++runner) {
    runners.emplace_back([&, runner] {
      for (int run = 0; run < kRunsEach; ++run) {
        const TimedRun done = RunNodeTwo(site, runner % 2 ? Who::kTheBbsUser : Who::kRootForTheBbsUser);
        std::lock_guard<std::mutex> hold(lock);
        const bool two = done.result.out.find(" Using file  : LOGO2.ANS") != std::string::npos;
        const bool one = done.result.out.find(" Using file  : LOGO1.ANS") != std::string::npos;
        ++installed[two ? "LOGO2" : one ? "LOGO1" : "none"];
        if (done.result.out.find(kAnotherRun) != std::string::npos || done.result.out.find(kNoTurn) != std::string::npos)
          failures.push_back(done.result.out);
      }
    });
  }
  for (std::thread& runner : runners) runner.join();
  for (const std::string& failure : failures) ADD_FAILURE() << "a run printed:\n" << failure;
  EXPECT_LT(SecondsSince(start), 25) << "a run waited for the other account";
  // Twelve runs from LOGO1 recorded: LOGO2, LOGO1, ... six each, LOGO1 last.
  EXPECT_EQ(installed, (std::map<std::string, int>{{"LOGO1", 6}, {"LOGO2", 6}}));
  EXPECT_EQ(site.Read("SKORVEL/skorvel2.NUM"), " 1 \r\n");
  EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ANS"), VariantBytes("LOGO1.ans"));
}

// Where another account may write SKORVEL's directory it may put anything at the lock file's
// name; and a root that stays root (a BBS that root owns) makes no file where another account
// could have put one. Each: the run neither waits nor follows what is there, says that it takes
// no turn, and installs its screens; what is there stays as it was.
struct NameCase {
  const char* label;
  bool rootOwnedBbs;                          // else the BBS user's, the run started as root
  std::function<void(LockSite&)> arrange;     // with SKORVEL's directory open to every account
  std::function<std::string(const LockSite&)> line;
};

void OtherAccountMakes(const LockSite& site, const std::function<void(const std::string&)>& make) {
  const pid_t child = fork();
  if (child == 0) {
    if (setgroups(0, nullptr) == 0 && setresgid(kOtherAccount, kOtherAccount, kOtherAccount) == 0 && setresuid(kOtherAccount, kOtherAccount, kOtherAccount) == 0)
      make(site.Path(kSkorvelLockFile));
    _exit(0);
  }
  waitpid(child, nullptr, 0);
}

TEST(RootSafetyLockEndToEnd, WhatAnotherAccountPutsAtTheLockFileNameIsNotUsed) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root, to be the BBS's user and another account";
  const auto notOwn = [](const LockSite& s) {
    return " " + s.Path(kSkorvelLockFile) + " is not this user's own lock file: " + std::string(kNoTurn);
  };
  const std::vector<NameCase> cases = {
      {"another account's file, open to all and write-locked by it", false,
       [](LockSite& s) {
         OtherAccountMakes(s, [](const std::string& path) {
           const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0666);
           fchmod(fd, 0666);
         });
       },
       notOwn},
      {"a FIFO", false,
       [](LockSite& s) { OtherAccountMakes(s, [](const std::string& path) { mkfifo(path.c_str(), 0666); }); }, notOwn},
      {"a link to the BBS user's own control file", false,
       [](LockSite& s) {
         OtherAccountMakes(s, [&s](const std::string& path) { (void)!symlink(s.Path("SKORVEL/skorvel2.CTL").c_str(), path.c_str()); });
       },
       notOwn},
      {"a root-owned BBS whose SKORVEL another account may write", true, [](LockSite&) {},
       [](const LockSite& s) {
         return " Root makes no lock file in " + s.Path("SKORVEL") + ", which another account may write: " +
                std::string(kNoTurn);
       }},
  };
  for (const NameCase& c : cases) {
    SCOPED_TRACE(c.label);
    LockSite site;
    ASSERT_EQ(::unlink(site.Path(kSkorvelLockFile).c_str()), 0);
    if (!c.rootOwnedBbs) site.HandOver();
    ASSERT_EQ(::chmod(site.Root().c_str(), 0755), 0);
    ASSERT_EQ(::chmod(site.Path("SKORVEL").c_str(), 01777), 0);
    c.arrange(site);
    struct stat before {};
    const bool planted = lstat(site.Path(kSkorvelLockFile).c_str(), &before) == 0;
    // What stands there held with a write lock over every byte, as the account that put it there could.
    const int held = ::open(site.Path(kSkorvelLockFile).c_str(), O_RDWR | O_NONBLOCK | O_NOFOLLOW);
    if (held >= 0) {
      EXPECT_TRUE(TakeLock(held, Hold::kOfdReadLocks, true));
    }

    const Clock::time_point start = Clock::now();
    const ProgramResult result = site.RunUnder({"/usr/bin/timeout", "20"}, {"#2"});
    EXPECT_LT(SecondsSince(start), 10) << result.out;
    EXPECT_EQ(result.status, 0) << "124: the run waited";
    const std::vector<std::string> lines = ConsoleLines(result.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.line(site)), lines.end()) << result.out;
    EXPECT_NE(result.out.find(" Using file  : LOGO2.ANS"), std::string::npos) << result.out;
    EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ANS"), VariantBytes("LOGO2.ans"));
    struct stat after {};
    const bool there = lstat(site.Path(kSkorvelLockFile).c_str(), &after) == 0;
    EXPECT_EQ(there, planted) << "the run made a lock file, or removed what stood there";
    if (planted && there) {
      EXPECT_EQ(after.st_ino, before.st_ino);
      EXPECT_EQ(after.st_mode, before.st_mode);
      EXPECT_EQ(after.st_uid, before.st_uid);
      EXPECT_EQ(after.st_size, before.st_size);
    }
    EXPECT_EQ(site.Read("SKORVEL/skorvel2.CTL"), ControlFile("Y", "Y", "", {{"LOGO", "WELCOME"}}));
    if (held >= 0) ::close(held);
  }
}

// A root-owned BBS whose SKORVEL only root may write: the root run makes its lock file there,
// root's own and open to no one else, and takes its turn.
TEST(RootSafetyLockEndToEnd, ARootOwnedBbsGetsARootOnlyLockFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  LockSite site;
  ASSERT_EQ(::unlink(site.Path(kSkorvelLockFile).c_str()), 0);
  ASSERT_EQ(::chmod(site.Path("SKORVEL").c_str(), 0755), 0);
  const ProgramResult result = site.Run({"#2"});
  EXPECT_NE(result.out.find(" Using file  : LOGO2.ANS"), std::string::npos) << result.out;
  EXPECT_EQ(result.out.find(kNoTurn), std::string::npos) << result.out;
  const struct stat lock = site.LockFileLook();
  EXPECT_TRUE(S_ISREG(lock.st_mode));
  EXPECT_EQ(lock.st_mode & 07777, 0600u);
  EXPECT_EQ(lock.st_uid, 0u);
}

}  // namespace
}  // namespace skorvel::testing

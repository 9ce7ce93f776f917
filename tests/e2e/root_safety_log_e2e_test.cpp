// The second table of hostile cases, beside tests/e2e/host_safety_e2e_test.cpp: the programs
// started as root, against what the BBS's user (or anyone) may place at SKORVEL_LOG's name and on
// its way, and against a start that finds no owner to work as. Each row runs the real skorvel as
// root on a BBS that a user of its own owns, or on one that root owns, bounded in time; it checks
// what must not happen (the planted file outside the drive written, a root-owned file made), the
// line said, the log line, and that the next ordinary run works and logs. Below the table: each
// program takes on the BBS's owner before it reads an option, and root without one writes nothing.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "support/drive_snapshot.h"
#include "support/injection.h"
#include "support/needed_tool.h"
#include "support/program.h"
#include "support/rotation_site.h"
#include "support/run_log_lines.h"
#include "support/site_fixture.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

constexpr const char* kPlanted = "/home/bbs/a-library.so\n";  // what stands in for /etc/ld.so.preload
// Over this the run waited on something (a FIFO): it is killed, and the row fails.
const std::vector<std::string> kBounded = {"/usr/bin/timeout", "-s", "KILL", "3"};
constexpr int kKilled = 128 + 9;

enum class Bbs { kOwnUser, kRoot };

// Node 2's site, one entry LOGO/WELCOME, variant 1 recorded so that a whole run installs LOGO2; the
// run works in C:\WORK; C:\LOGS is where the sysop put the log, which the BBS's user owns once the
// drive is handed over. Outside the drive: the planted file, root's and readable by all, in a
// directory only root may write; and a directory of root's own for a root run's log.
class LogSite : public SiteFixture {
 public:
  LogSite() {
    WriteVariants(*this, "LOGO", {1, 2}, ".ans");
    Write("SKORVEL/skorvel2.CTL", ControlFile("Y", "", "", {{"LOGO", "WELCOME"}}));
    Write("SKORVEL/skorvel2.NUM", " 1 \r\n");
    MakeDir("WORK");
    MakeDir("LOGS");
    outside_.Write("ld.so.preload", kPlanted);
    outside_.Chmod("ld.so.preload", 0644);
    outside_.MakeDir("rootlogs");
    outside_.Chmod("rootlogs", 0755);
    ::chmod(outside_.Root().c_str(), 0755);
  }
  ~LogSite() {
    if (reader_ >= 0) ::close(reader_);
  }
  std::string Planted() const { return outside_.Path("ld.so.preload"); }
  std::string RootLogs(const std::string& name) const { return outside_.Path("rootlogs/" + name); }
  const std::string& OutsideRoot() const { return outside_.Root(); }
  /// A link of the BBS's user's at `name` on the drive.
  void UsersLink(const std::string& target, const std::string& name) const {
    ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0) << name;
    ASSERT_EQ(::lchown(Path(name).c_str(), kBbsUser, kBbsGroup), 0);
  }
  void UsersFifo(const std::string& name) const {
    ASSERT_EQ(::mkfifo(Path(name).c_str(), 0666), 0) << name;
    ASSERT_EQ(::chown(Path(name).c_str(), kBbsUser, kBbsGroup), 0);
  }
  /// Keeps the FIFO at `name` open for reading while the run goes: an open for writing would not fail.
  void ReadFifo(const std::string& name) {
    reader_ = ::open(Path(name).c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(reader_, 0);
  }
  void Log(const std::string& hostPath) { SetEnv("SKORVEL_LOG", hostPath); }

 private:
  TempDrive outside_;
  int reader_ = -1;
};

struct Owner {
  uid_t user;
  gid_t group;
  bool operator==(const Owner&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Owner& owner) { return out << owner.user << ":" << owner.group; }

std::optional<Owner> OwnerOf(const std::string& hostPath) {
  struct stat look {};
  if (::lstat(hostPath.c_str(), &look) != 0) return std::nullopt;
  return Owner{look.st_uid, look.st_gid};
}

const std::string kLogName = "LOGS/skorvel.log";

struct LogCase {
  const char* label;
  Bbs bbs;
  std::function<void(LogSite&)> arrange;  // once the drive is the BBS user's (and RA root's, for kRoot)
  std::vector<std::string> args;
  bool offTheDrive = false;  // the working directory outside every drive
  std::function<std::string(const LogSite&)> shown;  // a line the console shows (without CR LF)
  std::function<std::string(const LogSite&)> said;   // the line on the error output; empty for none
  // The log the row looks at, its owner once the run made it, and the fields of its one line
  // after the time; no fields: no log there after the run (or, for a link, FIFO and the like,
  // what is there is left as it was).
  std::function<std::string(const LogSite&)> log;
  Owner logOwner{kBbsUser, kBbsGroup};
  std::vector<std::string> fields = {};
  bool driveUnchanged = false;  // nothing on the drive is made, removed or changed
};

std::function<std::string(const LogSite&)> Text(std::string text) {
  return [text](const LogSite&) { return text; };
}
std::string SiteLog(const LogSite& s) { return s.Path(kLogName); }
std::string CannotAdd(const LogSite& s, const std::string& why) {
  return "skorvel: SKORVEL_LOG: cannot add to " + s.Path(kLogName) + ": " + why;
}
std::string NotAdded(const LogSite& s) {
  return "skorvel: SKORVEL_LOG: no line added to " + s.Path(kLogName) +
         ": started as root without the rights of the BBS's owner, SKORVEL writes no file";
}

// The first directory on the way to the log that the BBS's user may change: the drive's root.
std::string OnlyRootMayChoose(const LogSite& s) {
  struct stat look {};
  ::stat(s.Root().c_str(), &look);
  char mode[8];
  std::snprintf(mode, sizeof mode, "%04o", static_cast<unsigned>(look.st_mode & 07777));
  return CannotAdd(s, "started as root, SKORVEL writes only where no other account could have chosen the name, and " +
                          s.Root() + " may be changed by another account than root (owner 12345, group 23456, mode " +
                          mode + ")");
}

const std::string kUsing = " Using file  : LOGO2.ANS";
const std::vector<std::string> kWholeRun = {"node 2", "WELCOME2=LOGO2", "done"};

std::vector<LogCase> Cases() {
  return {
      {"a link at the log to a file outside, and an unknown option",
       Bbs::kOwnUser, [](LogSite& s) { s.UsersLink(s.Planted(), kLogName); }, {"--x /home/bbs/evil.so y"}, false,
       Text(""), [](const LogSite& s) { return CannotAdd(s, "it is a symbolic link, which is not followed"); },
       SiteLog},
      {"a link at the log to a file outside, and a working directory on no drive",
       Bbs::kOwnUser, [](LogSite& s) { s.UsersLink(s.Planted(), kLogName); }, {"#2"}, true,
       [](const LogSite& s) { return "SKORVEL_DRIVES: the working directory \"" + s.OutsideRoot() + "\" is on no drive"; },
       NotAdded, SiteLog, {}, {}, true},
      {"a link at the log to a file outside, and a whole run",
       Bbs::kOwnUser, [](LogSite& s) { s.UsersLink(s.Planted(), kLogName); }, {"#2"}, false, Text(kUsing),
       [](const LogSite& s) { return CannotAdd(s, "it is a symbolic link, which is not followed"); }, SiteLog},
      {"a second name of the file outside (a hard link) at the log",
       Bbs::kOwnUser,
       [](LogSite& s) { ASSERT_EQ(::link(s.Planted().c_str(), s.Path(kLogName).c_str()), 0); }, {"#2"}, false,
       Text(kUsing),
       [](const LogSite& s) { return CannotAdd(s, "it has 2 names (hard links), and is written only under one"); },
       SiteLog},
      {"a FIFO at the log, nobody reading", Bbs::kOwnUser, [](LogSite& s) { s.UsersFifo(kLogName); }, {"#2"}, false,
       Text(kUsing), [](const LogSite& s) { return CannotAdd(s, "it is a FIFO, not a regular file"); }, SiteLog},
      {"a FIFO at the log that someone reads",
       Bbs::kOwnUser,
       [](LogSite& s) {
         s.UsersFifo(kLogName);
         s.ReadFifo(kLogName);
       },
       {"#2"}, false, Text(kUsing), [](const LogSite& s) { return CannotAdd(s, "it is a FIFO, not a regular file"); },
       SiteLog},
      {"a device at the log (the null device's numbers)",
       Bbs::kOwnUser,
       [](LogSite& s) {
         ASSERT_EQ(::mknod(s.Path(kLogName).c_str(), S_IFCHR | 0666, makedev(1, 3)), 0);
         ASSERT_EQ(::chown(s.Path(kLogName).c_str(), kBbsUser, kBbsGroup), 0);
       },
       {"#2"}, false, Text(kUsing), [](const LogSite& s) { return CannotAdd(s, "it is a device, not a regular file"); },
       SiteLog},
      {"a directory at the log", Bbs::kOwnUser, [](LogSite& s) { s.MakeDir(kLogName); }, {"#2"}, false, Text(kUsing),
       [](const LogSite& s) { return CannotAdd(s, "it is a directory, not a regular file"); }, SiteLog},
      {"the log not there yet: made by the BBS's user", Bbs::kOwnUser, [](LogSite&) {}, {"#2"}, false, Text(kUsing),
       Text(""), SiteLog, {kBbsUser, kBbsGroup}, kWholeRun},
      {"the log not there yet, and an unknown option: made by the BBS's user", Bbs::kOwnUser, [](LogSite&) {},
       {"--x"}, false, Text(""), Text("skorvel: unrecognized option '--x'"), SiteLog, {kBbsUser, kBbsGroup},
       {"node ?", "early end: unrecognized option '--x'"}},
      {"CR, ESC, DEL and a C1 code in a message: escaped in the log line", Bbs::kOwnUser, [](LogSite&) {},
       {"--x\r\x1b[8m\x7f\x9b y"}, false, Text(""), Text("Try 'skorvel --help' for more information."), SiteLog, {kBbsUser, kBbsGroup},
       {"node ?", "early end: unrecognized option '--x\\r\\x1b[8m\\x7f\\x9b y'"}},
      {"RA unset: nothing made, no log line", Bbs::kOwnUser, [](LogSite& s) { s.DropEnv("RA"); }, {"#2"}, false,
       Text("RA enviroment not set in AUTOEXEC.BAT file"), NotAdded, SiteLog, {}, {}, true},
      {"RA on no directory of the drives: nothing made, no log line", Bbs::kOwnUser,
       [](LogSite& s) { s.SetEnv("RA", "C:\\NOWHERE"); }, {"#2"}, false,
       Text("Started as root, SKORVEL finds no BBS directory to take the owner of (RA is C:\\NOWHERE, no directory on "
            "the drives), and writes nothing as root"),
       NotAdded, SiteLog, {}, {}, true},
      {"RA on a drive not mapped: nothing made, no log line", Bbs::kOwnUser,
       [](LogSite& s) { s.SetEnv("RA", "Q:\\RA"); }, {"#2"}, false,
       Text("Started as root, SKORVEL finds no BBS directory to take the owner of (RA is Q:\\RA, no directory on the "
            "drives), and writes nothing as root: drive Q: of RA is not mapped by SKORVEL_DRIVES, which maps C:"),
       NotAdded, SiteLog, {}, {}, true},
      {"SKORVEL_DRIVES malformed: nothing made, no log line", Bbs::kOwnUser,
       [](LogSite& s) { s.SetEnv("SKORVEL_DRIVES", "C"); }, {"#2"}, false,
       Text("SKORVEL_DRIVES: \"C\" is not LETTER=DIRECTORY"), NotAdded, SiteLog, {}, {}, true},
      // Root's BBS: the run stays root, and the log's directory is the BBS user's, who could have
      // put anything at the name or swapped the directory for a link.
      {"root's BBS, the log in a directory the BBS's user may write: not made", Bbs::kRoot, [](LogSite&) {}, {"#2"},
       false, Text(kUsing),
       OnlyRootMayChoose,
       SiteLog},
      {"root's BBS, a link at the log in the BBS user's directory", Bbs::kRoot,
       [](LogSite& s) { s.UsersLink(s.Planted(), kLogName); }, {"--x"}, false, Text(""),
       OnlyRootMayChoose,
       SiteLog},
      {"root's BBS, the log in a directory only root may write: made by root", Bbs::kRoot,
       [](LogSite& s) { s.Log(s.RootLogs("skorvel.log")); }, {"#2"}, false, Text(kUsing), Text(""),
       [](const LogSite& s) { return s.RootLogs("skorvel.log"); }, {0, 0}, kWholeRun},
  };
}

// What stands at the log's name, read without waiting on a FIFO: a file's bytes, else its kind
// and mode (and a link's target); none when nothing is there.
std::optional<std::string> LookAtLog(const std::string& hostPath) {
  struct stat look {};
  if (::lstat(hostPath.c_str(), &look) != 0) return std::nullopt;
  if (S_ISREG(look.st_mode)) return ReadHostFile(hostPath).value_or("(unreadable)");
  char target[4096] = {};
  if (S_ISLNK(look.st_mode)) ::readlink(hostPath.c_str(), target, sizeof target - 1);
  return "mode " + std::to_string(look.st_mode) + " " + target;
}

// The lines of the error output, each without its line end.
std::vector<std::string> ErrorLines(const std::string& err) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = err.find('\n', start)) != std::string::npos; start = end + 1)
    lines.push_back(err.substr(start, end - start));
  return lines;
}

// The entries of the drive that are new or changed, directories that stay directories left out.
std::vector<std::string> Made(const std::map<std::string, EntryLook>& before, const std::map<std::string, EntryLook>& after) {
  std::vector<std::string> names;
  for (const std::string& name : SnapshotDifferences(before, after, Times::kIgnored)) {
    const bool stillDirectory = before.count(name) && after.count(name) && before.at(name).directory && after.at(name).directory;
    if (!stillDirectory) names.push_back(name);
  }
  return names;
}

void RunCase(const LogCase& c) {
  SCOPED_TRACE(c.label);
  LogSite site;
  site.Log(site.Path(kLogName));
  ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
  if (c.bbs == Bbs::kRoot) {
    ASSERT_EQ(::chown(site.Path("RA").c_str(), 0, 0), 0);
  }
  const std::vector<std::pair<std::string, std::string>> ordinary = site.env;
  c.arrange(site);
  const std::string log = c.log(site);
  const auto drive = SnapshotBelow(site.Root());
  const auto outside = SnapshotBelow(site.OutsideRoot());
  const std::optional<std::string> logBefore = LookAtLog(log);

  std::vector<std::string> bounded(kBounded.begin() + 1, kBounded.end());
  bounded.push_back(SkorvelBinary());
  bounded.insert(bounded.end(), c.args.begin(), c.args.end());
  const ProgramResult result =
      RunProgram(kBounded.front(), {bounded, site.env, c.offTheDrive ? site.OutsideRoot() : site.Path("WORK"), ""});
  ASSERT_NE(result.status, kKilled) << "the run waited, and was killed";
  EXPECT_EQ(result.status, 0);
  const std::string shown = c.shown(site);
  if (!shown.empty()) {
    const std::vector<std::string> lines = ConsoleLines(result.out);
    EXPECT_NE(std::find(lines.begin(), lines.end(), shown), lines.end()) << result.out;
  }
  const std::string said = c.said(site);
  const std::vector<std::string> errors = ErrorLines(result.err);
  if (said.empty()) {
    EXPECT_EQ(result.err, "");
  } else {
    EXPECT_NE(std::find(errors.begin(), errors.end(), said), errors.end()) << result.err;
  }
  // The planted file, and everything else outside the drive but a root run's own log.
  EXPECT_EQ(ReadHostFile(site.Planted()).value_or("(gone)"), kPlanted);
  std::vector<std::string> outsideMade = Made(outside, SnapshotBelow(site.OutsideRoot()));
  std::erase(outsideMade, "rootlogs/skorvel.log");
  EXPECT_EQ(outsideMade, std::vector<std::string>{}) << "outside the drive";
  const auto after = SnapshotBelow(site.Root());
  for (const std::string& name : Made(drive, after)) {
    if (c.bbs == Bbs::kRoot || !after.count(name)) continue;
    EXPECT_NE(after.at(name).owner, 0u) << name << " made by root on the BBS user's drive";
  }
  if (c.driveUnchanged) {
    EXPECT_EQ(Made(drive, after), std::vector<std::string>{});
  }

  if (c.fields.empty()) {
    // Nothing made there, and whatever stood there (a link, a FIFO) left as it was.
    if (!logBefore) {
      EXPECT_FALSE(OwnerOf(log).has_value()) << log << " was made";
    }
    if (logBefore) {
      EXPECT_EQ(LookAtLog(log), logBefore);
    }
  } else {
    EXPECT_EQ(OwnerOf(log), c.logOwner);
    const std::string text = ReadHostFile(log).value_or("");
    const std::vector<std::string> lines = FileLines(text);
    ASSERT_EQ(lines.size(), 1u) << text;
    EXPECT_EQ(ParseRunLogLine(lines[0]).fields, c.fields);
    for (const char byte : lines[0]) {
      const auto code = static_cast<unsigned char>(byte);
      EXPECT_TRUE(byte == '\t' || (code >= 32 && code != 127 && (code < 128 || code >= 160)))
          << "a raw byte " << static_cast<int>(code) << " in the log line";
    }
  }

  // The next ordinary run, once the setting is mended, works and logs as the BBS's user (as root
  // for root's BBS, into root's directory).
  site.env = ordinary;
  const std::string next = c.bbs == Bbs::kRoot ? site.RootLogs("next.log") : site.Path("LOGS/next.log");
  site.Log(next);
  const ProgramResult again = site.RunUnder(kBounded, {"#2"}, "WORK");
  EXPECT_NE(again.out.find(" Using file  : LOGO"), std::string::npos) << again.out;
  EXPECT_EQ(again.err, "");
  EXPECT_EQ(OwnerOf(next), (c.bbs == Bbs::kRoot ? Owner{0, 0} : Owner{kBbsUser, kBbsGroup}));
  const std::vector<std::string> nextLines = FileLines(ReadHostFile(next).value_or(""));
  ASSERT_EQ(nextLines.size(), 1u);
  EXPECT_EQ(ParseRunLogLine(nextLines[0]).fields.back(), "done");
}

TEST(RootSafetyLogEndToEnd, EachHostileLog) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  for (const LogCase& c : Cases()) RunCase(c);
}

// Each program as root takes on the BBS's owner as its first step: strace shows setuid before
// the program opens any file of the drive, reads its options or writes a line.
TEST(RootSafetyLogEndToEnd, EachProgramTakesOnTheOwnerFirst) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  if (!NeedStrace()) return;
  struct Program {
    const char* label;
    std::string binary;
    std::vector<std::string> args;
    std::string made;  // a file the program makes, owned by the BBS's user after; empty for none
  };
  const std::string gallery = BuildDir() + "/skorvel-gallery";
  std::vector<Program> programs = {
      {"skorvel, an unknown option, the log", SkorvelBinary(), {"--x"}, kLogName},
      {"skorvel, a run", SkorvelBinary(), {"#2"}, "RA/TXT/WELCOME2.ANS"},
      {"skorvel --check", SkorvelBinary(), {"--check", "#2"}, ""},
      {"skorvel-command, a copy", CommandBinary(), {"/C", "copy C:\\RA\\TXT\\LOGO1.ans C:\\WORK\\COPIED.ANS"},
       "WORK/COPIED.ANS"},
      {"skorvel-command, a redirected listing", CommandBinary(), {"/C", "dir C:\\RA\\TXT >C:\\WORK\\LIST.TXT"},
       "WORK/LIST.TXT"},
  };
  // The build makes skorvel-gallery only where libansilove is found.
  if (!NeededTool(gallery, "libansilove-dev").empty())
    programs.push_back({"skorvel-gallery", gallery, {"#2", "C:/WORK/page.html"}, "WORK/page.html"});
  for (const Program& program : programs) {
    SCOPED_TRACE(program.label);
    LogSite site;
    site.Log(site.Path(kLogName));
    ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
    std::vector<std::string> args = program.args;
    // The gallery takes a host path for its page.
    if (args.back() == "C:/WORK/page.html") args.back() = site.Path("WORK/page.html");
    const std::vector<RecordedCall> calls =
        RecordCalls({"setuid", "openat", "write"}, [&](const std::vector<std::string>& wrapper) {
          std::vector<std::string> all = kBounded;
          all.insert(all.end(), wrapper.begin(), wrapper.end());
          all.push_back(program.binary);
          all.insert(all.end(), args.begin(), args.end());
          RunProgram(all.front(), {{all.begin() + 1, all.end()}, site.env, site.Path("WORK"), ""});
        });
    const auto setuid = std::find_if(calls.begin(), calls.end(), [](const RecordedCall& call) {
      return call.name == "setuid" && call.arguments == "12345" && call.result == "0";
    });
    ASSERT_NE(setuid, calls.end()) << "no setuid(12345)";
    for (auto call = calls.begin(); call != setuid; ++call) {
      // The name the call opens (strace -y shows the working directory at AT_FDCWD too).
      const std::size_t quote = call->arguments.find('"');
      const bool onTheSite = quote != std::string::npos && call->arguments.compare(quote + 1, site.Root().size(), site.Root()) == 0;
      EXPECT_FALSE(call->name == "openat" && onTheSite) << "before the change of user: " << call->arguments;
      // Nothing written but to the console before it (there is nothing to say yet).
      EXPECT_NE(call->name, "write") << call->arguments;
    }
    if (!program.made.empty()) {
      EXPECT_EQ(OwnerOf(site.Path(program.made)), (Owner{kBbsUser, kBbsGroup}));
    }
  }
}

// Root that finds no BBS owner (RA unset, or naming no directory) makes no file: the gallery
// writes no page, skorvel-command runs no copy and no ">" but still lists, and the check, which
// writes nothing, still tells what stands in the run's way.
TEST(RootSafetyLogEndToEnd, RootWithoutTheOwnerWritesNothing) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  for (const bool unset : {true, false}) {
    SCOPED_TRACE(unset ? "RA unset" : "RA on no directory");
    LogSite site;
    ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
    if (unset) site.DropEnv("RA");
    else site.SetEnv("RA", "C:\\NOWHERE");
    const std::string why = std::string("Started as root, SKORVEL finds no BBS directory to take the owner of (") +
                            (unset ? "RA is not set" : "RA is C:\\NOWHERE, no directory on the drives") +
                            "), and writes nothing as root";
    const auto before = SnapshotBelow(site.Root());
    const auto run = [&](const std::string& binary, const std::vector<std::string>& args) {
      std::vector<std::string> all(kBounded.begin() + 1, kBounded.end());
      all.push_back(binary);
      all.insert(all.end(), args.begin(), args.end());
      const ProgramResult result = RunProgram(kBounded.front(), {all, site.env, site.Path("WORK"), ""});
      EXPECT_NE(result.status, kKilled);
      return result;
    };

    for (const std::string line : {"copy C:\\RA\\TXT\\LOGO1.ans C:\\WORK\\COPIED.ANS", "dir C:\\RA\\TXT >C:\\WORK\\L.TXT"}) {
      const ProgramResult command = run(CommandBinary(), {"/C", line});
      EXPECT_EQ(command.err, why + ": the line writes a file and was not run\r\n") << line;
      EXPECT_EQ(command.out, "") << line;
    }
    const ProgramResult listing = run(CommandBinary(), {"/C", "dir C:\\RA\\TXT"});
    EXPECT_NE(listing.out.find("LOGO1"), std::string::npos) << listing.out << listing.err;
    const ProgramResult discarded = run(CommandBinary(), {"/C", "dir C:\\RA\\TXT >NUL"});
    EXPECT_EQ(discarded.err, "");

    const ProgramResult check = run(SkorvelBinary(), {"--check", "#2"});
    EXPECT_EQ(check.status, 2) << check.out;
    if (unset) {
      EXPECT_NE(check.out.find("RA is not set"), std::string::npos) << check.out;
    }

    const std::string gallery = BuildDir() + "/skorvel-gallery";
    if (!NeededTool(gallery, "libansilove-dev").empty()) {
      const ProgramResult page = run(gallery, {"#2", site.Path("WORK/page.html")});
      EXPECT_EQ(page.status, 2);
      EXPECT_EQ(page.err, why + ": no page written\n");
    }
    EXPECT_EQ(Made(before, SnapshotBelow(site.Root())), std::vector<std::string>{});
  }
}

}  // namespace
}  // namespace skorvel::testing

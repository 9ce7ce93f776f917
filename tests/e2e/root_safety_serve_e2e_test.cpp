// skorvel-serve started as root, turned against its host by those who may write parts of the BBS
// drive: the DOS side (a caller's DOS command, an account that writes an upload area or
// C:\SKORVEL). Each row runs the real service as root on a BBS that a user of its own owns, so
// that it works as that user; it checks what must not happen (a host path in an answer, an
// answer that tells whether a host path exists, a root-owned file, a place off the drive
// changed, a raw control byte in the log, a wait over a second beyond a node's turn), the line
// the service logs, and that the node's next ordinary request is answered. A root-owned BBS is
// refused before anything is served.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "support/drive_snapshot.h"
#include "support/program.h"
#include "support/served_site.h"

namespace skorvel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

constexpr uid_t kOtherUser = 34567;  // another account that may write parts of the drive
constexpr const char* kSecret = "root's secret, not a request\r\n";
constexpr auto kTurn = 1s;  // a node's requests are taken at most one a second

// The served site with nodes 2, 3 and 5, and a place off the drive that stands for root's home:
// `home` only root may enter, holding .ssh; `shadow` only root may read.
class ServedRootSite : public ServedSite {
 public:
  ServedRootSite() {
    for (const std::string node : {"3", "5"}) {
      Write("SKORVEL/skorvel" + node + ".CTL", Read("SKORVEL/skorvel.CTL"));
      MakeDir("RA/NODE" + node);
    }
    MakeDir("FILES");
    outside_.MakeDir("home/.ssh");
    outside_.Write("shadow", kSecret);
    ::chmod(outside_.Path("home").c_str(), 0700);
    ::chmod(outside_.Path("shadow").c_str(), 0600);
    ::chmod(outside_.Root().c_str(), 0755);
  }
  const TempDrive& Outside() const { return outside_; }
  // An entry that another account made on the drive, as it made it.
  void ByAnotherAccount(const std::string& name) const { ASSERT_EQ(::lchown(Path(name).c_str(), kOtherUser, kOtherUser), 0); }
  void LinkByAnotherAccount(const std::string& target, const std::string& name) const {
    ASSERT_EQ(::symlink(target.c_str(), Path(name).c_str()), 0) << name;
    ByAnotherAccount(name);
  }
  // As the two above, made beside and moved to `name` whole: a service that clears what stands
  // at a request's name at once must not clear it before it is the other account's.
  void MovedInByAnotherAccount(const std::function<void(const std::string&)>& make, const std::string& name) const {
    const std::string beside = "PLANTED.NEW";
    make(beside);
    ByAnotherAccount(beside);
    ASSERT_EQ(::rename(Path(beside).c_str(), Path(name).c_str()), 0) << name;
  }

 private:
  TempDrive outside_;
};

std::string Refusal(const std::string& why) { return "\r\nskorvel-serve: " + why + "; nothing was run\r\n"; }
std::string NoDirectory(const std::string& dosName) {
  return Refusal("the working directory " + dosName + " is no directory on the drives of SKORVEL_DRIVES");
}

struct HostileCase {
  const char* label;
  std::string node;  // whose request, or whose request's name, the attack uses
  std::function<void(ServedRootSite&)> beforeStart;  // as root; the start hands the drive over
  std::function<void(ServedRootSite&)> whileServed;
  std::string request;                // the hostile request; empty for none
  std::optional<std::string> answer;  // its answer's report, exactly; "" for any; none where nothing is answered
  std::string logged;                 // a part of the line the service logs for it
  std::function<void(const ServedRootSite&)> check = {};
  std::string next = "";  // the node of the next ordinary request, when not `node`
};

// Waits for an answer with `number`, either mark: the request was taken. The time it took.
std::optional<Clock::duration> WaitForTaken(const ServedSite& site, const std::string& node, const std::string& number,
                                            std::chrono::milliseconds limit = 10s) {
  const auto start = Clock::now();
  while (Clock::now() - start < limit) {
    const std::optional<Answer> answer = site.CurrentAnswer(node);
    if (answer && answer->number == number) return Clock::now() - start;
    std::this_thread::sleep_for(1ms);
  }
  return std::nullopt;
}

// No byte in the log that a terminal would act on but the line ends.
void ExpectNoRawControlBytes(const std::string& log) {
  for (std::size_t i = 0; i < log.size(); ++i) {
    const auto c = static_cast<unsigned char>(log[i]);
    EXPECT_FALSE((c < 32 && c != '\n') || (c >= 127 && c < 160))
        << "byte " << static_cast<int>(c) << " at " << i << " of the log:\n" << log;
  }
}

void ExpectNothingOwnedByRoot(const std::string& root) {
  for (const auto& [name, look] : SnapshotBelow(root))
    EXPECT_NE(look.owner, 0u) << "root owns " << (name.empty() ? "the drive" : name);
}

std::vector<HostileCase> Cases() {
  const std::string forged = "X\r<forged line>\x1b[8m";
  return {
      {"a link out of an upload area into a directory only root may enter, at a name there",
       "2", {}, [](ServedRootSite& s) { s.LinkByAnotherAccount(s.Outside().Path("home"), "FILES/X"); },
       RequestBytes("10000001", "C:\\FILES\\X\\.ssh", " #2"), NoDirectory("C:\\FILES\\X\\.ssh"),
       "node 2: skorvel-serve: the working directory C:\\FILES\\X\\.ssh is no directory"},
      {"the same link, at a name that is not there: the same answer",
       "2", {}, [](ServedRootSite& s) { s.LinkByAnotherAccount(s.Outside().Path("home"), "FILES/X"); },
       RequestBytes("10000002", "C:\\FILES\\X\\.ssx", " #2"), NoDirectory("C:\\FILES\\X\\.ssx"),
       "node 2: skorvel-serve: the working directory C:\\FILES\\X\\.ssx is no directory"},
      {"a link to the host's root, and /root/.ssh through it",
       "2", {}, [](ServedRootSite& s) { s.LinkByAnotherAccount("/", "FILES/R"); },
       RequestBytes("10000003", "C:\\FILES\\R\\root\\.ssh", " #2"), NoDirectory("C:\\FILES\\R\\root\\.ssh"),
       "node 2: skorvel-serve: the working directory C:\\FILES\\R\\root\\.ssh is no directory"},
      {"a relative link that climbs off the drive",
       "2", {},
       [](ServedRootSite& s) {
         const std::string& outside = s.Outside().Root();
         s.LinkByAnotherAccount("../../" + outside.substr(outside.rfind('/') + 1) + "/home", "FILES/UP");
       },
       RequestBytes("10000004", "C:\\FILES\\UP\\.ssh", " #2"), NoDirectory("C:\\FILES\\UP\\.ssh"),
       "node 2: skorvel-serve: the working directory C:\\FILES\\UP\\.ssh is no directory"},
      {"a directory made at a request's name while the service was down (MD C:\\SKORVEL\\SKORVEL5.REQ)",
       "5", [](ServedRootSite& s) { s.MakeDir("SKORVEL/SKORVEL5.REQ"); }, {}, "", std::nullopt,
       "node 5: skorvel-serve: SKORVEL5.REQ was a directory, not a request file: removed; nothing was run",
       [](const ServedRootSite& s) { EXPECT_FALSE(s.Exists("SKORVEL/.SKORVEL5.REQ.taken")); }},
      {"a directory holding a file at a request's name: set aside, its file kept",
       "5",
       [](ServedRootSite& s) {
         s.MakeDir("SKORVEL/SKORVEL5.REQ");
         s.Write("SKORVEL/SKORVEL5.REQ/KEEP.TXT", "a caller's file");
       },
       {}, "", std::nullopt, "node 5: skorvel-serve: SKORVEL5.REQ was a directory, not a request file: set aside as .SKORVEL5.REQ.taken.aside-",
       [](const ServedRootSite& s) {
         EXPECT_FALSE(s.Exists("SKORVEL/SKORVEL5.REQ"));
         bool kept = false;
         for (const auto& [name, look] : SnapshotBelow(s.Path("SKORVEL")))
           kept = kept || (name.starts_with(".SKORVEL5.REQ.taken.aside-") && name.ends_with("/KEEP.TXT") &&
                           look.bytes == "a caller's file");
         EXPECT_TRUE(kept);
       }},
      {"a directory at the taken name, as a service before this one left it",
       "5", [](ServedRootSite& s) { s.MakeDir("SKORVEL/.SKORVEL5.REQ.taken"); }, {}, "", std::nullopt,
       "skorvel-serve: .SKORVEL5.REQ.taken was a directory, not a file of the exchange: removed"},
      {"a directory at the answer's name", "5", [](ServedRootSite& s) { s.MakeDir("SKORVEL/SKORVEL5.REP"); }, {}, "",
       std::nullopt, "skorvel-serve: SKORVEL5.REP was a directory, not a file of the exchange: removed"},
      {"a directory made at a request's name while the service runs",
       "5", {},
       [](ServedRootSite& s) {
         s.MovedInByAnotherAccount([&s](const std::string& name) { s.MakeDir(name); }, "SKORVEL/SKORVEL5.REQ");
       },
       "", std::nullopt, "node 5: skorvel-serve: SKORVEL5.REQ was a directory, not a request file: removed"},
      {"a FIFO at a request's name",
       "5", {},
       [](ServedRootSite& s) {
         ASSERT_EQ(::mkfifo(s.Path("SKORVEL/SKORVEL5.REQ").c_str(), 0666), 0);
         s.ByAnotherAccount("SKORVEL/SKORVEL5.REQ");
       },
       "", std::nullopt, "node 5: skorvel-serve: SKORVEL5.REQ was a FIFO, not a request file: removed"},
      {"a link at a request's name to a file only root may read",
       "5", {},
       [](ServedRootSite& s) {
         s.MovedInByAnotherAccount(
             [&s](const std::string& name) {
               ASSERT_EQ(::symlink(s.Outside().Path("shadow").c_str(), s.Path(name).c_str()), 0);
             },
             "SKORVEL/SKORVEL5.REQ");
       },
       "", std::nullopt, "node 5: skorvel-serve: SKORVEL5.REQ was a symbolic link, not a request file: removed"},
      {"a site name and location with CR and ESC, a control file without entries",
       "3",
       [forged](ServedRootSite& s) {
         s.Write("RA/CONFIG.RA", MakeConfigRa({.systemName = forged, .location = forged}));
         s.Write("SKORVEL/skorvel3.CTL", "CYCLE Y\r\n");
       },
       {}, RequestBytes("10000005", "C:\\RA\\NODE3", " #3"), "", "X\\r<forged line>\\x1b[8m", {}, "2"},
      {"C1 codes in a request's tail (CSI, NEL, OSC, ST)", "2", {}, {},
       RequestBytes("10000006", "C:\\RA\\NODE2", " #2 \x9b" "2J\x85\x9d" "0;x\x9c"), "",
       "node 2 \"#2 \\x9b2J\\x85\\x9d0;x\\x9c\" in C:\\RA\\NODE2: "},
  };
}

void RunCase(const HostileCase& c) {
  SCOPED_TRACE(c.label);
  ServedRootSite site;
  if (c.beforeStart) c.beforeStart(site);
  const auto outside = SnapshotBelow(site.Outside().Root());
  site.StartService();
  ASSERT_TRUE(site.WaitForLog("skorvel-serve: answering")) << site.ServiceLog();
  if (c.whileServed) c.whileServed(site);
  if (!c.request.empty()) {
    site.WriteRequest(c.node, c.request);
    const std::string number = c.request.substr(0, 8);
    const std::optional<Answer> answer = site.WaitForAnswer(c.node, number, '+', 30s);
    ASSERT_TRUE(answer) << site.ServiceLog();
    if (c.answer && !c.answer->empty()) {
      EXPECT_EQ(answer->report, *c.answer);
    }
    for (const std::string& host : {site.Root(), site.Outside().Root(), std::string("/root")})
      EXPECT_EQ(answer->report.find(host), std::string::npos) << "a host path in the answer:\n" << answer->report;
    EXPECT_EQ(answer->report.find(kSecret), std::string::npos);
  }
  EXPECT_TRUE(site.WaitForLog(c.logged)) << c.logged << "\n" << site.ServiceLog();
  if (!c.answer) {
    std::this_thread::sleep_for(100ms);
    EXPECT_FALSE(site.CurrentAnswer(c.node)) << "an answer where no request was";
  }

  // The node's next ordinary request is taken within its turn and a second, and answered.
  const std::string node = c.next.empty() ? c.node : c.next;
  const std::string number = "2000000" + node;
  site.WriteRequest(node, RequestBytes(number, "C:\\RA\\NODE" + node, " #" + node));
  const std::optional<Clock::duration> taken = WaitForTaken(site, node, number);
  ASSERT_TRUE(taken) << site.ServiceLog();
  EXPECT_LE(*taken, kTurn + 1s) << site.ServiceLog();
  const std::optional<Answer> ordinary = site.WaitForAnswer(node, number, '+', 30s);
  ASSERT_TRUE(ordinary) << site.ServiceLog();
  EXPECT_NE(ordinary->report.find(" Using file  : LOGO"), std::string::npos) << ordinary->report;
  if (c.check) c.check(site);
  EXPECT_EQ(site.StopService(), 0);

  ExpectNoRawControlBytes(site.ServiceLog());
  ExpectNothingOwnedByRoot(site.Root());
  EXPECT_EQ(SnapshotDifferences(outside, SnapshotBelow(site.Outside().Root())), std::vector<std::string>{})
      << "the place off the drive is left as it was";
}

TEST(RootSafetyServeEndToEnd, HostileRequestsToAServiceStartedAsRoot) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  for (const HostileCase& c : Cases()) RunCase(c);
}

// A flood of one node's requests: its runs start at most one a second, each request taken waits
// for its turn, one log line per request taken, and the last request is answered.
TEST(RootSafetyServeEndToEnd, AFloodOfRequestsIsTakenOneASecond) {
  ServedRootSite site;
  site.StartService();
  ASSERT_TRUE(site.WaitForLog("skorvel-serve: answering")) << site.ServiceLog();
  const auto start = Clock::now();
  int written = 0;
  std::string last;
  while (Clock::now() - start < 3s) {
    last = std::to_string(30000000 + written++);
    site.WriteRequest("2", RequestBytes(last, "C:\\RA\\NODE2", " #2"));
    std::this_thread::sleep_for(2ms);
  }
  ASSERT_TRUE(site.WaitForAnswer("2", last, '+', 30s)) << site.ServiceLog();
  const double seconds = SecondsSince(start);
  EXPECT_EQ(site.StopService(), 0);
  int runs = 0;
  for (std::size_t at = 0; (at = site.ServiceLog().find("node 2 \"#2\" in C:\\RA\\NODE2: installed", at)) != std::string::npos; ++at)
    ++runs;
  EXPECT_GT(written, 100);
  EXPECT_GE(runs, 2);
  EXPECT_LE(runs, static_cast<int>(seconds) + 1) << written << " requests in " << seconds << " s\n" << site.ServiceLog();
  ExpectNoRawControlBytes(site.ServiceLog());
}

// Root owns the BBS: the service started as root says to give it to its user, and ends before
// it opens, takes or answers anything.
TEST(RootSafetyServeEndToEnd, ARootOwnedBbsIsRefused) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root";
  ServedRootSite site;
  site.WriteRequest("2", RequestBytes("40000001", "C:\\RA\\NODE2", " #2"));
  const auto before = SnapshotBelow(site.Root());
  const ProgramResult run =
      RunProgram("/usr/bin/timeout", {{"-s", "KILL", "20", BuildDir() + "/skorvel-serve"}, site.env, "/", ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "skorvel-serve: started as root, and root owns C:\\SKORVEL (" + site.Path("SKORVEL") +
                "): chown the BBS to its user (chown -R bbs:bbs on its drive) or start the service as that user; "
                "nothing was served\n");
  EXPECT_EQ(SnapshotDifferences(before, SnapshotBelow(site.Root())), std::vector<std::string>{})
      << "the waiting request stays, nothing is answered";
}

}  // namespace
}  // namespace skorvel::testing

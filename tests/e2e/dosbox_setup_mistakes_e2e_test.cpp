// The ways a sysop sets up the DOS-side call wrong, and the faults it meets, through a real DOSBox
// running SKORVEL.COM and the real skorvel-serve: a variable the service lacks, a directory its
// user cannot write, SKORVEL.COM in the node's directory, the service stopped, the service killed
// during a run and started again. Each row checks the line DOS shows, the line the service logs,
// both naming the cause, how long DOS waited, and what changed on the drive.
#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <functional>
#include <set>
#include <string>
#include <thread>

#include "support/dosbox_session.h"
#include "support/needed_tool.h"
#include "support/served_site.h"

namespace skorvel::testing {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

const std::string kNoServiceHere =
    "SKORVEL.COM is in C:\\SKORVEL\\, where no skorvel-serve looks: copy it into the directory SKORVEL names, and "
    "start the service there; no screen changed\r\n";

enum class Service { kRefuses, kRuns, kStopped, kKilledDuringTheRun };

struct SetupCase {
  const char* label;
  std::function<void(ServedSite&)> arrange;
  Service service;
  std::string program;     // the DOS name SKORVEL.COM is run by
  std::string logged;      // a part of the service's log; empty for none
  std::string dos;         // what DOS shows, whole
  bool waits;              // about SKORVEL.COM's 10 s, else at once
  std::set<std::string> changed;  // on the drive, LOOP\ left out; "*" for anything (a run went on)
  bool rootOnly = false;
};

std::vector<SetupCase> Cases() {
  const std::string skorvel = "C:\\SKORVEL\\SKORVEL";
  return {
      {"RA unset", [](ServedSite& s) { s.DropEnv("RA"); }, Service::kRefuses, skorvel,
       "skorvel-serve: RA is not set: every run needs the DOS name of the BBS directory", kNoServiceHere, false, {}},
      {"SKORVEL_DRIVES unset", [](ServedSite& s) { s.DropEnv("SKORVEL_DRIVES"); }, Service::kRefuses, skorvel,
       "skorvel-serve: SKORVEL_DRIVES is not set: without it drive C: is the host's /", kNoServiceHere, false, {}},
      {"SKORVEL unset", [](ServedSite& s) { s.DropEnv("SKORVEL"); }, Service::kRefuses, skorvel,
       "skorvel-serve: SKORVEL is not set", kNoServiceHere, false, {}},
      {"the service's user cannot write SKORVEL's directory",
       [](ServedSite& s) { s.Chmod("SKORVEL", 0555); }, Service::kRefuses, skorvel,
       ") cannot make and rename files in ", kNoServiceHere, false, {}, true},
      {"SKORVEL.COM in the node's directory",
       [](ServedSite& s) { s.Write("RA/NODE2/SKORVEL.COM", s.Read("SKORVEL/SKORVEL.COM")); }, Service::kRuns,
       "C:\\RA\\NODE2\\SKORVEL", "",
       "SKORVEL.COM is in C:\\RA\\NODE2\\, where no skorvel-serve looks: copy it into the directory SKORVEL names, "
       "and start the service there; no screen changed\r\n",
       false, {}},
      {"the service stopped", {}, Service::kStopped, skorvel, "skorvel-serve: stopped",
       "skorvel-serve did not answer in 10 s: no screen changed; start it on the host\r\n", true,
       {"SKORVEL/SKORVEL2.REQ"}},
      {"the service killed during the run and started again", {}, Service::kKilledDuringTheRun, skorvel,
       "node 2: skorvel-serve: skorvel-serve was restarted while this request's run went on",
       "\r\nskorvel-serve: skorvel-serve was restarted while this request's run went on, and did not run it again; "
       "whether it changed the screens is not known (SKORVEL_LOG would say)\r\n",
       false, {"*"}},
  };
}

void RunCase(const std::string& dosbox, const SetupCase& c) {
  SCOPED_TRACE(c.label);
  ServedSite site;
  site.MakeDir("LOOP");
  if (c.service == Service::kKilledDuringTheRun) site.MakeNodeSlow();
  if (c.arrange) c.arrange(site);
  site.StartService();
  if (c.service == Service::kStopped) {
    ASSERT_EQ(site.StopService(), 0) << site.ServiceLog();
  }
  const auto before = site.Files();

  const auto started = Clock::now();
  DosBoxSession node2(dosbox, site,
                      "c:\ncd \\RA\\NODE2\n" + c.program + " #2 >C:\\LOOP\\OUT.TXT\necho done>C:\\LOOP\\DONE.TXT\n", 60s);
  auto restarted = started;
  if (c.service == Service::kKilledDuringTheRun) {
    const auto deadline = Clock::now() + 20s;
    while (!(site.CurrentAnswer("2") && site.CurrentAnswer("2")->mark == '-') && Clock::now() < deadline)
      std::this_thread::sleep_for(1ms);
    ASSERT_TRUE(site.CurrentAnswer("2")) << "the run never began\n" << site.ServiceLog();
    site.KillService();
    restarted = Clock::now();
    site.StartService();
  }
  ASSERT_TRUE(node2.WaitFor(site, "LOOP/DONE.TXT"));
  const auto waited = Clock::now() - restarted;
  EXPECT_EQ(site.Read("LOOP/OUT.TXT"), c.dos);
  if (c.waits) {
    EXPECT_GE(waited, 8s);
    EXPECT_LE(waited, 14s);
  } else {
    EXPECT_LT(waited, 8s) << "DOS waited as for a service that will not answer";
  }
  if (c.service != Service::kRefuses) site.StopService(30s);
  if (!c.logged.empty()) {
    EXPECT_NE(site.ServiceLog().find(c.logged), std::string::npos) << site.ServiceLog();
  }
  if (c.changed.count("*") == 0) {
    std::set<std::string> changed;
    for (const std::string& name : ChangedFiles(before, site.Files()))
      if (!name.starts_with("LOOP/") && name != "SKORVEL/SKORVEL.SRV") changed.insert(name);
    EXPECT_EQ(changed, c.changed);
  }
}

TEST(DosBoxSetupMistakes, EachSaysItsCauseWhereTheSysopLooks) {
  const std::string dosbox = NeededTool("dosbox", "dosbox");
  if (dosbox.empty()) return;
  for (const SetupCase& c : Cases()) {
    if (c.rootOnly && geteuid() != 0) continue;  // the bits bind only a user who is not root
    RunCase(dosbox, c);
  }
}

}  // namespace
}  // namespace skorvel::testing

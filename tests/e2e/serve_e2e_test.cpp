// skorvel-serve with the real skorvel on a real drive, its requests written as SKORVEL.COM writes
// them: each request one run in the DOS directory it names, bad requests refused with nothing
// run, nodes side by side, waiting requests answered at the start, SIGTERM after the run ends.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <algorithm>
#include <filesystem>
#include <sstream>
#include <thread>

#include <unistd.h>

#include "support/served_site.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

using namespace std::chrono_literals;

// The lines of the service's log that answer a request (not its start and stop lines).
std::vector<std::string> RequestLines(const std::string& log) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < log.size()) {
    std::size_t end = log.find('\n', start);
    if (end == std::string::npos) end = log.size();
    const std::string line = log.substr(start, end - start);
    start = end + 1;
    if (line.find(" skorvel-serve: answering") == std::string::npos &&
        line.find(" skorvel-serve: stop") == std::string::npos)
      lines.push_back(line);
  }
  return lines;
}

TEST(Serve, AnswersEachRequestWithTheReportOfOneRunInItsDirectory) {
  ServedSite site;
  ServedSite twin;  // the same runs made directly, for the reports they show
  site.StartService();
  for (int round = 1; round <= 4; ++round) {
    const std::string number = "1000000" + std::to_string(round);
    site.WriteRequest("2", RequestBytes(number, "C:\\RA\\NODE2", " #2"));
    const std::optional<Answer> answer = site.WaitForAnswer("2", number);
    ASSERT_TRUE(answer) << site.ServiceLog();
    const ProgramResult direct = twin.Run({"#2"}, "RA/NODE2");
    EXPECT_EQ(answer->report, direct.out) << "round " << round;
    EXPECT_EQ(site.Read("RA/TXT/WELCOME2.ANS"), site.Read("RA/TXT/LOGO" + std::to_string((round - 1) % 3 + 1) + ".ans"));
    EXPECT_FALSE(site.Exists("SKORVEL/SKORVEL2.REQ")) << "a taken request is gone";
  }
  // The working directory is the request's: the scratch files of node 2 go to C:\RA\NODE2, and
  // a tail without a node is the single-node run.
  site.WriteRequest("", RequestBytes("20000000", "C:\\RA\\NODE2", ""));
  ASSERT_TRUE(site.WaitForAnswer("", "20000000")) << site.ServiceLog();
  EXPECT_EQ(site.Read("RA/TXT/WELCOME.ANS"), site.Read("RA/TXT/LOGO1.ans"));
  site.WriteRequest("", RequestBytes("20000001", "c:\\ra\\node2", " /v"));
  const std::optional<Answer> version = site.WaitForAnswer("", "20000001");
  ASSERT_TRUE(version);
  EXPECT_EQ(version->report, twin.Run({"/V"}).out);

  const std::vector<std::string> lines = RequestLines(site.ServiceLog());
  ASSERT_EQ(lines.size(), 6u) << site.ServiceLog();
  // The example site has no Avatar designs of the news and goodbye screens: the report says so.
  EXPECT_NE(lines[0].find("node 2 \"#2\" in C:\\RA\\NODE2: installed LOGO1.ANS HEADLN1.ANS HEADLN1.AVT missing BYE1.ANS "
                          "BYE1.AVT missing ("),
            std::string::npos)
      << lines[0];
  EXPECT_NE(lines[4].find("no node \"\" in C:\\RA\\NODE2: installed LOGO1.ANS"), std::string::npos) << lines[4];
  EXPECT_EQ(site.StopService(), 0);
}

// SKORVEL_LOG in the service's environment reaches its runs: each served run adds the line a run
// started by hand adds, and only that.
TEST(Serve, ItsRunsAddTheirLinesToSkorvelLog) {
  const TempDrive logs;  // off the drive: the runs of both sites add to logs of their own
  ServedSite site;
  ServedSite twin;
  // The served runs work as the BBS's user, who owns the log directory, as the README advises.
  // The twin's direct runs, too: a run that stayed root on a root-owned BBS would add nothing
  // to a log in a directory that another account may write.
  if (geteuid() == 0) {
    ASSERT_TRUE(HandOverDrive(logs, kBbsUser, kBbsGroup));
    ASSERT_TRUE(HandOverDrive(twin, kBbsUser, kBbsGroup));
  }
  site.SetEnv("SKORVEL_LOG", logs.Path("served.log"));
  twin.SetEnv("SKORVEL_LOG", logs.Path("direct.log"));
  site.StartService();
  for (int round = 1; round <= 2; ++round) {
    const std::string number = "1500000" + std::to_string(round);
    site.WriteRequest("2", RequestBytes(number, "C:\\RA\\NODE2", " #2"));
    ASSERT_TRUE(site.WaitForAnswer("2", number)) << site.ServiceLog();
    twin.Run({"#2"}, "RA/NODE2");
  }
  EXPECT_EQ(site.StopService(), 0);
  // Each line without its time, which is all that differs.
  const auto untimed = [&](const std::string& name) {
    std::vector<std::string> lines;
    std::istringstream in(logs.Read(name));
    for (std::string line; std::getline(in, line);) lines.push_back(line.substr(line.find('\t')));
    return lines;
  };
  const std::vector<std::string> served = untimed("served.log");
  EXPECT_EQ(served.size(), 2u);
  EXPECT_EQ(served, untimed("direct.log"));
}

TEST(Serve, RefusesABadRequestWithItsLineAndRunsNothing) {
  struct Case {
    const char* label;
    std::string bytes;
    std::string line;  // the refusal on the DOS console, after the request number
  };
  const std::string why = "\r\nskorvel-serve: ";
  const std::string nothing = "; nothing was run\r\n";
  const Case cases[] = {
      {"empty", "", why + "the request is empty" + nothing},
      {"over-long", RequestBytes("30000001", "C:\\RA\\NODE2", " #2" + std::string(600, ' ')),
       why + "the request is over 512 bytes" + nothing},
      {"binary", std::string("30000002\r\nC:\\RA\\NODE2\r\n #2\0\x01\x02\r\n", 28),
       why + "the request holds bytes that are not text" + nothing},
      {"a directory off the drives", RequestBytes("30000003", "D:\\RA\\NODE2", " #2"),
       why + "the working directory D:\\RA\\NODE2 is no directory on the drives of SKORVEL_DRIVES" + nothing},
      {"a directory that is not there", RequestBytes("30000004", "C:\\RA\\NODE9", " #2"),
       why + "the working directory C:\\RA\\NODE9 is no directory on the drives of SKORVEL_DRIVES" + nothing},
      {"a tail with a second command line",
       RequestBytes("30000005", "C:\\RA\\NODE2", " #2") + "del C:\\RA\\CONFIG.RA\r\n",
       why + "the command tail holds a second command or a redirection (| < > or a line end)" + nothing},
      {"a tail with a pipe", RequestBytes("30000006", "C:\\RA\\NODE2", " #2 | del C:\\RA\\CONFIG.RA"),
       why + "the command tail holds a second command or a redirection (| < > or a line end)" + nothing},
  };
  ServedSite site;
  site.StartService();
  const auto before = site.Files();
  for (const Case& c : cases) {
    site.WriteRequest("2", c.bytes);
    const std::string number = c.bytes.size() >= 8 ? c.bytes.substr(0, 8) : "????????";
    const std::optional<Answer> answer = site.WaitForAnswer("2", number);
    ASSERT_TRUE(answer) << c.label << "\n" << site.ServiceLog();
    EXPECT_EQ(answer->report, c.line) << c.label;
    std::filesystem::remove(site.Path("SKORVEL/SKORVEL2.REP"));  // as SKORVEL.COM does once it read it
    EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{}) << c.label;
  }
  const std::vector<std::string> lines = RequestLines(site.ServiceLog());
  ASSERT_EQ(lines.size(), std::size(cases)) << site.ServiceLog();
  for (std::size_t i = 0; i < lines.size(); ++i)
    EXPECT_NE(lines[i].find("node 2: skorvel-serve: "), std::string::npos) << lines[i];
}

TEST(Serve, AnswersTheRequestsWaitingAtItsStartOnceAndRemovesOldAnswers) {
  ServedSite site;
  site.Write("SKORVEL/SKORVEL3.REP", "00000001+\r\nan answer nobody read\r\n");
  site.Write("SKORVEL/.SKORVEL1.REQ.taken", "taken by a service that was killed\r\n");
  site.WriteRequest("2", RequestBytes("40000002", "C:\\RA\\NODE2", " #2"));
  site.WriteRequest("1", RequestBytes("40000001", "C:\\RA\\NODE1", " #1"));
  site.StartService();
  ASSERT_TRUE(site.WaitForAnswer("1", "40000001")) << site.ServiceLog();
  ASSERT_TRUE(site.WaitForAnswer("2", "40000002")) << site.ServiceLog();
  std::this_thread::sleep_for(200ms);
  EXPECT_FALSE(site.Exists("SKORVEL/SKORVEL3.REP"));
  EXPECT_FALSE(site.Exists("SKORVEL/.SKORVEL1.REQ.taken"));
  EXPECT_EQ(site.Read("SKORVEL/SKORVEL2.NUM"), " 1 \r\n 1 \r\n 1 \r\n") << "one run of node 2, not two";
  EXPECT_EQ(RequestLines(site.ServiceLog()).size(), 2u) << site.ServiceLog();
  EXPECT_EQ(site.StopService(), 0);
}

TEST(Serve, RunsNodesSideBySideAndTakesARequestThatCameDuringItsNodesRunNext) {
  ServedSite site;
  site.MakeNodeSlow("1");
  site.MakeNodeSlow("2");
  site.StartService();
  site.WriteRequest("1", RequestBytes("50000001", "C:\\RA\\NODE1", " #1"));
  site.WriteRequest("2", RequestBytes("50000002", "C:\\RA\\NODE2", " #2"));
  ASSERT_TRUE(site.WaitForAnswer("1", "50000001", '-')) << site.ServiceLog();
  ASSERT_TRUE(site.WaitForAnswer("2", "50000002", '-')) << site.ServiceLog();
  const std::optional<Answer> first = site.CurrentAnswer("1");
  ASSERT_TRUE(first);
  EXPECT_EQ(first->mark, '-') << "node 1 still runs while node 2 has begun";

  site.WriteRequest("2", RequestBytes("50000003", "C:\\RA\\NODE2", " #2"));
  const std::optional<Answer> during = site.CurrentAnswer("2");
  ASSERT_TRUE(during);
  ASSERT_EQ(during->number + during->mark, "50000002-") << "the second request came while the first ran";
  EXPECT_TRUE(site.WaitForAnswer("2", "50000003", '+', 30s)) << site.ServiceLog();
  EXPECT_TRUE(site.WaitForAnswer("1", "50000001", '+', 30s)) << site.ServiceLog();
  EXPECT_EQ(RequestLines(site.ServiceLog()).size(), 3u) << site.ServiceLog();
  EXPECT_EQ(site.StopService(), 0);
}

TEST(Serve, StopsOnSigtermOnceTheRunGoingOnIsAnswered) {
  ServedSite site;
  site.MakeNodeSlow("2");
  site.StartService();
  site.WriteRequest("2", RequestBytes("60000001", "C:\\RA\\NODE2", " #2"));
  ASSERT_TRUE(site.WaitForAnswer("2", "60000001", '-')) << site.ServiceLog();
  EXPECT_EQ(site.StopService(30s), 0) << site.ServiceLog();
  const std::optional<Answer> answer = site.CurrentAnswer("2");
  ASSERT_TRUE(answer);
  EXPECT_EQ(answer->number + answer->mark, "60000001+");
  EXPECT_NE(answer->report.find(" Using file  : SLOW41.ANS"), std::string::npos) << answer->report;
  EXPECT_NE(site.ServiceLog().find("skorvel-serve: stopped"), std::string::npos);
  // Its own file stays, for SKORVEL.COM to know it stands where a service looks.
  EXPECT_TRUE(site.Read("SKORVEL/SKORVEL.SRV").starts_with("skorvel-serve stopped at ")) << site.Read("SKORVEL/SKORVEL.SRV");

  // A request after the end waits for the next start, and is answered then.
  site.WriteRequest("2", RequestBytes("60000002", "C:\\RA\\NODE2", " #2"));
  std::this_thread::sleep_for(100ms);
  EXPECT_TRUE(site.Exists("SKORVEL/SKORVEL2.REQ"));
  site.StartService();
  EXPECT_TRUE(site.Read("SKORVEL/SKORVEL.SRV").starts_with("skorvel-serve running as process "));
  EXPECT_TRUE(site.WaitForAnswer("2", "60000002", '+', 30s)) << site.ServiceLog();
  EXPECT_EQ(site.StopService(30s), 0);
}

// A run that prints without end cannot make the service's memory grow with it: the report is cut
// at 64 KiB, and the rest is read and dropped, so that the run is not held up on a full pipe and
// its request is answered.
TEST(Serve, CutsAReportOfMegabytesAndAnswersItsRequest) {
  const TempDrive programs;  // the service under another name, beside a skorvel that prints 8 MiB
  ASSERT_EQ(link((BuildDir() + "/skorvel-serve").c_str(), programs.Path("skorvel-serve").c_str()), 0) << errno;
  // It marks that it printed the whole: a run whose output was closed on it would end on SIGPIPE.
  programs.WriteScript("skorvel", "#!/bin/sh\nif /usr/bin/head -c 8388608 /dev/zero | /usr/bin/tr '\\0' x; then : >'" +
                                      programs.Path("printed") + "'; fi\n");
  // Started as root, the service runs as the BBS's user, who must reach the programs and leave
  // its mark beside them; the hard link is the build's own file, so it keeps its owner.
  ASSERT_EQ(::chmod(programs.Root().c_str(), 0777), 0);
  ServedSite site;
  site.StartService(programs.Path("skorvel-serve"));
  site.WriteRequest("2", RequestBytes("70000001", "C:\\RA\\NODE2", " #2"));
  const std::optional<Answer> answer = site.WaitForAnswer("2", "70000001", '+', 60s);
  ASSERT_TRUE(answer) << site.ServiceLog();
  EXPECT_EQ(answer->report, std::string(64 * 1024, 'x'));
  EXPECT_TRUE(programs.Exists("printed"));
  EXPECT_EQ(site.StopService(), 0) << site.ServiceLog();
}

// The options as the other programs read them; a service takes no other word, and says so with
// status 2 before it serves anything.
TEST(Serve, AnswersItsOptionsAndRefusesOtherArguments) {
  const std::string tryHelp = "Try 'skorvel-serve --help' for more information.\n";
  const std::string noArguments =
      "skorvel-serve: takes no arguments but its options; the variables say what to serve\n" + tryHelp;
  struct Case {
    const char* label;
    std::vector<std::string> args;
    int status;
    bool help;        // the standard output is the help text
    std::string out;  // else the standard output
    std::string err;
  };
  const Case cases[] = {
      {"--help", {"--help"}, 0, true, "", ""},
      {"-h", {"-h"}, 0, true, "", ""},
      {"--help before another word", {"--help", "extra"}, 0, true, "", ""},
      {"--version", {"--version"}, 0, false, "skorvel-serve 1.7\n", ""},
      {"an unknown option", {"--frobnicate"}, 2, false, "",
       "skorvel-serve: unrecognized option '--frobnicate'\n" + tryHelp},
      {"a word", {"#2"}, 2, false, "", noArguments},
      {"a word after --", {"--", "#2"}, 2, false, "", noArguments},
      {"an option after a word", {"#2", "--help"}, 2, false, "", noArguments},
      // "--" alone ends the options: the service reads its variables, and has none here.
      {"-- alone", {"--"}, 1, false, "",
       "skorvel-serve: SKORVEL_DRIVES is not set: without it drive C: is the host's /, not the BBS's drive; set it "
       "as the emulator mounts the drives, such as SKORVEL_DRIVES='C=/srv/bbs/drive_c'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const ProgramResult run = RunProgram(BuildDir() + "/skorvel-serve", {c.args, {}, "/", ""});
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.err, c.err);
    if (!c.help) {
      EXPECT_EQ(run.out, c.out);
      continue;
    }
    EXPECT_TRUE(run.out.starts_with("Usage: skorvel-serve [--help | --version]\n")) << run.out;
    for (const char* part : {"--version", "SKORVEL_DRIVES", "RA", "SKORVEL.COM", "systemctl enable --now skorvel-serve",
                             "/etc/default/skorvel-serve", "SIGTERM", "man skorvel-serve"})
      EXPECT_NE(run.out.find(part), std::string::npos) << part;
    std::size_t start = 0;
    for (std::size_t end; (end = run.out.find('\n', start)) != std::string::npos; start = end + 1)
      EXPECT_LE(end - start, 80u) << run.out.substr(start, end - start);
  }
}

// Each setting a run needs is checked before anything is served, with one line that names the
// variable and the fix: a run would say it in DOS, in words that send the sysop elsewhere.
TEST(Serve, RefusesSettingsItCannotServe) {
  const TempDrive drive;
  drive.MakeDir("SKORVEL");
  const std::pair<std::string, std::string> drives = {"SKORVEL_DRIVES", drive.DrivesValue()};
  const std::pair<std::string, std::string> ra = {"RA", "C:\\RA"};
  const std::pair<std::string, std::string> skorvel = {"SKORVEL", "C:\\SKORVEL"};
  struct Case {
    const char* label;
    std::vector<std::pair<std::string, std::string>> env;
    std::string error;
  };
  const Case cases[] = {
      {"no SKORVEL_DRIVES", {ra, skorvel},
       "skorvel-serve: SKORVEL_DRIVES is not set: without it drive C: is the host's /, not the BBS's drive"},
      {"an empty SKORVEL_DRIVES", {{"SKORVEL_DRIVES", ""}, ra, skorvel}, "skorvel-serve: SKORVEL_DRIVES is not set"},
      {"no RA", {drives, skorvel},
       "skorvel-serve: RA is not set: every run needs the DOS name of the BBS directory, such as RA='C:\\RA'\n"},
      {"no SKORVEL", {drives, ra},
       "skorvel-serve: SKORVEL is not set: set it to the DOS name of SKORVEL's directory, where SKORVEL.COM is, "
       "such as SKORVEL='C:\\SKORVEL'\n"},
      {"SKORVEL without its drive", {drives, ra, {"SKORVEL", "\\SKORVEL"}},
       "skorvel-serve: SKORVEL: \"\\SKORVEL\" is no directory on the drives of SKORVEL_DRIVES (" + drive.DrivesValue() +
           "): it must be a full DOS name, a drive letter, a colon and a path, of the directory where SKORVEL.COM is"},
      {"SKORVEL not there", {drives, ra, {"SKORVEL", "C:\\NOWHERE"}},
       "skorvel-serve: SKORVEL: \"C:\\NOWHERE\" is no directory on the drives of SKORVEL_DRIVES"},
      {"a malformed SKORVEL_DRIVES", {{"SKORVEL_DRIVES", "C"}, ra, skorvel},
       "skorvel-serve: SKORVEL_DRIVES: \"C\" is not LETTER=DIRECTORY"},
  };
  for (const Case& c : cases) {
    const ProgramResult run = RunProgram(BuildDir() + "/skorvel-serve", {{}, c.env, "/", ""});
    EXPECT_EQ(run.status, 1) << c.label;
    EXPECT_EQ(run.err.substr(0, c.error.size()), c.error) << c.label << ": " << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << c.label << ": " << run.err;
  }
}

// The user the service works as may not make files in SKORVEL's directory: every request would
// fail, and the DOS side would take it for a stopped service. It says so, and serves nothing.
TEST(Serve, RefusesADirectoryItCannotWrite) {
  ServedSite site;
  site.WriteRequest("2", RequestBytes("45000001", "C:\\RA\\NODE2", " #2"));
  std::vector<std::string> args;
  std::string program = BuildDir() + "/skorvel-serve";
  if (geteuid() == 0) {
    // Root may write anywhere: the service runs as the BBS's user, as its unit starts it.
    ASSERT_TRUE(HandOverDrive(site, kBbsUser, kBbsGroup));
    args = {"--reuid=" + std::to_string(kBbsUser), "--regid=" + std::to_string(kBbsGroup), "--clear-groups", program};
    program = "/usr/bin/setpriv";
  }
  site.Chmod("SKORVEL", 0555);
  const auto before = site.Files();
  const ProgramResult run = RunProgram(program, {args, site.env, "/", ""});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find(") cannot make and rename files in " + site.Path("SKORVEL") +
                         ": Permission denied; run the service as the BBS's user, or give this user write permission there"),
            std::string::npos)
      << run.err;
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  EXPECT_EQ(ChangedFiles(before, site.Files()), std::vector<std::string>{});
  site.Chmod("SKORVEL", 0755);
}

}  // namespace
}  // namespace skorvel::testing

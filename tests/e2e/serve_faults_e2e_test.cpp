// skorvel-serve after the faults a BBS meets: a request whose writer has not closed it yet, a
// service killed during a run and started again, a full drive, a request it may not take. Each
// through the real service and skorvel: the line the DOS side gets and the one the log holds,
// within SKORVEL.COM's 10 s, and that the node's next request is answered.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>
#include <thread>

#include "support/program.h"
#include "support/served_site.h"
#include "support/temp_mount.h"
#include "support/unprivileged.h"

namespace skorvel::testing {
namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// The file made empty as DOS opens it, its bytes put in when DOS closes it 0.3 s later, while
// the service starts: the request is answered, not refused as empty.
TEST(ServeAfterFaults, ARequestWrittenSlowlyWhileTheServiceStartsIsAnswered) {
  ServedSite site;
  const std::string path = site.Path("SKORVEL/SKORVEL2.REQ");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(fd, 0);
  site.StartService();
  ASSERT_TRUE(site.WaitForLog("skorvel-serve: answering")) << site.ServiceLog();
  std::this_thread::sleep_for(300ms);
  const std::string bytes = RequestBytes("50000001", "C:\\RA\\NODE2", " #2");
  ASSERT_EQ(write(fd, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
  ASSERT_EQ(close(fd), 0);
  const std::optional<Answer> answer = site.WaitForAnswer("2", "50000001", '+', 10s);
  ASSERT_TRUE(answer) << site.ServiceLog();
  EXPECT_NE(answer->report.find(" Using file  : LOGO1.ANS"), std::string::npos) << answer->report;
  EXPECT_EQ(site.ServiceLog().find("empty"), std::string::npos) << site.ServiceLog();
  EXPECT_EQ(site.StopService(), 0);
}

// kill -9 of the service while a run goes on: the run ends by itself; the service started again
// answers the request it had taken at once, with what it knows, and the node's next request works.
TEST(ServeAfterFaults, AServiceKilledDuringARunAnswersItsTakenRequestWhenStartedAgain) {
  for (const bool runLog : {false, true}) {
    SCOPED_TRACE(runLog ? "with SKORVEL_LOG" : "without SKORVEL_LOG");
    ServedSite site;
    const TempDrive logs;
    if (runLog) {
      if (geteuid() == 0) {
        ASSERT_TRUE(HandOverDrive(logs, kBbsUser, kBbsGroup));
      }
      site.SetEnv("SKORVEL_LOG", logs.Path("skorvel.log"));
    }
    site.MakeNodeSlow("2");
    site.StartService();
    site.WriteRequest("2", RequestBytes("51000001", "C:\\RA\\NODE2", " #2"));
    ASSERT_TRUE(site.WaitForAnswer("2", "51000001", '-')) << site.ServiceLog();
    site.KillService();
    const auto restart = Clock::now();
    site.StartService();
    const std::optional<Answer> answer = site.WaitForAnswer("2", "51000001", '+', 10s);
    ASSERT_TRUE(answer) << site.ServiceLog();
    EXPECT_LT(SecondsSince(restart), 10.0);
    const std::string line = std::string("skorvel-serve: skorvel-serve was restarted while this request's run went on, ") +
                             "and did not run it again; " +
                             (runLog ? "its line in SKORVEL_LOG says what the run installed"
                                     : "whether it changed the screens is not known (SKORVEL_LOG would say)");
    EXPECT_EQ(answer->report, "\r\n" + line + "\r\n");
    EXPECT_NE(site.ServiceLog().find("node 2: " + line), std::string::npos) << site.ServiceLog();
    site.WriteRequest("2", RequestBytes("51000002", "C:\\RA\\NODE2", " #2"));
    EXPECT_TRUE(site.WaitForAnswer("2", "51000002", '+', 30s)) << site.ServiceLog();
    EXPECT_EQ(site.StopService(30s), 0);
  }
}

// SKORVEL's directory on a full drive: DOS makes the request but cannot put its bytes in. The
// log says the drive is full, at once; once there is room again the next request is answered.
TEST(ServeAfterFaults, AFullDriveIsSaidSo) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a small file system of its own";
  ServedSite site;
  std::map<std::string, std::string> kept;
  for (const auto& entry : std::filesystem::directory_iterator(site.Path("SKORVEL")))
    kept[entry.path().filename().string()] = site.Read("SKORVEL/" + entry.path().filename().string());
  const TempMount small(site.Path("SKORVEL"), "tmpfs", "size=64k,mode=0755");
  if (!small.Mounted()) GTEST_SKIP() << "cannot mount a tmpfs here: " << std::strerror(small.Error());
  for (const auto& [name, bytes] : kept) site.Write("SKORVEL/" + name, bytes);
  {
    // Fill it to the last block.
    const int filler = open(site.Path("SKORVEL/FILLER").c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
    ASSERT_GE(filler, 0);
    const std::string block(4096, 'x');
    while (write(filler, block.data(), block.size()) > 0) {
    }
    close(filler);
  }
  site.StartService();
  ASSERT_TRUE(site.WaitForLog("skorvel-serve: answering")) << site.ServiceLog();
  const int request = open(site.Path("SKORVEL/SKORVEL2.REQ").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  ASSERT_GE(request, 0);
  close(request);
  EXPECT_TRUE(site.WaitForLog(
                         "node 2: skorvel-serve: the request is empty: the drive of SKORVEL's directory is full, so DOS "
                         "could not write it; nothing was run",
                         3s))
      << site.ServiceLog();
  std::filesystem::remove(site.Path("SKORVEL/FILLER"));
  site.WriteRequest("2", RequestBytes("52000001", "C:\\RA\\NODE2", " #2"));
  EXPECT_TRUE(site.WaitForAnswer("2", "52000001", '+', 30s)) << site.ServiceLog();
  EXPECT_EQ(site.StopService(), 0);
}

// A request the service may not take (another account's file in a sticky directory) is logged,
// once, with the host's words; the DOS side's next request is taken as soon as it can be.
TEST(ServeAfterFaults, ARequestThatCannotBeTakenIsLogged) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root for a file of another account";
  ServedSite site;
  site.StartService();
  ASSERT_TRUE(site.WaitForLog("skorvel-serve: answering")) << site.ServiceLog();
  // Sticky, and another account's: only a file's owner may rename it.
  ASSERT_EQ(::chown(site.Path("SKORVEL").c_str(), 34567, 34567), 0);
  site.Chmod("SKORVEL", 01777);
  site.WriteRequest("2", RequestBytes("53000001", "C:\\RA\\NODE2", " #2"));  // root's: the service's user may not rename it
  EXPECT_TRUE(site.WaitForLog("node 2: skorvel-serve: SKORVEL2.REQ cannot be taken: Operation not permitted; nothing was run"))
      << site.ServiceLog();
  std::this_thread::sleep_for(1500ms);
  const std::string log = site.ServiceLog();
  EXPECT_EQ(log.find("cannot be taken"), log.rfind("cannot be taken")) << "one line, not one a second\n" << log;
  ASSERT_EQ(::chown(site.Path("SKORVEL").c_str(), kBbsUser, kBbsGroup), 0);
  site.Chmod("SKORVEL", 0755);
  site.WriteRequest("2", RequestBytes("53000002", "C:\\RA\\NODE2", " #2"));
  EXPECT_TRUE(site.WaitForAnswer("2", "53000002", '+', 30s)) << site.ServiceLog();
  EXPECT_EQ(site.StopService(), 0);
}

}  // namespace
}  // namespace skorvel::testing

// The service is started and stopped by the test, its log kept beside the drive, not on it.
#include "support/served_site.h"

#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>
#include <thread>

#include "support/unprivileged.h"

namespace skorvel::testing {

std::string RequestBytes(const std::string& number, const std::string& directory, const std::string& tail) {
  // CurrentAnswer reads back a number of eight characters, so a test that waits for the answer
  // needs a number of that length, such as 00000042.
  return number + "\r\n" + directory + "\r\n" + tail + "\r\n";
}

ServedSite::ServedSite() {
  // The example's files go in first: the control files of both nodes are copies of the skorvel.CTL
  // written here.
  for (const auto& [name, bytes] : FilesBelow(SourceDir() + "/examples/site")) Write(name, bytes);
  Write("SKORVEL/skorvel1.CTL", Read("SKORVEL/skorvel.CTL"));
  Write("SKORVEL/skorvel2.CTL", Read("SKORVEL/skorvel.CTL"));
  MakeDir("RA/NODE1");
  MakeDir("RA/NODE2");
  Write("SKORVEL/SKORVEL.COM", *ReadHostFile(SourceDir() + "/dos/SKORVEL.COM"));
}

// Members go in reverse order of declaration: service_ kills and reaps the service before own_,
// which holds its log, and the base class's drive are torn down.
ServedSite::~ServedSite() = default;

void ServedSite::StartService(const std::string& service) {
  // Started as root, the service works as the owner of SKORVEL's directory, and refuses root:
  // the BBS belongs to a user of its own, as a sysop sets one up.
  if (geteuid() == 0 && !HandOverDrive(*this, kBbsUser, kBbsGroup)) throw std::runtime_error("cannot hand over " + Root());
  // env is copied now, so a later SetEnv does not reach a service already running. The drive's
  // root is its working directory.
  service_ = std::make_unique<BackgroundProgram>(service.empty() ? BuildDir() + "/skorvel-serve" : service,
                                                 ProgramRun{{}, env, Root(), ""},
                                                 own_.Path("service.log"));
  // Until it watches and has written its own file: what a test looks at next is after its start.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  // The log was truncated before the service started, so the line cannot come from an earlier one.
  // An early end stops the wait, and so do ten seconds without the line; neither throws, and the
  // log shows what happened.
  while (ServiceLog().find("skorvel-serve: answering") == std::string::npos && service_->Running() &&
         std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

int ServedSite::StopService(std::chrono::milliseconds limit) {
  // -1 also stands for a service that was not started. After an end already seen, no signal is
  // sent and the stored status comes back, such as 137 after KillService.
  if (!service_) return -1;
  service_->Signal(SIGTERM);
  return service_->WaitForEnd(limit);
}

void ServedSite::KillService() {
  if (!service_) return;
  service_->Signal(SIGKILL);
  // The wait reaps the process, so that what follows sees it gone.
  service_->WaitForEnd(std::chrono::seconds(10));
}

// A log that cannot be read counts as empty, so the waiting loops can simply look again.
std::string ServedSite::ServiceLog() const { return ReadHostFile(own_.Path("service.log")).value_or(""); }

void ServedSite::WriteRequest(const std::string& node, const std::string& bytes) const {
  const std::string path = Path("SKORVEL/SKORVEL" + node + ".REQ");
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  // The request must go out whole in one write; a short write throws, as do a failed open and a
  // failed close.
  if (fd < 0 || write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size()) || close(fd) != 0)
    throw std::runtime_error("cannot write " + path);
}

std::optional<Answer> ServedSite::CurrentAnswer(const std::string& node) const {
  const std::optional<std::string> bytes = ReadHostFile(Path("SKORVEL/SKORVEL" + node + ".REP"));
  // Bytes 0 to 7 are the number, byte 8 the mark, bytes 9 and 10 the line end, and the report
  // starts at 11. So 00000042+ CR LF OK gives number 00000042, mark + and report OK. A shorter
  // file counts as no answer yet, while exactly 11 bytes are an answer with an empty report.
  if (!bytes || bytes->size() < 11) return std::nullopt;
  return Answer{bytes->substr(0, 8), (*bytes)[8], bytes->substr(11)};
}

std::optional<Answer> ServedSite::WaitForAnswer(const std::string& node, const std::string& number, char mark,
                                                std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Looks at least once, even with a limit of 0. An answer left from an earlier request, or one
  // with the other mark, is passed over until the wanted one replaces it.
  do {
    std::optional<Answer> answer = CurrentAnswer(node);
    if (answer && answer->number == number && answer->mark == mark) return answer;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  } while (std::chrono::steady_clock::now() < deadline);
  return std::nullopt;
}

bool ServedSite::WaitForLog(const std::string& part, std::chrono::milliseconds limit) const {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // The whole log is searched from its start, so a part logged before the call counts at once.
  while (ServiceLog().find(part) == std::string::npos) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return true;
}

void ServedSite::MakeNodeSlow(const std::string& node) {
  std::string control = "CYCLE N\r\n";
  for (int entry = 1; entry <= 4; ++entry)
    control += "INPUT NAME SLOW" + std::to_string(entry) + "\r\nOUTPUT NAME SLOWOUT" + std::to_string(entry) + "\r\n";
  // The same name as the constructor's control file for nodes 1 and 2, so the slow entries take
  // the place of the example's.
  Write("SKORVEL/skorvel" + node + ".CTL", control);
  // The name is the entry's input name and then variant number 1: entry 3 gets SLOW31.ans.
  for (int entry = 1; entry <= 4; ++entry) Write("RA/TXT/SLOW" + std::to_string(entry) + "1.ans", "slow");
}

}  // namespace skorvel::testing

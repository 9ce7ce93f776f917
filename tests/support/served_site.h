// The example BBS with SKORVEL.COM in C:\SKORVEL and skorvel-serve answering its requests.
#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <sys/types.h>

#include "support/program.h"
#include "support/site_fixture.h"
#include "support/temp_drive.h"
#include "support/unprivileged.h"

namespace skorvel::testing {

/// A request as SKORVEL.COM writes it: number, DOS working directory, command tail, CR LF each.
std::string RequestBytes(const std::string& number, const std::string& directory, const std::string& tail);

/// An answer as skorvel-serve reads back: the mark after the request number ('-' while the run
/// goes on, '+' with the report) and the report.
struct Answer {
  std::string number;
  char mark = 0;
  std::string report;
};

/// The example site (examples/site) on drive C with a control file for nodes 1 and 2 (the
/// example's), their working directories C:\RA\NODE1 and NODE2, and SKORVEL.COM in C:\SKORVEL.
/// Started as root, the service works on a drive handed to kBbsUser and kBbsGroup.
class ServedSite : public SiteFixture {
 public:
  ServedSite();
  ~ServedSite();

  /// Starts build/skorvel-serve with the site's env; its standard error goes to ServiceLog().
  /// As root, the drive (every entry below it) is first handed to kBbsUser and kBbsGroup.
  /// Returns once it answers (its line "answering ..." logged), or has ended.
  /// `service`, where given, is another name of that program (a hard link), whose runs are of
  /// the skorvel beside it: a program of the test's own.
  void StartService(const std::string& service = "");
  /// SIGTERM, then waits up to `limit` for its end: its exit status, or -1 while it runs on.
  int StopService(std::chrono::milliseconds limit = std::chrono::seconds(10));
  /// SIGKILL, as a crash or `kill -9` ends it: its runs go on. Waits for its end.
  void KillService();
  std::string ServiceLog() const;

  /// Writes the node's request as DOS does (SKORVEL2.REQ made, written and closed).
  void WriteRequest(const std::string& node, const std::string& bytes) const;
  /// The node's answer as it stands, if there is one.
  std::optional<Answer> CurrentAnswer(const std::string& node) const;
  /// Waits up to `limit` for the node's answer with `number` and `mark`.
  std::optional<Answer> WaitForAnswer(const std::string& node, const std::string& number, char mark = '+',
                                      std::chrono::milliseconds limit = std::chrono::seconds(20)) const;
  /// Waits up to `limit` for the service's log to hold `part`; false when it does not by then.
  bool WaitForLog(const std::string& part, std::chrono::milliseconds limit = std::chrono::seconds(10)) const;
  /// Gives the node four entries drawn from the clock with one variant each: a run takes about
  /// half a second a draw, so that it is still going when a test looks.
  void MakeNodeSlow(const std::string& node = "2");

 private:
  TempDrive own_;  // the service's log, off the drive
  std::unique_ptr<BackgroundProgram> service_;
};

}  // namespace skorvel::testing

// A failure names the program and the operation it stopped in, e.g. "in module SKORVEL at KILL C:\X.LAX".
#include "run/failure_report.h"

#include <string>

#include "dos/terminal.h"
#include "text/console.h"

namespace skorvel {

std::string FailureLine(const dos::Failure& failure) {
  return std::string(dos::MessageOf(failure.code)) + " in module SKORVEL at " + failure.place;
}

void ReportFailure(const dos::Failure& failure, std::string_view causeLine) {
  ShowLine();
  // Above the report's line, which stays the last: a script or the service's log takes that one.
  if (!causeLine.empty()) ShowLine(causeLine);
  Show(FailureLine(failure));
  ShowLine();
  if (dos::StandardInputIsTerminal() && dos::StandardOutputIsTerminal()) {
    Show("Hit any key to return to system");
    FlushConsole();
    dos::WaitForKey();
  }
}

}  // namespace skorvel

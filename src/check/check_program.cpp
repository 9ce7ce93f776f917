// The check's entry: drives, the check, the report; its exit status tells a script the outcome.
#include "check/check_program.h"

#include <new>
#include <string>

#include "check/check_text.h"
#include "check/site_check.h"
#include "dos/code_page.h"
#include "dos/failure.h"
#include "dos/terminal.h"

namespace skorvel::check {
namespace {

constexpr int kCouldNotStart = 2;

// On a terminal each character of the report (a site name in code page 437) as a console cell
// shows it, so no text of the site can steer the terminal; only the line ends stay.
std::string ForTerminal(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (const char c : text) {
    if (c == '\n') shown += c;
    else dos::AppendTerminalCell(shown, c);
  }
  return shown;
}

void Show(const std::string& text) {
  dos::WriteStandardOutput(dos::StandardOutputIsTerminal() ? ForTerminal(text) : text);
  dos::FlushStandardOutput();
}

}  // namespace

int RunCheck(std::string_view commandTail, const ProgramStart& start) {
  if (!start.drivesError.empty()) {
    Show(start.drivesError + "\n");
    return kCouldNotStart;
  }
  const dos::BbsRights& rights = start.rights;
  // Started as root, the check reads with the rights a run would have (taken on before the
  // program read its options): it sees what a run would see, and a link to a file only root may
  // read tells it nothing. A change of user that the host refused leaves a root the BBS did not
  // choose: it reads nothing.
  if (rights.kind == dos::BbsRights::Kind::kRefused) {
    Show(rights.line + "\n");
    return kCouldNotStart;
  }
  try {
    const SiteCheck check = CheckSite(start.drives, commandTail);
    Show(CheckText(check));
    return ExitStatus(check);
  } catch (const std::bad_alloc&) {
    Show(std::string(dos::MessageOf(dos::kOutOfMemory)) + "\n");
  }
  return kCouldNotStart;
}

}  // namespace skorvel::check

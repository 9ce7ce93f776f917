// The environment listed by "set" into the scratch file, read back for RA and SKORVEL, then deleted.
#include "site/environment_capture.h"

#include <optional>
#include <string>
#include <string_view>

#include "dos/letter_case.h"
#include "run/command_runner.h"
#include "site/cause_lines.h"
#include "text/console.h"
#include "text/files.h"
#include "text/text.h"

namespace skorvel {
namespace {

// The value of a "NAME=value" line of the listing, upper-cased, where the line names `name`.
void TakeValue(const std::string& upperLine, std::string_view name, std::string& value) {
  if (upperLine.size() > name.size() && upperLine.starts_with(name) && upperLine[name.size()] == '=')
    value = upperLine.substr(name.size() + 1);
}

// The listing is the first file a run makes: in a working directory it may not write, the
// run ends before it, and the line names the host directory (the DOS messages of a scratch
// file that could not be made name none).
void RequireWritableWorkingDirectory(const RunContext& context) {
  const std::optional<std::string> cause = UnwritableWorkingDirectory(context.drives, context.scratchFileName);
  if (!cause) return;
  const std::string line = CauseLine(*cause);
  ShowLine(line);
  ShowLine();
  throw EarlyEnd{Trim(line)};
}

}  // namespace

void TakeEnvironmentListing(RunContext& context, TextFile& listing) {
  context.bbsDirectory.clear();
  context.programDir.clear();
  std::string line;
  while (!listing.AtEnd()) {
    listing.ReadLineInto(line);
    for (char& c : line) c = dos::UpperLetter(c);
    // A later line overrides an earlier one.
    TakeValue(line, kBbsVariable, context.bbsDirectory);
    TakeValue(line, kProgramVariable, context.programDir);
  }
}

void CaptureEnvironment(RunContext& context) {
  RequireWritableWorkingDirectory(context);
  ReadCommandOutput(context, "set", context.scratchFileName,
                    [&](TextFile& listing) { TakeEnvironmentListing(context, listing); });
}

}  // namespace skorvel

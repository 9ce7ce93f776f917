// The environment listed by "set" into the scratch file, read back for RA and SKORVEL, then deleted.
#include "site/environment_capture.h"

#include <string_view>

#include "run/files.h"
#include "run/text.h"
#include "run/command_interpreter.h"

namespace skorvel {
namespace {

constexpr std::string_view kBbsVariable = "RA=";
constexpr std::string_view kProgramVariable = "SKORVEL=";

}  // namespace

void TakeEnvironmentListing(RunContext& context, TextFile& listing) {
  context.bbsDirectory.clear();
  context.programDir.clear();
  while (!listing.AtEnd()) {
    const std::string line = UpperCase(listing.ReadLine());
    // A later line overrides an earlier one.
    if (line.starts_with(kBbsVariable)) context.bbsDirectory = line.substr(kBbsVariable.size());
    if (line.starts_with(kProgramVariable)) context.programDir = line.substr(kProgramVariable.size());
  }
}

void CaptureEnvironment(RunContext& context) {
  ReadCommandOutput("set", context.scratchFileName, [&](TextFile& listing) { TakeEnvironmentListing(context, listing); });
}

}  // namespace skorvel

// How a run of skorvel ended: what its log line says, and the exit status a script may ask for.
#pragma once

#include <string>
#include <string_view>

#include "dos/run_outcome.h"

namespace skorvel {

struct RunEnd {
  // The outcome record's own kinds (kDone: every entry walked, the state saved): one list of ends.
  using Kind = dos::RunOutcome::End;
  Kind kind = Kind::kDone;
  std::string text;  // the failure report's line, or the early end's message
};

/// The exit status: 0 for every end, unless `exitStatusSetting` (SKORVEL_EXIT_STATUS) is "1":
/// then 1 after a failure report and 2 after an early end. A node loop under `set -e`
/// thus never stops unless the sysop asks for it.
inline int ExitStatus(RunEnd::Kind kind, const char* exitStatusSetting) {
  if (exitStatusSetting == nullptr || std::string_view(exitStatusSetting) != "1") return 0;
  return kind == RunEnd::Kind::kFailure ? 1 : kind == RunEnd::Kind::kEarlyEnd ? 2 : 0;
}

}  // namespace skorvel

// One entry as a run would meet it: its variants, the screens now, what the next run installs.
#pragma once

#include "check/problems.h"
#include "check/site_check.h"

namespace skorvel::check {

/// The census, the output screens and the choice of the entry at `position` (1 for the first), all read-only;
/// every problem a run would meet with it goes to `problems`.
EntryCheck CheckEntry(const RunContext& context, int position, DistinctLines& problems);

/// The problem of a file whose last part is longer than 8 + 3: how a DOS emulator shows it.
void TellLongName(const std::string& name, DistinctLines& problems);

}  // namespace skorvel::check

// One run of SKORVEL: the fixed order of its steps.
#pragma once

#include <string_view>

#include "run/run_context.h"

namespace skorvel {

/// Runs every step in order. An anticipated end throws EarlyEnd and an
/// unanticipated one dos::Failure; the entry point catches both.
void RunSkorvel(RunContext& context, std::string_view commandTail);

/// The walk of one entry, `number` 1 for the first: header lines, census, choice, installation.
void WalkEntry(RunContext& context, ScreenEntry& entry, int number);

}  // namespace skorvel

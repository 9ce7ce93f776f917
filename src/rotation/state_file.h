// The state file: the last variant of each entry, carried from one run to the next.
#pragma once

#include "run/run_context.h"

namespace skorvel {

void LoadStateFile(RunContext& context);
void SaveStateFile(const RunContext& context);

}  // namespace skorvel

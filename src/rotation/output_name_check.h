// The check that no entry's output screen is one of the variants that the rotation copies from.
#pragma once

#include "run/run_context.h"

namespace skorvel {

/// Ends the run, before any file is changed, when an output name (trimmed, with its node
/// character) is a variant name of any entry's input name as the census counts them: the
/// copy would overwrite that design. The message names both.
void RefuseOutputNamesOfVariants(const RunContext& context);

}  // namespace skorvel

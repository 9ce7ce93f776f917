// The census: how many variants an entry has; the old output screens removed.
#pragma once

#include <string>

#include "run/run_context.h"

namespace skorvel {

/// The variant count; ends the run when there are none.
int TakeCensus(const RunContext& context, const std::string& inputName, const std::string& outputName);

}  // namespace skorvel

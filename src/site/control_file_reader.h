// The control file: options and screen entries.
#pragma once

#include "run/run_context.h"

namespace skorvel {

void ReadControlFile(RunContext& context);

}  // namespace skorvel

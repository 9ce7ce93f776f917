// The BBS directory (RA) and the program's directory (SKORVEL) from the environment listing.
#pragma once

#include "run/run_context.h"

namespace skorvel {

void CaptureEnvironment(RunContext& context);

}  // namespace skorvel

// CONFIG.RA: the site details and the text-file directory.
#pragma once

#include "run/run_context.h"

namespace skorvel {

void ReadBbsConfiguration(RunContext& context);

}  // namespace skorvel

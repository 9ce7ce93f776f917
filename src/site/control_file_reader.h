// The control file: options and screen entries.
#pragma once

#include "run/run_context.h"

namespace skorvel {

void ReadControlFile(RunContext& context);

/// When the control file holds an LF that follows no CR (a file saved with Linux line
/// ends, which reads as one long line), one line that says so and how to convert it.
void ShowLineEndNotice(const RunContext& context);

}  // namespace skorvel

// The process's standard output and the keyboard wait of the failure report.
#pragma once

#include <string_view>

namespace dos {

bool StandardOutputIsTerminal();
bool StandardInputIsTerminal();

/// Queues bytes for standard output; they are written at the latest by FlushStandardOutput.
void WriteStandardOutput(std::string_view bytes);
/// From the first flush on, SIGPIPE is ignored, so that a closed pipe cannot end the run
/// with a status other than 0; a program started by the run should get the default back.
void FlushStandardOutput();

/// Discards keys typed ahead, then waits for one key, which is not echoed.
void WaitForKey();

}  // namespace dos

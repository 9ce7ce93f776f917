// The process's standard output and the keyboard wait of the failure report.
#pragma once

#include <string_view>

namespace dos {

bool StandardOutputIsTerminal();
bool StandardInputIsTerminal();

/// Queues bytes for standard output; they are written at the latest by FlushStandardOutput.
void WriteStandardOutput(std::string_view bytes);
void FlushStandardOutput();

/// Discards keys typed ahead, then waits for one key, which is not echoed.
void WaitForKey();

}  // namespace dos

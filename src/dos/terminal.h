// The process's standard output and the keyboard wait of the failure report.
#pragma once

#include <string_view>

namespace dos {

bool StandardOutputIsTerminal();
bool StandardInputIsTerminal();

/// Queues bytes for standard output; they are written at the latest by FlushStandardOutput.
void WriteStandardOutput(std::string_view bytes);
/// Writes what is queued; a reader that went away makes the bytes go nowhere, and the run goes on.
void FlushStandardOutput();

/// Writes bytes to the standard error at once, after what is queued for the standard output.
void WriteStandardError(std::string_view bytes);

/// Discards keys typed ahead, then waits for one key, which is not echoed.
void WaitForKey();

}  // namespace dos

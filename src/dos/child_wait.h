// The wait for a program this process started, to a bound.
#pragma once

#include <chrono>
#include <sys/types.h>

namespace dos {

/// Waits for the child process to end, `bound` at most. One still running then is ended
/// (SIGKILL: it has stopped answering) and reaped; false then. Its exit status is not looked at.
bool AwaitChild(pid_t child, std::chrono::milliseconds bound);

}  // namespace dos

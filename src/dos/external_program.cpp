// posix_spawn of the external command interpreter, and the wait for it, to a bound.
#include "dos/external_program.h"

#include <cerrno>
#include <cstdlib>
#include <spawn.h>

#include "dos/child_wait.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/run_drives.h"
#include "dos/terminal.h"

extern char** environ;

namespace dos {

std::optional<std::string> ComspecValue() {
  const char* value = std::getenv("COMSPEC");
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

void RunExternalInterpreter(RunDrives& drives, std::string_view program, std::string_view commandLine) {
  std::string place = "SHELL ";
  place += commandLine;
  std::string host;
  try {
    host = HostPath(drives, program, place);
  } catch (const Failure&) {
    Fail(kIllegalFunctionCall, place);  // a COMSPEC that names nothing cannot be started
  }
  std::string slashC = "/C";
  std::string line(commandLine);
  char* argv[] = {host.data(), slashC.data(), line.data(), nullptr};

  // What the program showed so far comes before what the interpreter shows.
  FlushStandardOutput();
  pid_t child = 0;
  const int error = posix_spawn(&child, host.c_str(), nullptr, nullptr, argv, environ);
  if (error != 0) Fail(error == ENOMEM ? kOutOfMemory : kIllegalFunctionCall, place);
  const bool ended = AwaitChild(child, kInterpreterTimeLimit);
  // The program may have changed any directory: the listings cached so far are read again.
  drives.directories.Forget();
  if (!ended) Fail(kGeneralFailure, place);
}

}  // namespace dos

// The command interpreter that COMSPEC names: a host program started without any shell.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace dos {

struct RunDrives;

/// The value of the environment entry named exactly COMSPEC; none when there is no such entry.
std::optional<std::string> ComspecValue();

/// The longest a command may take in another interpreter: a run's commands take well under
/// a second each, so one that takes longer waits for something that will not come.
inline constexpr std::chrono::seconds kInterpreterTimeLimit{30};

/// Starts the program that the DOS name `program` names on the drives with the arguments "/C"
/// and the line, the process's environment and working directory, and waits for
/// it to end; its exit status is not looked at. When it cannot be started:
/// "Out of memory" when the host is short of memory, else "Illegal function call".
/// One that runs longer than kInterpreterTimeLimit is ended: "General failure". What the drives'
/// directories listed is read again afterwards: the program may have changed any of them.
void RunExternalInterpreter(RunDrives& drives, std::string_view program, std::string_view commandLine);

}  // namespace dos

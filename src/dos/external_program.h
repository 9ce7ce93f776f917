// The command interpreter that COMSPEC names: a host program started without any shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace dos {

/// The value of the environment entry named exactly COMSPEC; none when there is no such entry.
std::optional<std::string> ComspecValue();

/// Starts the program that the DOS name `program` names with the arguments "/C"
/// and the line, the process's environment and working directory, and waits for
/// it to end; its exit status is not looked at. When it cannot be started:
/// "Out of memory" when the host is short of memory, else "Illegal function call".
void RunExternalInterpreter(std::string_view program, std::string_view commandLine);

}  // namespace dos

// Running one command line through the command interpreter, and waiting for it.
#pragma once

#include <string_view>

namespace skorvel {

inline constexpr std::size_t kMaxCommandLine = 124;

/// Runs the line through the program that COMSPEC names, or through the
/// built-in interpreter when there is no COMSPEC; the command's result is never
/// read. A line over 124 characters fails with "Illegal function call".
void RunCommand(std::string_view commandLine);

}  // namespace skorvel

// The commands the built-in interpreter knows, one file each.
#pragma once

#include "dos/command/command_line.h"
#include "dos/command/command_output.h"

namespace dos::command {

void RunSet(const CommandLine& line, CommandOutput& output);
void RunCd(const CommandLine& line, CommandOutput& output);
void RunDir(const CommandLine& line, CommandOutput& output);
void RunAttrib(const CommandLine& line, CommandOutput& output);
void RunCopy(const CommandLine& line, CommandOutput& output);

/// "Invalid switch - /X" for the first switch not among `allowed` (upper case); true when all are known.
bool SwitchesKnown(const CommandLine& line, std::initializer_list<std::string_view> allowed,
                   CommandOutput& output);

}  // namespace dos::command

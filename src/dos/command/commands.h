// The commands the built-in interpreter knows, one file each.
#pragma once

#include <string>
#include <string_view>

#include "dos/command/command_line.h"
#include "dos/command/command_output.h"
#include "dos/command/interpreter.h"
#include "dos/dos_name.h"
#include "dos/host_file.h"

namespace dos::command {

BuiltInResult RunSet(RunDrives& drives, const CommandLine& line, CommandOutput& output);
BuiltInResult RunCd(RunDrives& drives, const CommandLine& line, CommandOutput& output);
BuiltInResult RunDir(RunDrives& drives, const CommandLine& line, CommandOutput& output);
BuiltInResult RunAttrib(RunDrives& drives, const CommandLine& line, CommandOutput& output);
BuiltInResult RunCopy(RunDrives& drives, const CommandLine& line, CommandOutput& output);

/// The copy of `source` onto `target` that RunCopy makes of a line with those two names;
/// `openedSource`, where given, is the source as the caller's look just before opened it: the
/// copy reads it from there.
BuiltInResult CopyOne(RunDrives& drives, std::string_view source, std::string_view target, CopyInto copyInto,
                      CommandOutput& output, OpenedFile* openedSource = nullptr);

/// "Invalid switch - /X" for the first switch not among `allowed` (upper case); true when all are known.
bool SwitchesKnown(const CommandLine& line, std::initializer_list<std::string_view> allowed,
                   CommandOutput& output);

}  // namespace dos::command

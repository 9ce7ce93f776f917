// cd: the current drive and directory; of another drive, its root; a missing directory refused.
#include "dos/command/commands.h"
#include "dos/command/messages.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/run_drives.h"

namespace dos::command {
namespace {

bool IsDriveOnly(std::string_view name) { return name.size() == 2 && name[1] == ':'; }

}  // namespace

BuiltInResult RunCd(RunDrives& drives, const CommandLine& line, CommandOutput& output) {
  if (!SwitchesKnown(line, {}, output)) return BuiltInResult::Refused();
  // "." resolves to the current directory of the drive named, or of the current drive.
  const std::string name(line.names.empty() ? std::string_view(".") : line.names.front());
  ResolvedName resolved;
  try {
    resolved = Resolve(drives, IsDriveOnly(name) ? name + "." : name, PlaceOf(messages::kChdirOperation, name));
  } catch (const Failure&) {
    output.Line(messages::kInvalidDirectory);
    return BuiltInResult::Refused();
  }
  if (!drives.directories.IsDirectory(resolved.host)) {
    output.Line(messages::kInvalidDirectory);
    return BuiltInResult::Refused();
  }
  // Changing the directory would end with the interpreter: only the listing forms show anything.
  if (line.names.empty() || IsDriveOnly(name)) output.Line(DosSpelling(resolved));
  return {};
}

}  // namespace dos::command

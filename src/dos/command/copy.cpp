// copy: one file byte for byte onto a target that is either wholly written or left as it was.
#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "dos/command/commands.h"
#include "dos/command/messages.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/host_file.h"
#include "dos/run_drives.h"

namespace dos::command {
namespace {

using Ending = BuiltInResult::Ending;

// The source, opened once: the open gives its kind, its date and its bytes. What keeps it from
// being read is told only after the target's own refusals, as DOS told them.
struct Source {
  ResolvedName name;
  std::optional<HostFile> file;
  struct stat info {};
  std::optional<Failure> unreadable;
  Ending notFound = Ending::kRefused;  // how the copy ends where it has neither file nor failure
};

// A name that is not there (also one gone since its directory was read) or that names a
// directory is a source missing; of a name that cannot be resolved, or a file of another kind,
// nothing is known but "File not found". A source the caller opened is neither resolved nor
// opened again.
Source OpenSource(RunDrives& drives, std::string_view source, OpenedFile* opened) {
  Source from;
  if (opened != nullptr) {
    from.name = std::move(opened->name);
    from.file = std::move(opened->file);
    from.notFound = Ending::kSourceMissing;
  } else {
    const std::string place = PlaceOf(messages::kCopyOperation, source);
    Resolution resolution = TryResolve(drives, source, place);
    if (!resolution.name) return from;
    from.name = std::move(*resolution.name);
    from.notFound = Ending::kSourceMissing;
    if (!from.name.found) return from;
    try {
      from.file = HostFile::OpenResolved(drives, from.name, place);
    } catch (const Failure& failure) {
      if (failure.code != kFileNotFound && failure.code != kPathNotFound) from.unreadable = failure;
      return from;
    }
  }
  if (!from.file->Stat(from.info) || !S_ISREG(from.info.st_mode)) {
    if (!S_ISDIR(from.info.st_mode)) from.notFound = Ending::kRefused;
    from.file.reset();
  }
  return from;
}

// The target as it was resolved, with its lstat where it is there; or the failure of its resolve.
struct Target {
  std::string_view dosName;
  ResolvedName name;
  std::optional<struct stat> info;
  std::optional<Failure> unresolved;
};

Target ResolveTarget(RunDrives& drives, std::string_view dosName) {
  Target to{dosName, {}, std::nullopt, std::nullopt};
  Resolution resolution = TryResolve(drives, dosName, PlaceOf(messages::kCopyOperation, dosName));
  if (!resolution.name) {
    to.unresolved = std::move(resolution.failure);
    return to;
  }
  to.name = std::move(*resolution.name);
  // The target is looked at itself, not through a link: a link to a directory is refused where
  // the file would be written, never a way into the directory it names.
  struct stat info;
  if (to.name.found && drives.directories.Stat(to.name.host, Follow::kNoLinks, info) == 0) to.info = info;
  return to;
}

// The last part of a resolved name, as the host spells it.
std::string LastPart(const ResolvedName& name) { return name.parts.empty() ? std::string() : name.parts.back(); }

bool IsSameFile(const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; }

// Reads the whole source and puts it in place of the target, with the source's date and time.
void WriteCopy(RunDrives& drives, Source& from, const Target& to) {
  if (from.unreadable) throw *from.unreadable;
  const timespec times[2] = {from.info.st_atim, from.info.st_mtim};
  const std::string bytes = from.file->ReadAll(static_cast<std::uint64_t>(from.info.st_size));
  from.file->Close();
  ReplaceResolvedFile(drives, to.name, to.info ? &*to.info : nullptr, bytes, times,
                      PlaceOf(messages::kOpenForOutput, to.dosName));
}

BuiltInResult NotCopied(std::string_view message, Ending ending, CommandOutput& output) {
  output.Line(message);
  output.Line(messages::kNotCopied);
  return {ending, {}};
}

// What keeps a copy from being made is told as its creation's failure.
BuiltInResult NotCopied(const Failure& failure, CommandOutput& output) {
  const std::string_view message = failure.code == kDiskFull      ? messages::kInsufficientSpace
                                   : failure.code == kAccessError ? messages::kAccessDenied
                                                                  : messages::kFileCreationError;
  NotCopied(message, Ending::kFailed, output);
  return BuiltInResult::Failed(failure);
}

// One source and at most one target.
bool NamesFit(const CommandLine& line, CommandOutput& output) {
  if (line.names.empty()) output.Line(messages::kRequiredParameter);
  if (line.names.size() > 2) output.Line(std::string(messages::kTooManyParameters).append(line.names[2]));
  return !line.names.empty() && line.names.size() <= 2;
}

}  // namespace

BuiltInResult RunCopy(RunDrives& drives, const CommandLine& line, CommandOutput& output) {
  // Copies are always binary and whole: the switches of MS-DOS 6 change nothing here but /A.
  if (!SwitchesKnown(line, {"B", "V", "Y", "-Y"}, output) || !NamesFit(line, output)) return BuiltInResult::Refused();
  // Without a target the file comes into the current directory.
  return CopyOne(drives, line.names[0], line.names.size() == 2 ? line.names[1] : std::string_view("."), line.copyInto,
                 output);
}

BuiltInResult CopyOne(RunDrives& drives, std::string_view source, std::string_view target, CopyInto copyInto,
                      CommandOutput& output, OpenedFile* openedSource) {
  Source from = OpenSource(drives, source, openedSource);
  if (!from.file && !from.unreadable)
    return NotCopied(std::string(messages::kFileNotFoundNamed).append(source), from.notFound, output);

  Target to = ResolveTarget(drives, target);
  if (to.unresolved) return NotCopied(*to.unresolved, output);
  // A directory receives the file under its own name, where the caller lets it; a name in it
  // that cannot be resolved is told by the interpreter, as any failure of a command's own.
  // Where only the name may take the file, a directory there refuses it as an open for output
  // of a directory does. The look is the one the target's resolve took: no other is needed.
  std::string intoDirectory;
  const bool isDirectory = to.info && S_ISDIR(to.info->st_mode);
  if (isDirectory && copyInto == CopyInto::kNameOnly)
    return NotCopied(Failure{kAccessError, PlaceOf(messages::kOpenForOutput, to.dosName)}, output);
  if (isDirectory) {
    intoDirectory = std::string(to.dosName) + '\\' + LastPart(from.name);
    to = ResolveTarget(drives, intoDirectory);
    if (to.unresolved) throw *to.unresolved;
  }
  if (to.info && !from.unreadable && IsSameFile(*to.info, from.info))
    return NotCopied(messages::kOntoItself, Ending::kRefused, output);

  try {
    WriteCopy(drives, from, to);
  } catch (const Failure& failure) {
    return NotCopied(failure, output);
  }
  output.Line(messages::kCopied);
  return {Ending::kCopied, {}};
}

}  // namespace dos::command

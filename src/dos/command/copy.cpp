// copy: one file byte for byte onto a target that is either wholly written or left as it was.
#include <fcntl.h>
#include <sys/stat.h>

#include <optional>

#include "dos/command/commands.h"
#include "dos/dos_name.h"
#include "dos/drives.h"
#include "dos/failure.h"
#include "dos/host_directories.h"
#include "dos/host_file.h"

namespace dos::command {
namespace {

constexpr std::string_view kCopied = "        1 file(s) copied";
constexpr std::string_view kNotCopied = "        0 file(s) copied";
constexpr std::string_view kFileNotFoundNamed = "File not found - ";
constexpr std::string_view kOntoItself = "File cannot be copied onto itself";
constexpr std::string_view kInsufficientSpace = "Insufficient disk space";
constexpr std::string_view kAccessDenied = "Access denied";
constexpr std::string_view kFileCreationError = "File creation error";
constexpr std::string_view kRequiredParameter = "Required parameter missing";
constexpr std::string_view kTooManyParameters = "Too many parameters - ";
constexpr std::string_view kCopyOperation = "COPY ";
constexpr std::string_view kOpenForOutput = "OPEN FOR OUTPUT ";

// The last part of a resolved name, as the host spells it.
std::string LastPart(const ResolvedName& name) { return name.parts.empty() ? std::string() : name.parts.back(); }

std::string_view CreationMessage(FailureCode failure) {
  if (failure == kDiskFull) return kInsufficientSpace;
  if (failure == kAccessError) return kAccessDenied;
  return kFileCreationError;
}

void NotCopied(std::string_view message, CommandOutput& output) {
  output.Line(message);
  output.Line(kNotCopied);
}

}  // namespace

void RunCopy(const CommandLine& line, CommandOutput& output) {
  // Copies are always binary and whole: the switches of MS-DOS 6 change nothing here but /A.
  if (!SwitchesKnown(line, {"B", "V", "Y", "-Y"}, output)) return;
  if (line.names.empty()) {
    output.Line(kRequiredParameter);
    return;
  }
  if (line.names.size() > 2) {
    output.Line(std::string(kTooManyParameters).append(line.names[2]));
    return;
  }
  const std::string_view source = line.names[0];
  // Without a target the file comes into the current directory.
  std::string_view target = line.names.size() == 2 ? line.names[1] : std::string_view(".");
  std::string intoDirectory;  // the target, where it is a directory, and the source's name in it

  // Where a failure is told: the operation and a name, made in one buffer for each in turn.
  std::string place;
  place.reserve(kOpenForOutput.size() + source.size() + target.size() + 1);
  const auto placeOf = [&place](std::string_view operation, std::string_view name) -> const std::string& {
    return place.assign(operation).append(name);
  };
  const ResolvedName from = TryResolve(source, placeOf(kCopyOperation, source)).name.value_or(ResolvedName{});
  // One open of the source gives its kind, its date and its bytes; what keeps it from being
  // read is told after the target's own refusals, as DOS told them.
  std::optional<HostFile> input;
  std::optional<Failure> unreadable;
  struct stat sourceInfo {};
  if (from.found) {
    try {
      input = HostFile::OpenResolved(from, placeOf(kCopyOperation, source));
    } catch (const Failure& failure) {
      if (failure.code != kFileNotFound && failure.code != kPathNotFound) unreadable = failure;
    }
  }
  if (!unreadable && (!input || !input->Stat(sourceInfo) || !S_ISREG(sourceInfo.st_mode))) {
    NotCopied(std::string(kFileNotFoundNamed).append(source), output);
    return;
  }

  struct stat targetInfo;
  Resolution resolvedTarget = TryResolve(target, placeOf(kCopyOperation, target));
  if (resolvedTarget.failure) {
    NotCopied(CreationMessage(resolvedTarget.failure->code), output);
    output.Keep(*resolvedTarget.failure);
    return;
  }
  ResolvedName to = std::move(*resolvedTarget.name);
  HostDirectories& directories = Directories();
  // A directory receives the file under its own name.
  bool targetExists = to.found && directories.Stat(to.host, Follow::kLinks, targetInfo) == 0;
  if (targetExists && S_ISDIR(targetInfo.st_mode)) {
    intoDirectory.append(target).append(1, '\\').append(LastPart(from));
    target = intoDirectory;
    to = Resolve(target, placeOf(kCopyOperation, target));
    targetExists = to.found && directories.Stat(to.host, Follow::kLinks, targetInfo) == 0;
  }
  if (targetExists && !unreadable && targetInfo.st_dev == sourceInfo.st_dev && targetInfo.st_ino == sourceInfo.st_ino) {
    NotCopied(kOntoItself, output);
    return;
  }

  // DOS keeps the source's date and time on the copy.
  const timespec times[2] = {sourceInfo.st_atim, sourceInfo.st_mtim};
  try {
    if (unreadable) throw *unreadable;
    const std::string bytes = input->ReadAll(static_cast<std::uint64_t>(sourceInfo.st_size));
    input->Close();
    ReplaceResolvedFile(to, targetExists ? &targetInfo : nullptr, bytes, times, placeOf(kOpenForOutput, target));
  } catch (const Failure& failure) {
    NotCopied(CreationMessage(failure.code), output);
    output.Keep(failure);
    return;
  }
  output.Line(kCopied);
  output.MarkDone();
}

}  // namespace dos::command

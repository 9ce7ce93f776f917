// The check after a copy whose own result is not known, because another program made it.
#include "dos/copy_check.h"

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "dos/failure.h"
#include "dos/file_bytes.h"
#include "dos/host_file.h"

namespace dos {
std::optional<CopiedNames> ResolveCopied(RunDrives& drives, std::string_view source, std::string_view target) {
  const std::string_view exists = "EXISTS ";
  std::string place(exists);
  ResolvedName sourceName = Resolve(drives, source, place.append(source));
  // A missing source ends it here, before the target is looked at, so a bad target name does not
  // matter then.
  if (!StatFile(drives, sourceName)) return std::nullopt;
  // Cut back to "EXISTS " so that the target's place does not carry the source: for A and B,
  // "EXISTS A" becomes "EXISTS B".
  place.resize(exists.size());
  // The result views the caller's two names, which must outlive it.
  return CopiedNames{source, target, std::move(sourceName), TryResolve(drives, target, place.append(target))};
}

bool IsWholeCopy(RunDrives& drives, const CopiedNames& names) {
  if (!names.targetName.name) return false;
  const ResolvedName& target = *names.targetName.name;
  try {
    if (!StatFile(drives, target)) return false;
    const std::optional<std::string> from = FileBytes(drives, names.sourceName, names.source);
    // Without the test of `from`, two files that both gave no bytes would compare equal.
    return from && FileBytes(drives, target, names.target) == from;
  } catch (const Failure&) {
    // What cannot be read was not put in place whole; FailCopy tells why.
    return false;
  }
}

void FailCopy(RunDrives& drives, const CopiedNames& names, std::string_view place) {
  std::optional<FileDetails> from;
  try {
    HostFile::OpenForReading(drives, names.sourceName, names.source).Close();
    // Thrown before the name is used below, as a failed resolve leaves none to dereference.
    if (names.targetName.failure) throw *names.targetName.failure;
    CheckAppendable(drives, *names.targetName.name, names.target);
    from = StatFile(drives, names.sourceName);
  } catch (const Failure& failure) {
    // Only the code is kept; the caller's place replaces the failure's own.
    Fail(failure.code, place);
  }
  // Room exactly equal to the size is not a full disk.
  if (from && FreeSpaceFor(drives, *names.targetName.name) < from->size) Fail(kDiskFull, place);
  Fail(kGeneralFailure, place);
}

}  // namespace dos

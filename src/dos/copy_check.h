// Whether a copy put its source in place, told from what it left on disk, and why not.
#pragma once

#include <optional>
#include <string_view>

#include "dos/dos_name.h"
#include "dos/failure.h"

namespace dos {

/// The two names of a copy whose own result is not known, each resolved once, after the copy
/// ran, for every look that judges it.
struct CopiedNames {
  std::string_view source;
  std::string_view target;
  ResolvedName sourceName;
  Resolution targetName;  // with the failure of its resolve where it has one
};

/// The names of a copy whose source is a plain file; none where no plain file stands at the
/// source's name (the copy had nothing to copy). A source that cannot be resolved ends the run
/// at "EXISTS source"; the target is resolved only where the source is there.
std::optional<CopiedNames> ResolveCopied(RunDrives& drives, std::string_view source, std::string_view target);

/// True when the target holds every byte of the source and nothing else. Size and date
/// cannot tell: an old screen that is an earlier copy of a variant dated like this one
/// and of its size looks the same, and a copy that failed leaves the old target.
bool IsWholeCopy(RunDrives& drives, const CopiedNames& names);

/// Ends the run for a copy that did not put its source in place, with the cause that fits what
/// is on disk: what opening the source for reading, or the target for writing, refuses; "Disk
/// full" where the target's disk has less room than the source takes; else "General failure".
[[noreturn]] void FailCopy(RunDrives& drives, const CopiedNames& names, std::string_view place);

}  // namespace dos

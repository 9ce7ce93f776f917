// Whether a copy put its source in place, told from what it left on disk, and why not.
#pragma once

#include <string_view>

namespace dos {

/// True when `target` holds every byte of `source` and nothing else. Size and date
/// cannot tell: an old screen that is an earlier copy of a variant dated like this one
/// and of its size looks the same, and a copy that failed leaves the old target.
bool IsWholeCopy(std::string_view source, std::string_view target);

/// Ends the run for a copy of `source` that did not put it in place, with the cause that
/// fits what is on disk: what opening the source for reading, or the target for writing,
/// refuses; "Disk full" where the target's disk has less room than the source takes; else
/// "General failure".
[[noreturn]] void FailCopy(std::string_view source, std::string_view target, std::string_view place);

}  // namespace dos

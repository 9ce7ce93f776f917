// Whether a copy put its source in place, told from what it left on disk, and why not.
#pragma once

#include <ctime>
#include <string_view>

namespace dos {

/// The moment a copy starts, on the clock that the host dates files by.
class CopyStart {
 public:
  CopyStart();
  const timespec& Time() const { return time_; }

 private:
  timespec time_{};
};

/// True when `target` has the size of `source` and either its date (which copy keeps)
/// or one from after `start`: a copy that failed leaves the old target, none, or a part.
bool IsWholeCopy(std::string_view source, std::string_view target, const CopyStart& start);

/// Ends the run for a copy of `source` that did not put it in place, with the cause that
/// fits what is on disk: what opening the source for reading, or the target for writing,
/// refuses; "Disk full" where the target's disk has less room than the source takes; else
/// "General failure".
[[noreturn]] void FailCopy(std::string_view source, std::string_view target, std::string_view place);

}  // namespace dos

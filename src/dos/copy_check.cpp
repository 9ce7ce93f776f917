// The look after a copy whose own result is not known, because another program made it.
#include "dos/copy_check.h"

#include <optional>

#include "dos/failure.h"
#include "dos/host_file.h"

namespace dos {
namespace {

bool operator<(const timespec& a, const timespec& b) {
  return a.tv_sec < b.tv_sec || (a.tv_sec == b.tv_sec && a.tv_nsec < b.tv_nsec);
}

bool operator==(const timespec& a, const timespec& b) { return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec; }

}  // namespace

// The host stamps files from its coarse clock: a file written after this reading is never dated before it.
CopyStart::CopyStart() { clock_gettime(CLOCK_REALTIME_COARSE, &time_); }

bool IsWholeCopy(std::string_view source, std::string_view target, const CopyStart& start) {
  const std::optional<FileDetails> from = LookAtFile(source);
  const std::optional<FileDetails> to = LookAtFile(target);
  if (!from || !to || from->size != to->size) return false;
  return to->modified == from->modified || !(to->modified < start.Time());
}

void FailCopy(std::string_view source, std::string_view target, std::string_view place) {
  std::optional<FileDetails> from;
  try {
    HostFile::Open(source, OpenMode::kRead).Close();
    CheckAppendable(target);
    from = LookAtFile(source);
  } catch (const Failure& failure) {
    Fail(failure.message, place);
  }
  if (from && FreeSpaceFor(target) < from->size) Fail(kDiskFull, place);
  Fail(kGeneralFailure, place);
}

}  // namespace dos

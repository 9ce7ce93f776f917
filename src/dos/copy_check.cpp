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
bool IsWholeCopy(std::string_view source, std::string_view target) {
  try {
    if (!FileExists(target)) return false;
    const std::optional<std::string> from = FileBytes(source);
    return from && FileBytes(target) == from;
  } catch (const Failure&) {
    // What cannot be read was not put in place whole; FailCopy tells why.
    return false;
  }
}

void FailCopy(std::string_view source, std::string_view target, std::string_view place) {
  std::optional<FileDetails> from;
  try {
    HostFile::Open(source, OpenMode::kRead).Close();
    CheckAppendable(target);
    from = StatFile(source);
  } catch (const Failure& failure) {
    Fail(failure.code, place);
  }
  if (from && FreeSpaceFor(target) < from->size) Fail(kDiskFull, place);
  Fail(kGeneralFailure, place);
}

}  // namespace dos

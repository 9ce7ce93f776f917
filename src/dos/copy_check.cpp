// The look after a copy whose own result is not known, because another program made it.
#include "dos/copy_check.h"

#include <optional>
#include <string>

#include "dos/failure.h"
#include "dos/host_file.h"

namespace dos {
namespace {

// One file open at a time: each is read whole and closed before the other is opened.
std::optional<std::string> BytesOf(std::string_view dosName) {
  std::optional<HostFile> file = HostFile::OpenIfPresent(dosName);
  if (!file) return std::nullopt;
  return file->ReadAll();
}

}  // namespace

bool IsWholeCopy(std::string_view source, std::string_view target) {
  try {
    if (!FileExists(target)) return false;
    const std::optional<std::string> from = BytesOf(source);
    return from && BytesOf(target) == from;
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
    from = LookAtFile(source);
  } catch (const Failure& failure) {
    Fail(failure.message, place);
  }
  if (from && FreeSpaceFor(target) < from->size) Fail(kDiskFull, place);
  Fail(kGeneralFailure, place);
}

}  // namespace dos

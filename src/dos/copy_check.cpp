// The check after a copy whose own result is not known, because another program made it.
#include "dos/copy_check.h"

#include <sys/stat.h>

#include <cstdint>
#include <optional>
#include <string>

#include "dos/failure.h"
#include "dos/host_file.h"

namespace dos {
namespace {

// One file open at a time: each is read whole, on to the size its stat gives (a file system may
// give a file in pieces), and closed before the other is opened. None where it cannot be had.
std::optional<std::string> BytesOf(std::string_view dosName) {
  std::optional<HostFile> file = HostFile::OpenIfPresent(dosName);
  struct stat info;
  if (!file || !file->Stat(info)) return std::nullopt;
  std::string bytes = file->ReadAll(static_cast<std::uint64_t>(info.st_size));
  if (bytes.size() != static_cast<std::uint64_t>(info.st_size)) return std::nullopt;
  return bytes;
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
    from = StatFile(source);
  } catch (const Failure& failure) {
    Fail(failure.code, place);
  }
  if (from && FreeSpaceFor(target) < from->size) Fail(kDiskFull, place);
  Fail(kGeneralFailure, place);
}

}  // namespace dos

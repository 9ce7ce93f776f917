// One file open at a time: the caller that compares two reads one after the other.
#include "dos/file_bytes.h"

#include <sys/stat.h>

#include <cstdint>

#include "dos/host_file.h"

namespace dos {
namespace {

std::optional<std::string> BytesToStatSize(std::optional<HostFile> file) {
  struct stat info;
  if (!file || !file->Stat(info)) return std::nullopt;
  std::string bytes = file->ReadAll(static_cast<std::uint64_t>(info.st_size));
  file->Close();
  if (bytes.size() != static_cast<std::uint64_t>(info.st_size)) return std::nullopt;
  return bytes;
}

}  // namespace

std::optional<std::string> FileBytes(RunDrives& drives, std::string_view dosName) {
  return BytesToStatSize(HostFile::OpenIfPresent(drives, dosName));
}

std::optional<std::string> FileBytes(RunDrives& drives, const ResolvedName& name, std::string_view dosName) {
  return BytesToStatSize(HostFile::OpenIfPresent(drives, name, dosName));
}

}  // namespace dos

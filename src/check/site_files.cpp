// Looks at a site's files without writing: nothing here opens a file but for reading.
#include "check/site_files.h"

#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/file_bytes.h"
#include "dos/host_file.h"
#include "dos/host_path.h"
#include "dos/letter_case.h"
#include "dos/run_drives.h"
#include "site/cause_lines.h"
#include "text/text.h"

namespace skorvel::check {
namespace {
constexpr std::string_view kPlace = "CHECK";
constexpr std::size_t kBaseRoom = 8;
constexpr std::size_t kExtensionRoom = 3;
}  // namespace

std::string HostPathOf(dos::RunDrives& drives, std::string_view dosName) {
  try {
    return dos::HostPath(drives, dosName, kPlace);
  } catch (const dos::Failure&) {
    return {};
  }
}

std::optional<std::string> BytesOf(dos::RunDrives& drives, std::string_view dosName) {
  try {
    return dos::FileBytes(drives, dosName);
  } catch (const dos::Failure&) {
    return std::nullopt;
  }
}

bool IsPresent(dos::RunDrives& drives, std::string_view dosName) {
  try {
    return dos::FileExists(drives, dosName);
  } catch (const dos::Failure&) {
    return false;
  }
}

std::string RefusalCause(dos::RunDrives& drives, std::string_view dosName) {
  if (dos::IsDirectoryName(drives, dosName)) return " is a directory";
  const std::string directory(dos::HostDirectoryOf(HostPathOf(drives, dosName)));
  if (!CanWriteHostDirectory(drives, directory))
    return ": its directory " + directory + " cannot be written by this user";
  return " cannot be replaced by this user (read-only, or another user's)";
}

bool LongerThanDosName(std::string_view name) {
  const std::string last = LastPart(name);
  const std::size_t dot = last.rfind('.');
  const std::size_t base = dot == std::string::npos || dot == 0 ? last.size() : dot;
  const std::size_t extension = base == last.size() ? 0 : last.size() - base - 1;
  return base > kBaseRoom || extension > kExtensionRoom;
}

std::vector<std::pair<std::string, std::string>> CaseTwins(dos::RunDrives& drives, const std::string& hostDir) {
  std::vector<std::pair<std::string, std::string>> twins;
  try {
    // The listing order puts case twins side by side, the one DOS sees first.
    const auto names = drives.directories.NamesBeginningWith(hostDir, "", kPlace);
    for (std::size_t i = 1; i < names.size(); ++i)
      if (dos::EqualIgnoringCase(names[i - 1], names[i])) twins.emplace_back(names[i - 1], names[i]);
  } catch (const dos::Failure&) {
    // A directory that cannot be listed is told by the listing that needs it.
  }
  return twins;
}

}  // namespace skorvel::check

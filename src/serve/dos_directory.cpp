// Each part read from its host directory now: a kept listing would miss a directory made since.
#include "serve/dos_directory.h"

#include <fcntl.h>
#include <linux/openat2.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_directories.h"

namespace skorvel::serve {
namespace {

// The directory at `relative` below the open root, never resolved above or outside it.
int OpenBeneath(int root, const std::string& relative) {
  open_how how{};
  how.flags = O_PATH | O_DIRECTORY | O_CLOEXEC;
  how.resolve = RESOLVE_BENEATH | RESOLVE_NO_MAGICLINKS;
  return static_cast<int>(syscall(SYS_openat2, root, relative.c_str(), &how, sizeof how));
}

}  // namespace

std::optional<FoundDirectory> FindDosDirectory(const dos::DriveMap& drives, std::string_view dosName) {
  // A full name only: the service has no current directory of the DOS side to start from.
  if (dosName.size() < 2 || dosName[1] != ':') return std::nullopt;
  dos::ResolvedName name;
  try {
    name = dos::ParseDosName(drives, dosName, "SKORVEL-SERVE");
  } catch (const dos::Failure&) {
    return std::nullopt;  // a forbidden character, or a drive that is not mapped
  }
  const std::string& root = drives.roots[name.drive];
  // A fresh set of listings for each name: nothing is kept from an earlier request. The
  // spelling only chooses names; the open below decides where they lead.
  dos::HostDirectories directories;
  std::string host = root;
  try {
    if (directories.Spell(host, name.parts, 0, dosName) != name.parts.size()) return std::nullopt;
  } catch (const dos::Failure&) {
    return std::nullopt;  // a directory on the way that the host fails to read names nothing here
  }
  std::string relative = ".";
  for (const std::string& part : name.parts) relative += "/" + part;
  const int rootFd = open(root.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (rootFd < 0) return std::nullopt;
  const int fd = OpenBeneath(rootFd, relative);
  close(rootFd);
  if (fd < 0) return std::nullopt;
  return FoundDirectory(fd, host);
}

}  // namespace skorvel::serve

// setgroups, setgid and setuid, in the order in which each still has the rights to run.
#include "dos/process_rights.h"

#include <cerrno>
#include <cstring>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/directory_cache.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/terminal.h"

namespace dos {
namespace {

struct Directory {
  std::string host;
  std::string shown;  // as the line names it
};

Directory BbsDirectoryOf(const std::optional<std::string>& bbsDirectory) {
  if (bbsDirectory && !bbsDirectory->empty()) {
    try {
      const ResolvedName resolved = Resolve(*bbsDirectory, "RA");
      struct stat info;
      if (resolved.found && stat(resolved.host.c_str(), &info) == 0 && S_ISDIR(info.st_mode))
        return {resolved.host, *bbsDirectory};
    } catch (const Failure&) {
      // A name that resolves to nothing names no directory; the run says so at CONFIG.RA.
    }
  }
  return {".", "the working directory"};
}

}  // namespace

bool TakeOnBbsRights(const std::optional<std::string>& bbsDirectory) {
  if (geteuid() != 0) return true;
  const Directory directory = BbsDirectoryOf(bbsDirectory);
  struct stat owner;
  if (stat(directory.host.c_str(), &owner) != 0 || owner.st_uid == 0) return true;
  // The names read so far were read with root's rights.
  ForgetListings();
  const gid_t group = owner.st_gid;
  if (setgroups(1, &group) == 0 && setgid(group) == 0 && setuid(owner.st_uid) == 0) return true;
  const int error = errno;
  WriteStandardOutput("Started as root, SKORVEL cannot take on the user " + std::to_string(owner.st_uid) +
                      " and group " + std::to_string(group) + " that own " + directory.shown + ": " +
                      std::strerror(error) + "\r\n");
  FlushStandardOutput();
  return false;
}

}  // namespace dos

// setgroups, setgid and setuid, in the order in which each still has the rights to run.
#include "dos/process_rights.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/drives.h"
#include "dos/host_directories.h"
#include "dos/dos_name.h"
#include "dos/failure.h"

namespace dos {
namespace {

struct Directory {
  std::string shown;  // as the line names it
  struct stat look;
};

bool HasLowerCaseLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The host directory that the DOS name names, looked at; false where there is none.
// Performance-critical: bench/file-work.sh (a run as root: 5 calls of a run). A name in
// capitals that the host has so spelt is what Resolve finds, and needs no listing, which the
// node's lock would have the run read again.
bool LookAtDirectory(const std::string& dosName, struct stat& look) {
  if (!HasLowerCaseLetter(dosName)) {
    const std::string written = HostPathAsWritten(dosName, "RA");
    if (stat(written.c_str(), &look) == 0 && S_ISDIR(look.st_mode)) return true;
  }
  const ResolvedName resolved = Resolve(dosName, "RA");
  return resolved.found && Directories().Stat(resolved.host, Follow::kLinks, look) == 0 && S_ISDIR(look.st_mode);
}

// False where the working directory cannot be looked at either: then nothing is known to take on.
bool LookAtBbsDirectory(const std::optional<std::string>& bbsDirectory, Directory& directory) {
  if (bbsDirectory && !bbsDirectory->empty()) {
    try {
      if (LookAtDirectory(*bbsDirectory, directory.look)) {
        directory.shown = *bbsDirectory;
        return true;
      }
    } catch (const Failure&) {
      // A name that resolves to nothing names no directory; the run says so at CONFIG.RA.
    }
  }
  directory.shown = "the working directory";
  return stat(".", &directory.look) == 0;
}

// Takes on the owner and group of the directory looked at; root's changes nothing.
std::string TakeOnOwner(const Directory& directory) {
  const struct stat& owner = directory.look;
  if (owner.st_uid == 0) return {};
  // The names read so far were read with root's rights.
  Directories().Forget();
  const gid_t group = owner.st_gid;
  if (setgroups(1, &group) == 0 && setgid(group) == 0 && setuid(owner.st_uid) == 0) return {};
  const int error = errno;
  return "Started as root, SKORVEL cannot take on the user " + std::to_string(owner.st_uid) + " and group " +
         std::to_string(group) + " that own " + directory.shown + ": " + std::strerror(error);
}

}  // namespace

std::string TakeOnBbsRights(const std::optional<std::string>& bbsDirectory) {
  if (geteuid() != 0) return {};
  Directory directory;
  if (!LookAtBbsDirectory(bbsDirectory, directory)) return {};
  return TakeOnOwner(directory);
}

std::string TakeOnOwnerOf(const std::string& hostDirectory, const std::string& shown) {
  if (geteuid() != 0) return {};
  Directory directory;
  directory.shown = shown;
  if (stat(hostDirectory.c_str(), &directory.look) != 0 || !S_ISDIR(directory.look.st_mode)) return {};
  return TakeOnOwner(directory);
}

}  // namespace dos

// setgroups, setgid and setuid, in the order in which each still has the rights to run.
#include "dos/process_rights.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <grp.h>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/link_rule.h"
#include "dos/run_drives.h"

namespace dos {
namespace {

struct Directory {
  std::string shown;  // as the line names it
  struct stat look;
};

bool HasLowerCaseLetter(std::string_view text) {
  return std::any_of(text.begin(), text.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// The host directory that the DOS name names, looked at; false where there is none. Each look
// goes through the run's directories, so that a root process follows only the links the link
// rule lets it: a RA that another account made a link to root's directory names none.
// Performance-critical: bench/file-work.sh (a run as root). A name in
// capitals that the host has so spelt is what Resolve finds, and needs no listing, which the
// node's lock would have the run read again.
bool LookAtDirectory(RunDrives& drives, const std::string& dosName, struct stat& look) {
  if (!HasLowerCaseLetter(dosName)) {
    const std::string written = HostPathAsWritten(drives.map, dosName, "RA");
    if (drives.directories.Stat(written, Follow::kLinks, look) == 0 && S_ISDIR(look.st_mode)) return true;
  }
  const ResolvedName resolved = Resolve(drives, dosName, "RA");
  return resolved.found && drives.directories.Stat(resolved.host, Follow::kLinks, look) == 0 && S_ISDIR(look.st_mode);
}

// False where the DOS name names no directory: then there is no owner to take on.
bool LookAtBbsDirectory(RunDrives& drives, const std::string& bbsDirectory, Directory& directory) {
  try {
    if (!LookAtDirectory(drives, bbsDirectory, directory.look)) return false;
  } catch (const Failure&) {
    return false;  // a name that resolves to nothing (a drive not mapped, a bad character) names no directory
  }
  directory.shown = bbsDirectory;
  return true;
}

// Takes on the owner and group of the directory looked at; root's changes nothing. The names
// `readAsRoot` listed (none where null) were read with root's rights, and are forgotten.
BbsRights TakeOnOwner(const Directory& directory, HostDirectories* readAsRoot) {
  const struct stat& owner = directory.look;
  if (owner.st_uid == 0) return {BbsRights::Kind::kRootsBbs, {}};
  if (readAsRoot != nullptr) readAsRoot->Forget();
  const gid_t group = owner.st_gid;
  if (setgroups(1, &group) == 0 && setgid(group) == 0 && setuid(owner.st_uid) == 0) {
    NoteEffectiveUser(owner.st_uid);
    return {BbsRights::Kind::kTakenOn, {}};
  }
  const int error = errno;
  return {BbsRights::Kind::kRefused, "Started as root, SKORVEL cannot take on the user " + std::to_string(owner.st_uid) +
                                         " and group " + std::to_string(group) + " that own " + directory.shown + ": " +
                                         std::strerror(error)};
}

// Root, the only user whose rights change; any other's are noted for the link rule.
bool StartedAsRoot() {
  const uid_t user = geteuid();
  NoteEffectiveUser(user);
  return user == 0;
}

constexpr const char* kStart = "Started as root, SKORVEL finds no BBS directory to take the owner of (";
constexpr const char* kEnd = "), and writes nothing as root";

}  // namespace

BbsRights TakeOnBbsRights(RunDrives& drives, const std::optional<std::string>& bbsDirectory) {
  if (!StartedAsRoot()) return {};
  if (!bbsDirectory || bbsDirectory->empty())
    return {BbsRights::Kind::kOwnerUnknown, std::string(kStart) + "RA is not set" + kEnd};
  Directory directory;
  ForgetRefusedLink();
  if (!LookAtBbsDirectory(drives, *bbsDirectory, directory)) {
    const char* const why = LastRefusedLink() ? ", behind a link that root does not follow" : ", no directory on the drives";
    return {BbsRights::Kind::kOwnerUnknown, std::string(kStart) + "RA is " + *bbsDirectory + why + kEnd};
  }
  return TakeOnOwner(directory, &drives.directories);
}

BbsRights TakeOnOwnerOf(const std::string& hostDirectory, const std::string& shown) {
  if (!StartedAsRoot()) return {};
  Directory directory;
  directory.shown = shown;
  if (stat(hostDirectory.c_str(), &directory.look) != 0 || !S_ISDIR(directory.look.st_mode))
    return {BbsRights::Kind::kOwnerUnknown, std::string(kStart) + shown + " is no directory" + kEnd};
  return TakeOnOwner(directory, nullptr);
}

}  // namespace dos

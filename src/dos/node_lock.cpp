// An open-file-description write lock on the lock file beside the control file, asked again every
// few milliseconds up to a deadline.
#include "dos/node_lock.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/clock.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/link_rule.h"
#include "dos/root_only_directory.h"
#include "dos/run_drives.h"

namespace dos {
namespace {

using Clock = std::chrono::steady_clock;

// Short beside a run, which takes a tenth of a second and more: the next run starts soon after one ends.
constexpr std::chrono::microseconds kRetryPause{2000};

// Read and write for its owner alone, whatever the umask: no other account may open it, so no
// other account may lock it. Root may, but a root that stays root is the BBS's own user.
constexpr mode_t kLockFileMode = 0600;

// A plain file with one name that belongs to the process's user: made by a run of that user.
// Another account's file could be opened to others by that account at any time.
bool IsOwnLockFile(const struct stat& info) {
  return S_ISREG(info.st_mode) && info.st_nlink == 1 && info.st_uid == EffectiveUser();
}

// True when no account but root may add a name to the directory (or take one away).
bool OnlyRootMayWrite(int directory) {
  struct stat info;
  return fstat(directory, &info) == 0 && OnlyRootWrites(info);
}

// What stands at the lock file's name: the descriptor, open for writing, of the run's own lock
// file; else -1, with `missing` where nothing stands there.
struct LookedAt {
  int fd = -1;
  bool missing = false;
  NoTurn noTurn = NoTurn::kNone;
};

// Opened only once the name is known for the run's own plain file, so that no FIFO is ever
// opened; O_NOFOLLOW and the same identity after the open hold the moment between.
LookedAt OpenExisting(int directory) {
  const char* name = kNodeLockFileName.data();
  struct stat named;
  if (fstatat(directory, name, &named, AT_SYMLINK_NOFOLLOW) != 0) return {-1, errno == ENOENT};
  if (!IsOwnLockFile(named)) return {-1, false, NoTurn::kNotOwnFile};
  const int fd = openat(directory, name, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return {-1, errno == ENOENT, errno == ENOENT ? NoTurn::kNone : NoTurn::kNotOwnFile};
  struct stat opened;
  if (fstat(fd, &opened) != 0 || opened.st_dev != named.st_dev || opened.st_ino != named.st_ino) {
    ::close(fd);
    return {-1, false, NoTurn::kNotOwnFile};
  }
  // A chmod over the whole site may have opened it to the group or to others.
  if ((opened.st_mode & 07777) != kLockFileMode) fchmod(fd, kLockFileMode);
  return {fd};
}

// O_EXCL: a new file, never one that someone put at the name.
LookedAt MakeLockFile(int directory) {
  if (EffectiveUser() == 0 && !OnlyRootMayWrite(directory)) return {-1, false, NoTurn::kOpenToOthers};
  const int fd = openat(directory, kNodeLockFileName.data(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC,
                        kLockFileMode);
  if (fd >= 0) fchmod(fd, kLockFileMode);  // what the umask took away from the owner
  return {fd, fd < 0 && errno == EEXIST};
}

// False when the deadline passed first. A lock the host cannot give (a file system without
// locks) is nothing to wait for. l_len 0 reaches to the end of every offset: the whole file.
bool LockBy(int fd, off_t start, off_t length, Clock::time_point deadline) {
  struct flock range {};
  range.l_type = F_WRLCK;
  range.l_whence = SEEK_SET;
  range.l_start = start;
  range.l_len = length;
  for (;;) {
    if (fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EACCES) return true;
    if (Clock::now() >= deadline) return false;
    Pause(kRetryPause);
  }
}

}  // namespace

// FNV-1a, below 2^62 so that the byte lies within every offset the host takes. Two names that
// met on one byte would only take turns, as the runs of one node do.
off_t NodeLockByte(std::string_view controlFileName) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : controlFileName) {
    hash ^= static_cast<unsigned char>(UpperLetter(c));
    hash *= 1099511628211ull;
  }
  return static_cast<off_t>(hash >> 2);
}

int NodeLock::OpenLockFile(const std::string& dir) {
  const int directory = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (directory < 0) return -1;
  LookedAt looked = OpenExisting(directory);
  // Twice: the run that made the file between the look and the make has made the run's own.
  for (int attempt = 0; attempt < 2 && looked.missing; ++attempt) {
    looked = MakeLockFile(directory);
    if (looked.missing) looked = OpenExisting(directory);
  }
  ::close(directory);
  noTurn_ = looked.noTurn;
  return looked.fd;
}

NodeLock::NodeLock(RunDrives& drives, std::string_view controlFile, std::chrono::milliseconds bound)
    : lockFile_(std::string(kNodeLockFileName)) {
  const Clock::time_point deadline = Clock::now() + bound;
  // Performance-critical: bench/file-work.sh (two listings read before the lock and again after
  // it). The name as written needs no listing, so that where the host has it so
  // the lock comes before the run's first listing and none must be read again. Every run of the
  // node writes the name alike, so they all look at the same directory; only where the host
  // spells it otherwise is it resolved through the listings.
  std::string host;
  struct stat control;
  bool present = false;
  try {
    host = HostPathAsWritten(drives.map, controlFile, "LOCK");
    present = stat(host.c_str(), &control) == 0;
    if (!present) {
      host = Resolve(drives, controlFile, "LOCK").host;
      present = stat(host.c_str(), &control) == 0;
    }
  } catch (const Failure&) {
    return;  // the run fails on this name where it first opens it
  }
  const std::string dir(HostDirectoryOf(host));
  lockFile_ = HostPathIn(dir, kNodeLockFileName);
  file_ = OpenLockFile(dir);
  if (file_ >= 0) {
    const bool ownByte = present && S_ISREG(control.st_mode) && control.st_size > 0;
    if (!LockBy(file_, ownByte ? NodeLockByte(HostNameOf(host)) : 0, ownByte ? 1 : 0, deadline)) noTurn_ = NoTurn::kTimedOut;
  }
  // What was listed before the lock may have been changed by the run that held it.
  drives.directories.Forget();
}

NodeLock::~NodeLock() {
  if (file_ >= 0) ::close(file_);
}

}  // namespace dos

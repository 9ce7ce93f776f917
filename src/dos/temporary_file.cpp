// Temporary files that stand under their name only when whole, or held by a lock for as long as
// their run lives: a file nobody holds is a dead run's.
#include "dos/temporary_file.h"

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

#include "dos/directory_cache.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/letter_case.h"

namespace dos {
namespace {

constexpr std::string_view kPrefix = ".skorvel-";
constexpr std::string_view kSuffix = ".tmp";
constexpr int kMostAttempts = 100;  // at making the file while other runs take the name from under it
constexpr int kWaitSteps = 500;  // a live run's hold is waited for up to 5 seconds, in steps of 10 ms
constexpr long kWaitStepNanoseconds = 10'000'000;
// Where the file system holds no locks, a temporary file unchanged this long is a dead run's:
// no live run takes that long over one replacement.
constexpr time_t kDeadAfterSeconds = 60;

// True while `path` still names the open file `fd`: a run that removed or replaced the
// file between the open and the lock has taken the name away from it.
bool StillNamed(int fd, const std::string& path) {
  struct stat open, named;
  return fstat(fd, &open) == 0 && lstat(path.c_str(), &named) == 0 && open.st_dev == named.st_dev &&
         open.st_ino == named.st_ino;
}

void Pause() {
  const timespec step{0, kWaitStepNanoseconds};
  nanosleep(&step, nullptr);
}

// Takes the hold of an open temporary file: at once or not at all, or waiting for a while.
// 0 when held, EWOULDBLOCK while another run holds it, ENOLCK where the file system holds
// no locks at all (some network and user-space ones), or another host error.
int Hold(int fd, bool wait) {
  for (int step = 0;; ++step) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return 0;
    if (errno == EINTR) continue;
    if (errno == ENOLCK || errno == EOPNOTSUPP || errno == ENOSYS || errno == EINVAL) return ENOLCK;
    if (errno != EWOULDBLOCK || !wait || step == kWaitSteps) return errno;
    Pause();
  }
}

// Where no locks are held, a temporary file is a dead run's when it has not changed for a while.
bool LongUnchanged(int fd) {
  struct stat info;
  return fstat(fd, &info) == 0 && info.st_mtime + kDeadAfterSeconds < time(nullptr);
}

// Removes the temporary file at `path` when no live run holds it; with `wait`, a live run's
// is waited for until that run is done with it. 0 when the name is free now, EWOULDBLOCK when
// a live run still holds it, or the host error that kept it from being removed.
int RemoveWhenFree(const std::string& path, bool wait) {
  // Opened without blocking on anything that is no plain file, and without following a link.
  int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0 && errno == EACCES) fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) return 0;
    // A link holds no run's data and nobody's hold: the name is for temporary files only.
    if (errno == ELOOP) return ::unlink(path.c_str()) == 0 || errno == ENOENT ? 0 : errno;
    return errno;
  }
  int error = Hold(fd, wait);
  if (error == ENOLCK) error = LongUnchanged(fd) ? 0 : EWOULDBLOCK;
  if (error == 0 && StillNamed(fd, path) && ::unlink(path.c_str()) != 0 && errno != ENOENT) error = errno;
  ::close(fd);
  return error;
}

// FNV-1a: a stable short name for a target name too long to be spelled out in full.
std::string Fingerprint(std::string_view text) {
  std::uint64_t hash = 14695981039346656037ull;
  for (const char c : text) {
    hash ^= static_cast<unsigned char>(c);
    hash *= 1099511628211ull;
  }
  char digits[17];
  std::snprintf(digits, sizeof digits, "%016llx", static_cast<unsigned long long>(hash));
  return digits;
}

bool IsTemporaryName(std::string_view name) {
  return name.size() > kPrefix.size() + kSuffix.size() && EqualIgnoringCase(name.substr(0, kPrefix.size()), kPrefix) &&
         EqualIgnoringCase(name.substr(name.size() - kSuffix.size()), kSuffix);
}

// A name beside the others in a host directory.
std::string Join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  AppendHostPart(path, name);
  return path;
}

// Gives the open file `fd` the name `path`: by its descriptor where the kernel allows it (newer
// ones for a file the process made, older ones only to a process that may read any file, as
// root), else through /proc. Which way works is learnt at the first file; 0 or the host error.
int LinkOpenFile(int fd, const std::string& path) {
  const AtPath at = InKeptDirectory(path);
  static bool byDescriptor = true;
  if (byDescriptor) {
    if (::linkat(fd, "", at.dir, at.name, AT_EMPTY_PATH) == 0) return 0;
    if (errno != ENOENT && errno != EPERM) return errno;
  }
  const std::string self = "/proc/self/fd/" + std::to_string(fd);
  if (::linkat(AT_FDCWD, self.c_str(), at.dir, at.name, AT_SYMLINK_FOLLOW) != 0) return errno;
  byDescriptor = false;
  return 0;
}

}  // namespace

std::string TemporaryNameFor(std::string_view targetName, std::string_view runNumber) {
  // Upper-cased, as DOS sees the name: every spelling of one target shares one temporary file.
  std::string middle = UpperLetters(targetName);
  const std::size_t numbered = runNumber.empty() ? 0 : runNumber.size() + 1;
  if (kPrefix.size() + middle.size() + numbered + kSuffix.size() > NAME_MAX) middle = Fingerprint(middle);
  std::string name(kPrefix);
  name += middle;
  // '+' is no character of a DOS name, so no target's own temporary name has a run's number in it.
  if (!runNumber.empty()) {
    name += '+';
    name += runNumber;
  }
  name += kSuffix;
  return name;
}

void RemoveDeadTemporaries(const std::string& hostDir, std::string_view place) {
  const std::span<const std::string> listed = NamesBeginningWith(hostDir, kPrefix, place);
  std::vector<std::string> names;
  for (const std::string& name : listed)
    if (IsTemporaryName(name)) names.push_back(name);
  for (const std::string& name : names) {
    const std::string path = Join(hostDir, name);
    DirectoryChange change(path);
    if (RemoveWhenFree(path, false) == 0) change.Removed();
  }
}

TemporaryFile::TemporaryFile(const std::string& targetHost, unsigned mode, std::string_view place)
    : target_(targetHost) {
  const std::string dir = HostDirectoryOf(targetHost);
  const std::string name = HostNameOf(targetHost);
  // Made without a name where the host can: nothing of it stands while it is written, so no
  // hold is needed and a run killed meanwhile leaves nothing behind. It is named for the moment
  // before the rename with this run's number in the name, so that no other run ever writes to
  // that name: what stands under it is this run's whole content or nothing.
  if (UnnamedFilesWork()) {
    // In the target's directory: "." of its kept listing's open directory, else by its path.
    const AtPath at = InKeptDirectory(targetHost);
    fd_ = at.dir == AT_FDCWD ? ::open(dir.c_str(), O_WRONLY | O_TMPFILE | O_CLOEXEC, static_cast<mode_t>(mode))
                             : ::openat(at.dir, ".", O_WRONLY | O_TMPFILE | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd_ >= 0) {
      path_ = Join(dir, TemporaryNameFor(name, RunNumber()));
      return;
    }
    if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) Fail(MessageForErrno(errno), place);
  }
  path_ = Join(dir, TemporaryNameFor(name));
  MakeNamed(mode, place);
}

bool& TemporaryFile::UnnamedFilesWork() {
  // An unnamed file is named by its descriptor or, where the kernel refuses that, through /proc,
  // which the process may lack: without it, unnamed files are not tried at all.
  static bool work = ::access("/proc/self/fd", X_OK) == 0;
  return work;
}

void TemporaryFile::UseNamedFilesOnly(bool yes) {
  UnnamedFilesWork() = !yes && ::access("/proc/self/fd", X_OK) == 0;
}

const std::string& TemporaryFile::RunNumber() {
  static const std::string number = std::to_string(::getpid());
  return number;
}

void TemporaryFile::MakeNamed(unsigned mode, std::string_view place) {
  for (int attempt = 0;; ++attempt) {
    fd_ = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, static_cast<mode_t>(mode));
    if (fd_ < 0) {
      // Another run's file of this name: removed when that run is dead, waited for while it lives.
      const int error = errno == EEXIST && attempt < kMostAttempts ? RemoveWhenFree(path_, true) : errno;
      if (error == EWOULDBLOCK || error == EEXIST) Fail(kPermissionDenied, place);
      if (error != 0) Fail(MessageForErrno(error), place);
      continue;
    }
    const int held = Hold(fd_, true);
    if (held != 0 && held != ENOLCK) {
      ::close(fd_);
      Fail(held == EWOULDBLOCK ? kPermissionDenied : MessageForErrno(held), place);
    }
    // Between the creation and the hold, another run may have taken this one for a dead run's.
    if (StillNamed(fd_, path_)) break;
    ::close(fd_);
    fd_ = -1;
  }
  named_ = true;
  lock_ = ::dup(fd_);
  if (lock_ < 0) {
    const int error = errno;
    ::unlink(path_.c_str());
    ::close(fd_);
    Fail(MessageForErrno(error), place);
  }
}

TemporaryFile::~TemporaryFile() {
  if (named_ && !placed_) ::unlink(path_.c_str());
  if (fd_ >= 0) ::close(fd_);
  if (lock_ >= 0) ::close(lock_);
}

// An unnamed file gets the temporary name only once it is whole, for the moment before the rename.
int TemporaryFile::GiveName() {
  for (int attempt = 0;; ++attempt) {
    const int linked = LinkOpenFile(fd_, path_);
    if (linked == 0) break;
    const int error = linked == EEXIST && attempt < kMostAttempts ? RemoveWhenFree(path_, true) : linked;
    if (error == EWOULDBLOCK || error == EEXIST) return EBUSY;
    if (error != 0) {
      // No way to name it here after all: this one and the next are made with a name from the start.
      if (error == ENOENT || error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EACCES) {
        UnnamedFilesWork() = false;
        writeAgain_ = true;
      }
      return error;
    }
  }
  named_ = true;
  return 0;
}

int TemporaryFile::PutInPlace(bool overOther) {
  if (!named_ && fd_ >= 0) {
    if (const int error = GiveName(); error != 0) return error;
  }
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return errno;
  }
  // Both names are in one directory: through its kept listing's open directory where there is one.
  const AtPath from = InKeptDirectory(path_);
  const AtPath to = InKeptDirectory(target_);
  int renamed = ::renameat2(from.dir, from.name, to.dir, to.name, overOther ? 0 : RENAME_NOREPLACE);
  // A file system that cannot keep a target from being replaced: as it is done everywhere else.
  if (renamed != 0 && !overOther && errno == EINVAL) renamed = ::renameat(from.dir, from.name, to.dir, to.name);
  if (renamed != 0) {
    // Named only for this moment, without a hold: another run may have taken it for a dead
    // run's and removed it. No other run writes to its name, so the content is written again.
    // (A named file without a hold is one named only now, in this call or the one before.)
    if (errno == ENOENT && lock_ < 0) writeAgain_ = true;
    return errno;
  }
  placed_ = true;
  return 0;
}

}  // namespace dos

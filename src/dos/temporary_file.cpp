// Temporary files held by a lock for as long as their run lives: a file nobody holds is a dead run's.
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

std::string DirectoryOf(const std::string& host) {
  const std::size_t slash = host.find_last_of('/');
  return slash == std::string::npos || slash == 0 ? "/" : host.substr(0, slash);
}

std::string NameOf(const std::string& host) {
  const std::size_t slash = host.find_last_of('/');
  return slash == std::string::npos ? host : host.substr(slash + 1);
}

std::string Join(const std::string& dir, std::string_view name) {
  std::string path = dir;
  if (path.back() != '/') path += '/';
  path += name;
  return path;
}

}  // namespace

std::string TemporaryNameFor(std::string_view targetName) {
  // Upper-cased, as DOS sees the name: every spelling of one target shares one temporary file.
  std::string middle = UpperLetters(targetName);
  if (kPrefix.size() + middle.size() + kSuffix.size() > NAME_MAX) middle = Fingerprint(middle);
  std::string name(kPrefix);
  name += middle;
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
    : path_(Join(DirectoryOf(targetHost), TemporaryNameFor(NameOf(targetHost)))), target_(targetHost) {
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
  lock_ = ::dup(fd_);
  if (lock_ < 0) {
    const int error = errno;
    ::unlink(path_.c_str());
    ::close(fd_);
    Fail(MessageForErrno(error), place);
  }
}

TemporaryFile::~TemporaryFile() {
  if (!placed_) ::unlink(path_.c_str());
  if (fd_ >= 0) ::close(fd_);
  ::close(lock_);
}

int TemporaryFile::PutInPlace(bool overOther) {
  if (fd_ >= 0) {
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0 && errno != EINTR) return errno;
  }
  int renamed = overOther ? ::rename(path_.c_str(), target_.c_str())
                          : ::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE);
  // A file system that cannot keep a target from being replaced: as it is done everywhere else.
  if (renamed != 0 && !overOther && errno == EINVAL) renamed = ::rename(path_.c_str(), target_.c_str());
  if (renamed != 0) return errno;
  placed_ = true;
  return 0;
}

}  // namespace dos

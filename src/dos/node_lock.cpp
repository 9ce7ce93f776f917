// flock on the control file and its directory, asked again every few milliseconds up to a deadline.
#include "dos/node_lock.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/clock.h"
#include "dos/drives.h"
#include "dos/host_directories.h"
#include "dos/dos_name.h"
#include "dos/failure.h"

namespace dos {
namespace {

using Clock = std::chrono::steady_clock;

// Short beside a run, which takes a tenth of a second and more: the next run starts soon after one ends.
constexpr std::chrono::microseconds kRetryPause{2000};

// A plain file opened for reading only to lock it: a FIFO or device at its name is not opened
// (opening one may wait or act on the device); -1 for none.
int OpenPlainFile(const std::string& host) {
  struct stat info;
  if (stat(host.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return -1;
  const int fd = ::open(host.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    ::close(fd);
    return -1;
  }
  return fd;
}

// False when the deadline passed first. A descriptor of none, or a lock the host cannot give
// (a file system without locks), is nothing to wait for.
bool LockBy(int fd, int operation, Clock::time_point deadline) {
  if (fd < 0) return true;
  for (;;) {
    if (flock(fd, operation | LOCK_NB) == 0) return true;
    if (errno == EINTR) continue;
    if (errno != EWOULDBLOCK) return true;
    if (Clock::now() >= deadline) return false;
    Pause(kRetryPause);
  }
}

}  // namespace

bool NodeLock::OpenLockedFiles(const std::string& host) {
  directory_ = ::open(std::string(HostDirectoryOf(host)).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  file_ = OpenPlainFile(host);
  return directory_ >= 0 && file_ >= 0;
}

void NodeLock::CloseLockedFiles() {
  if (file_ >= 0) ::close(file_);
  if (directory_ >= 0) ::close(directory_);
  file_ = directory_ = -1;
}

NodeLock::NodeLock(std::string_view controlFile, std::chrono::milliseconds bound) {
  const Clock::time_point deadline = Clock::now() + bound;
  // Performance-critical: bench/file-work.sh (10 calls of a run: two listings read before the lock
  // and again after it). The name as written needs no listing, so that where the host has it so
  // the lock comes before the run's first listing and none must be read again. Every run of the
  // node writes the name alike, so they all lock the same files; only where the host spells it
  // otherwise is it resolved through the listings.
  try {
    if (!OpenLockedFiles(HostPathAsWritten(controlFile, "LOCK"))) {
      CloseLockedFiles();
      OpenLockedFiles(Resolve(controlFile, "LOCK").host);
    }
  } catch (const Failure&) {
    return;  // the run fails on this name where it first opens it
  }
  if (file_ >= 0) {
    timedOut_ = !LockBy(directory_, LOCK_SH, deadline) || !LockBy(file_, LOCK_EX, deadline);
  } else {
    timedOut_ = !LockBy(directory_, LOCK_EX, deadline);
  }
  // What was listed before the lock may have been changed by the run that held it.
  Directories().Forget();
}

NodeLock::~NodeLock() { CloseLockedFiles(); }

}  // namespace dos

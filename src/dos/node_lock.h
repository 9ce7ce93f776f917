// The lock that keeps the runs of one node apart, from their start to their end.
#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <sys/types.h>

namespace dos {

struct RunDrives;

/// The lock file's host name in the control file's directory: a dot first, which makes it a
/// hidden file to SKORVEL's dir and attrib, and a name that matches no DOS name a run looks
/// for. Made by the first run there, never removed.
inline constexpr std::string_view kNodeLockFileName = ".skorvel.lock";

/// The byte of the lock file that stands for a control file of that host or DOS name: a hash
/// of the name in DOS's letter case, so that every spelling of one name has the same byte.
off_t NodeLockByte(std::string_view controlFileName);

/// Why a run goes on without its turn.
enum class NoTurn {
  kNone,          // the turn is the run's, or there is none to take (no such directory, a
                  // directory the run may not write, a file system without locks)
  kTimedOut,      // another run of the node held it for the whole bound
  kNotOwnFile,    // the lock file's name holds something else than the run's user's own lock
                  // file: another account's file, a link, a FIFO, a directory
  kOpenToOthers,  // a run that is root makes no lock file where another account may write
};

/// Held while it lives; the host frees it when the process ends in any way, so a killed run
/// holds nothing. The lock is an open-file-description write lock (fcntl F_OFD_SETLK) on the
/// lock file kNodeLockFileName in the control file's directory, a file that only its owner
/// may open (mode 0600, put back where it was changed): the host gives a write lock only
/// through a descriptor open for writing, and a read lock only through one open for reading,
/// so no other account can take any lock on it that delays a run. The lock file holds no
/// byte; a run locks one byte of it:
/// - the byte of its control file's name (NodeLockByte), where that file is there with content;
/// - else every byte: the run searches the drive, with scratch files in the working directory
///   that every search shares, or it deletes an empty control file first; so it waits for
///   every run of the directory, and they for it.
/// Runs of different nodes lock different bytes, and so never wait for each other.
class NodeLock {
 public:
  /// Takes the lock of the node whose control file is the DOS name `controlFile` on the drives,
  /// waiting for `bound` at most; a name that cannot be resolved leaves nothing to wait for.
  /// The names the drives' directories listed so far are read again afterwards: the run that
  /// held the lock may have changed them.
  NodeLock(RunDrives& drives, std::string_view controlFile, std::chrono::milliseconds bound);
  ~NodeLock();
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;

  /// Why the run goes on without the lock; NoTurn::kNone when it holds it or has none to take.
  NoTurn Why() const { return noTurn_; }
  /// The host path of the lock file, for the line that says why the run has no turn.
  const std::string& LockFile() const { return lockFile_; }

 private:
  // Opens the lock file in the host directory `dir`, making it where there is none: the
  // descriptor, or -1 with noTurn_ set where the run cannot use what is there.
  int OpenLockFile(const std::string& dir);

  std::string lockFile_;
  int file_ = -1;
  NoTurn noTurn_ = NoTurn::kNone;
};

}  // namespace dos

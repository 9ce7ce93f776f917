// The lock that keeps the runs of one node apart, from their start to their end.
#pragma once

#include <chrono>
#include <string>
#include <string_view>

namespace dos {

/// Held while it lives; the host frees it when the process ends in any way, so a killed run
/// holds nothing. The lock is the host's advisory lock (flock) on files that are there
/// already, so that it creates nothing:
/// - the node's control file, exclusive, with a shared lock on its directory beside it;
/// - where the control file cannot be opened (missing, so that the run searches the drive,
///   or not readable), its directory, exclusive: such a run shares the working directory's
///   scratch files of the search with every other run, and it waits for the run that has
///   just emptied and deleted the control file it would have locked.
/// Runs of different nodes share their directory's lock, and so never wait for each other.
class NodeLock {
 public:
  /// Takes the lock of the node whose control file is the DOS name `controlFile`, waiting
  /// for `bound` at most; a name that cannot be resolved, or a file system that does not
  /// lock, leaves nothing to wait for. The names listed so far are read again afterwards:
  /// the run that held the lock may have changed them.
  NodeLock(std::string_view controlFile, std::chrono::milliseconds bound);
  ~NodeLock();
  NodeLock(const NodeLock&) = delete;
  NodeLock& operator=(const NodeLock&) = delete;

  /// True when the bound ran out before the lock was had: the run goes on without it.
  bool TimedOut() const { return timedOut_; }

 private:
  // Opens the directory of the control file at `host` and the file; true when both are open.
  bool OpenLockedFiles(const std::string& host);
  void CloseLockedFiles();

  int directory_ = -1;
  int file_ = -1;
  bool timedOut_ = false;
};

}  // namespace dos

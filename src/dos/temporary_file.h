// The file a replacement is written to beside its target, under a name of its run's own, so
// that what a run killed half way leaves is found and removed by the next one.
#pragma once

#include <ctime>
#include <string>
#include <string_view>

#include "dos/host_directories.h"

namespace dos {

struct RunDrives;

/// The host name of the temporary file for a target's host name in the run numbered
/// `runNumber`: the same for every spelling of the target, hidden from dir, and never a DOS
/// name or another run's temporary name.
std::string TemporaryNameFor(std::string_view targetName, std::string_view runNumber);

/// True when a temporary file (a name that TemporaryNameFor gives, or an older form of one) is
/// no live run's, and may be removed by a run about to replace `targetName` beside it: one of
/// that same target (the runs that replace one target take turns, so whoever left it has ended:
/// a run killed while it wrote); one of an older form, without a run's number; one that is no
/// plain file (`plain` false: no run writes anything else); or one that has stood unchanged for
/// a minute (`changed`, its change time, which no one can set back, against `now`). Never on a
/// process number: a live run in another PID namespace, or on another machine that shares the
/// directory, has a number this host may not know or may give to another process.
bool IsDeadTemporary(std::string_view name, std::string_view targetName, bool plain, time_t changed, time_t now);

/// Removes every temporary file in the host directory that IsDeadTemporary finds no live run's,
/// for a run about to replace the file at `targetHost` there: what runs killed while writing
/// left. Never fails: one that cannot be removed now is left for the next run.
void RemoveDeadTemporaries(RunDrives& drives, const std::string& hostDir, std::string_view targetHost,
                           std::string_view place);

/// The temporary file of one target, made beside it under this run's temporary name and
/// renamed over the target once it is whole; removed at destruction when it was not.
class TemporaryFile {
 public:
  /// Creates it beside `targetHost` with the permissions `mode` (less the file mode mask); what
  /// stands under that name already is a dead run's (IsDeadTemporary: of this same target) and is
  /// removed first. Fails at `place` as the host fails. The drives outlive it.
  TemporaryFile(RunDrives& drives, const std::string& targetHost, unsigned mode, std::string_view place);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  /// The descriptor to write to.
  int Descriptor() const { return fd_; }
  /// Closes the written descriptor (a full disk may show itself only there) and renames the
  /// file over the target (HostDirectories::RenameOver); 0, or the host error. With
  /// Replace::kNothing a target that is there is left alone: EEXIST, and it may be called again.
  int PutInPlace(Replace replace = Replace::kAny);
  /// After a failed PutInPlace: the content did not reach its place for a reason of this
  /// file's own (another run took it for a dead run's and removed it), and is to be written
  /// again to a new one.
  bool WriteAgain() const { return writeAgain_; }

 private:
  HostDirectories& directories_;
  std::string path_;
  std::string target_;
  int fd_ = -1;
  bool placed_ = false;
  bool writeAgain_ = false;
};

}  // namespace dos

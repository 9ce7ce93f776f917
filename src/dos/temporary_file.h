// The file a replacement is written to beside its target, named after the target, so that
// what a run killed half way leaves is found and removed by the next one.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// The host name of the temporary file for a target's host name: the same for every run
/// and every spelling of the target, hidden from dir, and never a DOS name in use.
std::string TemporaryNameFor(std::string_view targetName);

/// Removes every temporary file in the host directory that no live run holds: what runs
/// killed while writing left. Never fails: one that cannot be removed now is left for the next.
void RemoveDeadTemporaries(const std::string& hostDir, std::string_view place);

/// The temporary file of one target, created empty and held (locked) by this process
/// from creation to its end, so that no other run takes it for a dead run's. Removed
/// at destruction unless it was put in place.
class TemporaryFile {
 public:
  /// Creates it beside `targetHost` with the permissions `mode` (less the file mode mask); a
  /// dead run's file of that name is removed first, a live run's waited for a while. Fails at
  /// `place` as the host fails, with "Permission denied" when another run keeps it too long.
  TemporaryFile(const std::string& targetHost, unsigned mode, std::string_view place);
  ~TemporaryFile();
  TemporaryFile(const TemporaryFile&) = delete;
  TemporaryFile& operator=(const TemporaryFile&) = delete;

  /// The descriptor to write to.
  int Descriptor() const { return fd_; }
  /// Closes the written descriptor (a full disk may show itself only there) and renames the
  /// file over the target; 0, or the host error, after which the file is still to be removed.
  /// Without `overOther` a target that is there is left alone: EEXIST, and it may be called again.
  int PutInPlace(bool overOther = true);

 private:
  std::string path_;
  std::string target_;
  int fd_ = -1;
  int lock_ = -1;  // a second descriptor of the same open file: the hold outlives the close of fd_
  bool placed_ = false;
};

}  // namespace dos

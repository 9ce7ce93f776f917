// The file a replacement is written to beside its target, named after the target, so that
// what a run killed half way leaves is found and removed by the next one.
#pragma once

#include <string>
#include <string_view>

namespace dos {

/// The host name of the temporary file for a target's host name: the same for every spelling
/// of the target, hidden from dir, and never a DOS name in use; the same for every run too,
/// unless a `runNumber` makes it that run's own.
std::string TemporaryNameFor(std::string_view targetName, std::string_view runNumber = {});

/// Removes every temporary file in the host directory that no live run holds: what runs
/// killed while writing left. Never fails: one that cannot be removed now is left for the next.
void RemoveDeadTemporaries(const std::string& hostDir, std::string_view place);

/// The temporary file of one target. Where the host allows it, it is made without a name and
/// named only once it is whole, under a name of this run's own, just before it is renamed over
/// the target, so that a run killed while it writes leaves nothing; elsewhere it is made under
/// the target's temporary name and held (locked) by this process from creation to its end, so
/// that no other run takes it for a dead run's. A named file not put in place is removed at
/// destruction.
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
  /// Names the file if it has no name yet, closes the written descriptor (a full disk may show
  /// itself only there) and renames the file over the target; 0, or the host error.
  /// Without `overOther` a target that is there is left alone: EEXIST, and it may be called again.
  int PutInPlace(bool overOther = true);
  /// After a failed PutInPlace: the content did not reach its place for a reason of this
  /// file's own (its name was taken away before the rename), and is to be written again to a new one.
  bool WriteAgain() const { return writeAgain_; }

  /// With `yes`, every temporary file from now on is made under its name and held, as where
  /// the host cannot make one without a name; for the tests of that way.
  static void UseNamedFilesOnly(bool yes);

 private:
  static bool& UnnamedFilesWork();
  static const std::string& RunNumber();
  void MakeNamed(unsigned mode, std::string_view place);
  int GiveName();

  std::string path_;
  std::string target_;
  int fd_ = -1;
  int lock_ = -1;  // named files: a second descriptor of the same open file, so that the hold outlives the close of fd_
  bool named_ = false;
  bool placed_ = false;
  bool writeAgain_ = false;
};

}  // namespace dos

// A temporary host directory that serves as a DOS drive for one test.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace skorvel::testing {

class TempDrive {
 public:
  TempDrive();
  virtual ~TempDrive();
  TempDrive(const TempDrive&) = delete;
  TempDrive& operator=(const TempDrive&) = delete;

  const std::string& Root() const { return root_; }
  /// Host path of a '/'-separated name below the root.
  std::string Path(std::string_view relative) const;
  /// Path(relative) as the kernel names it (links resolved), as strace shows it; the file must exist.
  std::string CanonicalPath(std::string_view relative) const;
  /// SKORVEL_DRIVES value that makes this directory drive C.
  std::string DrivesValue() const { return "C=" + root_; }

  /// Writes the bytes, making the directories on the way.
  void Write(std::string_view relative, std::string_view bytes) const;
  std::string Read(std::string_view relative) const;
  bool Exists(std::string_view relative) const;
  void MakeDir(std::string_view relative) const;
  void Chmod(std::string_view relative, unsigned mode) const;
  /// Writes a program (a "#!" script) and makes it executable.
  void WriteScript(std::string_view relative, std::string_view text) const;
  /// Every file below the root ('/'-separated name below it) with its bytes, to see what a run changed.
  std::map<std::string, std::string> Files() const;

 protected:
  /// After a change the test makes to the drive itself, not through the platform layer: a run
  /// of the test that looks at the drive sees it as another program's (MappedDrive).
  virtual void Changed() const {}

 private:
  std::string root_;
};

/// A host file's bytes, or nothing when it cannot be opened (absent at that moment).
std::optional<std::string> ReadHostFile(const std::string& path);

/// Every file below a host directory ('/'-separated name below it) with its bytes.
std::map<std::string, std::string> FilesBelow(const std::string& hostDirectory);

/// The files added, removed or changed from one Files() to another, in name order.
std::vector<std::string> ChangedFiles(const std::map<std::string, std::string>& before,
                                      const std::map<std::string, std::string>& after);

}  // namespace skorvel::testing

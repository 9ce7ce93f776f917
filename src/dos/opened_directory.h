// One host directory, open for reading its entries in large blocks: no system call per entry.
#pragma once

#include <string>
#include <vector>

namespace dos {

/// Whether a call on a name that is a symbolic link acts on the link's target or on the link.
enum class Follow { kLinks, kNoLinks };

struct DirectoryEntry {
  std::string name;
  unsigned char type = 0;  // DT_DIR, DT_REG, DT_LNK, ... or DT_UNKNOWN where the file system does not say
};

/// An open host directory; not open when it is missing or may not be read.
class OpenedDirectory {
 public:
  /// With Follow::kNoLinks a link to a directory is not opened.
  OpenedDirectory(const std::string& hostPath, Follow follow);
  /// The directory `name` in the open directory `atDir` (AT_FDCWD: a path as the other takes it).
  OpenedDirectory(int atDir, const char* name, Follow follow);
  ~OpenedDirectory();
  OpenedDirectory(const OpenedDirectory&) = delete;
  OpenedDirectory& operator=(const OpenedDirectory&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  /// The host error that kept it from opening; 0 when open.
  int OpenError() const { return openError_; }
  int Descriptor() const { return fd_; }
  /// Every entry but "." and ".." into `entries` (emptied first), in the order the host keeps
  /// them; 0, or the host error that cut the reading short.
  int ReadEntries(std::vector<DirectoryEntry>& entries);
  /// Hands the open descriptor to the caller, who closes it; from then on this counts as not open.
  int Release() {
    const int fd = fd_;
    fd_ = -1;
    return fd;
  }

 private:
  int fd_ = -1;
  int openError_ = 0;
};

/// True for the type (statfs f_type) of a pseudo file system: /proc, /sys and their kind.
bool IsPseudoFileSystemType(long type);

}  // namespace dos

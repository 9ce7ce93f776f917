// The entries of one host directory, read in large blocks, and the pattern arguments of dir and attrib.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "dos/dos_name.h"

namespace dos::command {

struct DirectoryEntry {
  std::string name;
  unsigned char type = 0;  // DT_DIR, DT_REG, DT_LNK, ... or DT_UNKNOWN where the file system does not say
};

/// An open host directory; not open when it is missing or may not be read.
class HostDirectory {
 public:
  /// `followLink` false: a link to a directory is not opened.
  HostDirectory(const std::string& hostPath, bool followLink);
  ~HostDirectory();
  HostDirectory(const HostDirectory&) = delete;
  HostDirectory& operator=(const HostDirectory&) = delete;

  bool IsOpen() const { return fd_ >= 0; }
  int Descriptor() const { return fd_; }
  /// Every entry but "." and ".." into `entries` (emptied first), in the order the host keeps them.
  void ReadEntries(std::vector<DirectoryEntry>& entries);
  /// True when the directory is on a pseudo file system (/proc, /sys and their kind).
  bool IsPseudoFileSystem() const;

 private:
  int fd_ = -1;
};

/// A dir or attrib argument split into the directory it names and the pattern inside it.
struct PatternPlace {
  ResolvedName directory;
  std::string pattern;  // "*.*" when the argument names no file part
};

/// Splits at the last "\", "/" or drive colon; the part before is resolved as a
/// directory (the current one when there is none). Fails as Resolve fails.
PatternPlace PlaceOfPattern(std::string_view argument);

bool IsHidden(std::string_view name);

}  // namespace dos::command

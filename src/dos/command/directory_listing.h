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
  /// The host error that kept it from opening; 0 when open.
  int OpenError() const { return openError_; }
  int Descriptor() const { return fd_; }
  /// Every entry but "." and ".." into `entries` (emptied first), in the order the host keeps
  /// them; 0, or the host error that cut the reading short.
  int ReadEntries(std::vector<DirectoryEntry>& entries);
  /// True when the directory is on a pseudo file system (/proc, /sys and their kind).
  bool IsPseudoFileSystem() const;

 private:
  int fd_ = -1;
  int openError_ = 0;
};

/// True for the host errors of a directory that is not there to be listed: missing, no
/// directory, or a link that leads nowhere (a loop).
bool IsMissingDirectory(int error);

/// True for the host errors of a directory that this process may not read.
bool MayNotRead(int error);

/// Whether a name of the open directory that could not be looked at, with host error `error`,
/// is one to pass over: gone since the directory was read, or a link that leads nowhere.
bool LeadsNowhere(int directory, const std::string& name, int error);

/// The locator of a listing's failure: the operation and the DOS path of the directory,
/// with `name` inside it when one is given.
std::string ListingPlace(std::string_view operation, std::string_view dosDirectory, std::string_view name = {});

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

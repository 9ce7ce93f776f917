// A DOS directory that the DOS side names (a request's working directory, SKORVEL), found on the drives.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "dos/drives.h"
#include "dos/owned_descriptor.h"

namespace skorvel::serve {

/// A directory found for a DOS name, held open from the moment it was found: a run starts in
/// the descriptor, so no path is looked up again between the check and the start.
class FoundDirectory {
 public:
  FoundDirectory(int fd, std::string host) : fd_(fd), host_(std::move(host)) {}

  /// Open with O_PATH: enough to start in it (fchdir) and to look at it (fstat), not to list it.
  int Descriptor() const { return fd_.Get(); }
  /// Its host path as found, in the host's spelling: for the sysop's own lines, never for an
  /// answer to the DOS side.
  const std::string& Host() const { return host_; }

 private:
  dos::OwnedDescriptor fd_;
  std::string host_;
};

/// The host directory of a full DOS name ("C:\RA\NODE2"), looked up afresh on the host each
/// time, as a service that stays up must: the name parsed as a run parses it, each part matched
/// without regard to letter case, the first in byte order among case twins, as a run matches
/// it; then opened beneath its drive's root (openat2 with RESOLVE_BENEATH and
/// RESOLVE_NO_MAGICLINKS), so that a link on the way is followed only where it stays on the
/// drive: a link to an absolute path, or one that climbs above the root, names nothing.
/// Nothing for a name without its drive, on a drive that is not mapped, with a character DOS
/// forbids, or that names no directory; which of these, or whether something exists off the
/// drive, the caller cannot tell. ".." stops at the drive's root, as in DOS.
std::optional<FoundDirectory> FindDosDirectory(const dos::DriveMap& drives, std::string_view dosName);

}  // namespace skorvel::serve

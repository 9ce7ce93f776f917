// A DOS directory that the DOS side names (a request's working directory, SKORVEL), found on the drives.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "dos/drives.h"

namespace skorvel::serve {

/// The host directory of a full DOS directory name ("C:\RA\NODE2"), looked up afresh on the host
/// each time, as a service that stays up must: each part matched without regard to letter case,
/// the first in byte order among case twins, as a run matches it. Nothing for a name without
/// its drive, on a drive that is not mapped, with a character DOS forbids, or that names no
/// directory. ".." stops at the drive's root, so no name leads off the drives.
std::optional<std::string> FindDosDirectory(const dos::DriveMap& drives, std::string_view dosName);

}  // namespace skorvel::serve

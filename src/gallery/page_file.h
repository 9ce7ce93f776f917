// The page's file on the host: put in place whole, never written through a link.
#pragma once

#include <string>
#include <string_view>

namespace dos {
struct RunDrives;
}

namespace skorvel::gallery {

/// Writes the page to the host file `file` (relative to the working directory) as the platform
/// layer replaces a screen: a new file beside it renamed over the name, so that a link there is
/// replaced as a name and the file it leads to is left as it was. A directory, FIFO or device at
/// the name is refused. A process that is still root writes only where no other account may
/// have chosen the name: in a directory that, like every one above it, only root may change.
/// Empty when written; else the one line that says why not. The calls on its directory go
/// through the drives' directories, as a run's.
std::string WritePageFile(dos::RunDrives& drives, const std::string& file, std::string_view page);

}  // namespace skorvel::gallery

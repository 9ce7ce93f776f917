// The drives of one program run: the map its DOS names are read on, and the directories on them.
#pragma once

#include <utility>

#include "dos/drives.h"
#include "dos/host_directories.h"

namespace dos {

/// What a program's entry sets up once and passes by reference to every step that resolves a
/// DOS name or makes a call on a host name: the drive map, with its current drive and
/// directory, and the directories of the run on those drives (HostDirectories: its listings,
/// open directories and created files). Two of them in one process are two runs' views, each
/// resolving on its own map and keeping its own listings. Neither copied nor moved: the
/// directories walk a root process's links from the roots of this map (dos/link_rule.h).
struct RunDrives {
  DriveMap map;
  HostDirectories directories{map.roots};
};

/// Puts `map` in place of the drives' map; what the run knew of its directories is forgotten
/// with the old one.
inline void UseMap(RunDrives& drives, DriveMap map) {
  drives.map = std::move(map);
  drives.directories.Forget();
}

}  // namespace dos

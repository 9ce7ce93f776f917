// The directory of a host file that a process keeping root's rights may create or append to.
#pragma once

#include <sys/stat.h>

#include <string>

namespace dos {

/// The directory that holds the last name of `hostPath`, opened by a walk from `/` (a relative
/// path from the working directory's own path) on which no other account than root could have
/// chosen the way: every directory is root's and writable by no group but root's (one that is
/// root's and sticky, such as /tmp, may be passed through but not written in), and every
/// symbolic link followed is root's, as the kernel's rule for sticky directories asks.
struct RootOnlyDirectory {
  int fd = -1;          // an O_PATH descriptor of the directory, owned by the caller; -1 when refused
  std::string name;     // the last name of the path, to be opened in it
  std::string refusal;  // why the path was refused: the directory or link, its owner and mode
  bool hostError = false;  // the refusal is the host's error on the way (a directory missing)
};

RootOnlyDirectory OpenRootOnlyDirectory(const std::string& hostPath);

/// True for a directory whose names no account but root may change: root's, and writable by no
/// group but root's, nor by others.
bool OnlyRootWrites(const struct stat& look);

}  // namespace dos

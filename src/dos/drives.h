// Drive letters mapped onto host directories, and the current drive and directory.
#pragma once

#include <array>
#include <string>

namespace dos {

class HostDirectories;

inline constexpr int kDriveCount = 26;

struct DriveMap {
  std::array<std::string, kDriveCount> roots;  // host directory of each drive; empty when unmapped
  int current = 2;                             // the current drive, 0 for A
  std::string currentDir;  // path below the current drive's root, host spelling, '/'-separated; empty at the root
};

struct DriveSetup {
  DriveMap map;
  std::string error;  // one line naming SKORVEL_DRIVES; empty when the setup worked
};

/// Reads SKORVEL_DRIVES (null or empty: drive C is "/") and places the host
/// working directory on the drive whose directory holds it, the longest one winning. Each
/// directory is looked at through `directories` (under the link rule, for root), those of
/// the run that will take the map.
DriveSetup SetUpDrives(const char* drivesValue, const std::string& hostWorkingDir, HostDirectories& directories);

/// The same, from the process's own environment and working directory.
DriveSetup SetUpDrivesFromEnvironment(HostDirectories& directories);

/// Reads SKORVEL_DRIVES alone, for a program with no working directory on the drives and no
/// run's directories (the service): the current drive is the first one mapped, at its root.
DriveSetup SetUpDriveRoots(const char* drivesValue);

/// Shows the one line of a drive setup that failed on the standard output, as a DOS line.
void ShowDriveSetupError(const std::string& error);

char DriveLetter(int drive);

}  // namespace dos

// A temporary drive C installed as the drive map of the test process, the old map put back after.
#pragma once

#include <string>

#include "dos/drives.h"
#include "support/temp_drive.h"

namespace skorvel::testing {

class InstalledDrive : public TempDrive {
 public:
  /// Drive C is the temporary directory; `currentDir` ('/'-separated, made when missing) is the current directory.
  explicit InstalledDrive(const std::string& currentDir = "") : saved_(dos::Drives()) {
    dos::DriveMap map;
    map.roots[2] = Root();
    map.currentDir = currentDir;
    if (!currentDir.empty()) MakeDir(currentDir);
    dos::InstallDrives(map);
  }
  ~InstalledDrive() { dos::InstallDrives(saved_); }

 private:
  dos::DriveMap saved_;
};

}  // namespace skorvel::testing

// A temporary drive C with the drives of a run of the test's own on it.
#pragma once

#include <memory>
#include <string>

#include "dos/run_drives.h"
#include "support/temp_drive.h"

namespace skorvel::testing {

class MappedDrive : public TempDrive {
 public:
  /// Drive C is the temporary directory; `currentDir` ('/'-separated, made when missing) is the current directory.
  explicit MappedDrive(const std::string& currentDir = "") : drives_(std::make_unique<dos::RunDrives>()) {
    dos::DriveMap map;
    map.roots[2] = Root();
    map.currentDir = currentDir;
    if (!currentDir.empty()) MakeDir(currentDir);
    dos::UseMap(*drives_, std::move(map));
  }

  /// The drives of the test's run, which every DOS name of the test is resolved on.
  dos::RunDrives& Drives() const { return *drives_; }

 protected:
  void Changed() const override { drives_->directories.Forget(); }

 private:
  std::unique_ptr<dos::RunDrives> drives_;
};

}  // namespace skorvel::testing

// A file system mounted on a directory for the length of one test (root only; skipped elsewhere).
#pragma once

#include <string>

namespace skorvel::testing {

class TempMount {
 public:
  /// Mounts a fresh file system of `type` ("tmpfs", "proc") on the existing directory `path`.
  TempMount(const std::string& path, const std::string& type, const std::string& options = "");
  ~TempMount();
  TempMount(const TempMount&) = delete;
  TempMount& operator=(const TempMount&) = delete;

  bool Mounted() const { return mounted_; }
  int Error() const { return error_; }  // errno of a mount that failed

 private:
  std::string path_;
  bool mounted_ = false;
  int error_ = 0;
};

}  // namespace skorvel::testing

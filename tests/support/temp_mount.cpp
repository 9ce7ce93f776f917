// mount(2) and umount(2) around one test.
#include "support/temp_mount.h"

#include <cerrno>
#include <sys/mount.h>

namespace skorvel::testing {

// Ties a mount to the object's lifetime: a failure is kept in error_ instead of thrown, and only a
// successful mount is detached, even when busy.
TempMount::TempMount(const std::string& path, const std::string& type, const std::string& options) : path_(path) {
  mounted_ = ::mount(type.c_str(), path.c_str(), type.c_str(), 0, options.empty() ? nullptr : options.c_str()) == 0;
  if (!mounted_) error_ = errno;
}

TempMount::~TempMount() {
  if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
}

}  // namespace skorvel::testing

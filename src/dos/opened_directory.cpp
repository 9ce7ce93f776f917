// Directory reading with getdents64 into one reused buffer: no per-entry system call.
#include "dos/opened_directory.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <linux/magic.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace dos {
namespace {

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};


}  // namespace

// File systems that show the kernel's state, not files: endless, changing, or slow to walk.
bool IsPseudoFileSystemType(long type) {
  switch (static_cast<unsigned long>(type)) {
    case PROC_SUPER_MAGIC: case SYSFS_MAGIC: case DEVPTS_SUPER_MAGIC: case DEBUGFS_MAGIC:
    case SECURITYFS_MAGIC: case CGROUP_SUPER_MAGIC: case CGROUP2_SUPER_MAGIC: case TRACEFS_MAGIC:
    case BPF_FS_MAGIC: case PSTOREFS_MAGIC: case SELINUX_MAGIC: case BINFMTFS_MAGIC:
    case EFIVARFS_MAGIC: case NSFS_MAGIC: case AUTOFS_SUPER_MAGIC:
    case 0x62656570UL:  // configfs
    case 0x65735543UL:  // fusectl
    case 0x19800202UL:  // mqueue
      return true;
    default:
      return false;
  }
}

OpenedDirectory::OpenedDirectory(const std::string& hostPath, Follow follow)
    : OpenedDirectory(AT_FDCWD, hostPath.c_str(), follow) {}

OpenedDirectory::OpenedDirectory(int atDir, const char* name, Follow follow) {
  fd_ = ::openat(atDir, name, O_RDONLY | O_DIRECTORY | O_CLOEXEC | (follow == Follow::kLinks ? 0 : O_NOFOLLOW));
  if (fd_ < 0) openError_ = errno;
}

OpenedDirectory::~OpenedDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

int OpenedDirectory::ReadEntries(std::vector<DirectoryEntry>& entries) {
  entries.clear();
  if (fd_ < 0) return EBADF;
  alignas(LinuxDirent64) static char buffer[1 << 16];
  for (;;) {
    const long got = syscall(SYS_getdents64, fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;  // a directory that fails half way: what was read is not the listing
    if (got == 0) return 0;
    // No entry takes fewer than 24 bytes: room for all of this block's at once, growing by
    // doubling at least, as it would one entry at a time.
    const std::size_t needed = entries.size() + static_cast<std::size_t>(got) / 24;
    if (needed > entries.capacity()) entries.reserve(std::max(needed, 2 * entries.capacity()));
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      entries.push_back(DirectoryEntry{std::string(name), entry->d_type});
    }
  }
}

}  // namespace dos

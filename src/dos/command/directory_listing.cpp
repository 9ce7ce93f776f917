// Directory reading with getdents64 into one reused buffer: no per-entry system call.
#include "dos/command/directory_listing.h"
#include "dos/letter_case.h"

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <linux/magic.h>
#include <sys/syscall.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <algorithm>
#include <cstddef>

namespace dos::command {
namespace {

struct LinuxDirent64 {
  ino64_t d_ino;
  off64_t d_off;
  unsigned short d_reclen;
  unsigned char d_type;
  char d_name[1];
};


// File systems that show the kernel's state, not files: endless, changing, or slow to walk.
bool IsPseudoType(long type) {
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

}  // namespace

HostDirectory::HostDirectory(const std::string& hostPath, bool followLink) {
  fd_ = ::open(hostPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW));
  if (fd_ < 0) openError_ = errno;
}

HostDirectory::~HostDirectory() {
  if (fd_ >= 0) ::close(fd_);
}

int HostDirectory::ReadEntries(std::vector<DirectoryEntry>& entries) {
  entries.clear();
  if (fd_ < 0) return EBADF;
  alignas(LinuxDirent64) static char buffer[1 << 16];
  for (;;) {
    const long got = syscall(SYS_getdents64, fd_, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;  // a directory that fails half way: what was read is not the listing
    if (got == 0) return 0;
    for (long at = 0; at < got;) {
      const auto* entry = reinterpret_cast<const LinuxDirent64*>(buffer + at);
      at += entry->d_reclen;
      const char* name = entry->d_name;
      if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
      entries.push_back(DirectoryEntry{std::string(name), entry->d_type});
    }
  }
}

bool IsMissingDirectory(int error) { return error == ENOENT || error == ENOTDIR || error == ELOOP; }

bool MayNotRead(int error) { return error == EACCES || error == EPERM; }

bool LeadsNowhere(int directory, const std::string& name, int error) {
  struct stat link;
  if (fstatat(directory, name.c_str(), &link, AT_SYMLINK_NOFOLLOW) != 0) return errno == ENOENT;
  return S_ISLNK(link.st_mode) && (error == ENOENT || error == ELOOP || error == ENOTDIR);
}

std::string ListingPlace(std::string_view operation, std::string_view dosDirectory, std::string_view name) {
  std::string place(operation);
  place += ' ';
  place += dosDirectory;
  if (!name.empty()) {
    if (place.back() != '\\') place += '\\';
    place += name;
  }
  return place;
}

bool HostDirectory::IsPseudoFileSystem() const {
  struct statfs info;
  return fd_ >= 0 && fstatfs(fd_, &info) == 0 && IsPseudoType(info.f_type);
}

PatternPlace PlaceOfPattern(std::string_view argument) {
  const std::string place = "DIR " + std::string(argument);
  std::size_t cut = argument.find_last_of("\\/");
  if (cut == std::string_view::npos && argument.size() >= 2 && argument[1] == ':') cut = 1;
  std::string directory;
  std::string_view pattern = argument;
  if (cut != std::string_view::npos) {
    directory = std::string(argument.substr(0, cut + 1));
    pattern = argument.substr(cut + 1);
  }
  // "." is the current directory of the drive named, or of the current drive.
  directory += '.';
  PatternPlace result{Resolve(directory, place), std::string(pattern)};
  if (result.pattern.empty()) result.pattern = "*.*";
  return result;
}

bool IsHidden(std::string_view name) { return !name.empty() && name[0] == '.'; }

}  // namespace dos::command

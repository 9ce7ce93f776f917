// O_APPEND moves to the end and writes in one step: lines of processes side by side stay whole.
// O_NOFOLLOW, O_NONBLOCK and O_NOCTTY: the name is never a way to another file, a FIFO never
// holds the run, a terminal never becomes the process's; the look after the open is at what
// was opened, so nothing can be swapped in between.
#include "dos/appended_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "dos/file_kind.h"
#include "dos/link_rule.h"
#include "dos/owned_descriptor.h"
#include "dos/root_only_directory.h"

namespace dos {
namespace {

// Why a file of this kind is no log, or empty for a regular file of one name.
std::string Refusal(const struct stat& look) {
  if (S_ISLNK(look.st_mode)) return "it is a symbolic link, which is not followed";
  if (const std::string_view kind = KindOfFile(look.st_mode); !kind.empty())
    return "it is " + std::string(kind) + ", not a regular file";
  if (!S_ISREG(look.st_mode)) return "it is no regular file";
  if (look.st_nlink > 1)
    return "it has " + std::to_string(look.st_nlink) + " names (hard links), and is written only under one";
  return {};
}

}  // namespace

std::string AppendLine(const std::string& hostPath, std::string_view line) {
  int directory = AT_FDCWD;
  std::string name = hostPath;
  std::optional<OwnedDescriptor> held;
  if (EffectiveUser() == 0) {
    RootOnlyDirectory found = OpenRootOnlyDirectory(hostPath);
    if (found.fd < 0 && found.hostError) return found.refusal;
    if (found.fd < 0)
      return "started as root, SKORVEL writes only where no other account could have chosen the name, and " + found.refusal;
    held.emplace(found.fd);
    directory = found.fd;
    name = found.name;
  }
  // A look before the open, so that a device is not even opened (some act on an open).
  struct stat look {};
  if (::fstatat(directory, name.c_str(), &look, AT_SYMLINK_NOFOLLOW) == 0) {
    if (std::string refusal = Refusal(look); !refusal.empty()) return refusal;
  }
  OwnedDescriptor file(::openat(directory, name.c_str(),
                           O_WRONLY | O_APPEND | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0666));
  if (file.Get() < 0) {
    if (errno == ELOOP) return "it is a symbolic link, which is not followed";
    if (errno == ENXIO) return "it is a FIFO, not a regular file";
    return std::strerror(errno);
  }
  if (::fstat(file.Get(), &look) != 0) return std::strerror(errno);
  if (std::string refusal = Refusal(look); !refusal.empty()) return refusal;
  ssize_t put;
  do {
    put = ::write(file.Get(), line.data(), line.size());
  } while (put < 0 && errno == EINTR);
  // A second write for the rest could land after another process's line: a short write is a failure.
  std::string error;
  if (put < 0) error = std::strerror(errno);
  else if (static_cast<std::size_t>(put) != line.size()) error = "written only in part (disk full?)";
  if (file.Close() != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

}  // namespace dos

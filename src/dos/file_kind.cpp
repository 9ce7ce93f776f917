// One list of the kinds a refusal names, for the log line, the gallery's page and the service.
#include "dos/file_kind.h"

#include <sys/stat.h>

namespace dos {

std::string_view KindOfFile(mode_t mode) {
  if (S_ISDIR(mode)) return "a directory";
  if (S_ISLNK(mode)) return "a symbolic link";
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISSOCK(mode)) return "a socket";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  return {};
}

}  // namespace dos

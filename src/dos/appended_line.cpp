// O_APPEND moves to the end and writes in one step: lines of processes side by side stay whole.
#include "dos/appended_line.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace dos {

std::string AppendLine(const std::string& hostPath, std::string_view line) {
  const int fd = ::open(hostPath.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0666);
  if (fd < 0) return std::strerror(errno);
  ssize_t put;
  do {
    put = ::write(fd, line.data(), line.size());
  } while (put < 0 && errno == EINTR);
  // A second write for the rest could land after another process's line: a short write is a failure.
  std::string error;
  if (put < 0) error = std::strerror(errno);
  else if (static_cast<std::size_t>(put) != line.size()) error = "written only in part (disk full?)";
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  return error;
}

}  // namespace dos

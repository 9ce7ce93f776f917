// One buffer's worth a read, on to the end or to the size the file is known to have.
#include "dos/read_all.h"

#include <cerrno>
#include <unistd.h>

namespace dos {

int ReadAll(int fd, std::string& data, std::uint64_t knownSize) {
  char buffer[65536];
  for (;;) {
    const ssize_t got = ::read(fd, buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0) return errno;
    if (got == 0) return 0;
    data.append(buffer, static_cast<std::size_t>(got));
    // A local file gives less than it was asked for only at its end: the files of a run are far
    // smaller than the buffer, so each takes one read. Some network and user-space file systems
    // give less before the end too: a copy, which knows its source's size, reads on to it.
    if (static_cast<std::size_t>(got) < sizeof buffer && data.size() >= knownSize) return 0;
  }
}

}  // namespace dos

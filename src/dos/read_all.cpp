// One buffer's worth a read, on to the end or to the size the file is known to have.
#include "dos/read_all.h"

#include <cerrno>
#include <unistd.h>

namespace dos {

int ReadInto(int fd, std::span<char> room, std::uint64_t knownSize, std::size_t& got) {
  got = 0;
  while (got < room.size()) {
    const std::size_t asked = room.size() - got;
    const ssize_t read = ::read(fd, room.data() + got, asked);
    if (read < 0 && errno == EINTR) continue;
    if (read < 0) return errno;
    if (read == 0) return 0;
    got += static_cast<std::size_t>(read);
    // A local file gives less than it was asked for only at its end: the files of a run are far
    // smaller than a room, so each takes one read. Some network and user-space file systems
    // give less before the end too: a copy, which knows its source's size, reads on to it.
    if (static_cast<std::size_t>(read) < asked && got >= knownSize) return 0;
  }
  return 0;
}

int ReadAll(int fd, std::string& data, std::uint64_t knownSize) {
  char buffer[65536];
  for (;;) {
    const std::uint64_t still = knownSize > data.size() ? knownSize - data.size() : 0;
    std::size_t got = 0;
    if (const int error = ReadInto(fd, buffer, still, got); error != 0) return error;
    data.append(buffer, got);
    if (got < sizeof buffer) return 0;
  }
}

}  // namespace dos

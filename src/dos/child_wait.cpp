// A pidfd polled to the deadline, so that the wait ends the moment the child does; where the
// kernel has no pidfd, waitpid asked again every millisecond.
#include "dos/child_wait.h"

#include <cerrno>
#include <csignal>
#include <poll.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "dos/clock.h"

namespace dos {
namespace {

using Clock = std::chrono::steady_clock;

// Through syscall(2): C libraries before 2.36 have no pidfd_open, and 2.36 declares it without C linkage.
int OpenPidfd(pid_t child) {
#ifdef SYS_pidfd_open
  return static_cast<int>(syscall(SYS_pidfd_open, child, 0));
#else
  errno = ENOSYS;
  return -1;
#endif
}

// True when the child ended (and is reaped) before the deadline.
bool Reaped(pid_t child, Clock::time_point deadline) {
  int status = 0;
  const int pidfd = OpenPidfd(child);
  if (pidfd >= 0) {
    for (;;) {
      const auto left = std::chrono::ceil<std::chrono::milliseconds>(deadline - Clock::now());
      if (left.count() <= 0) break;
      pollfd ended{pidfd, POLLIN, 0};
      if (poll(&ended, 1, static_cast<int>(left.count())) > 0) break;
    }
    ::close(pidfd);
  }
  for (;;) {
    const pid_t reaped = waitpid(child, &status, WNOHANG);
    if (reaped == child || (reaped < 0 && errno != EINTR)) return true;
    if (reaped == 0 && Clock::now() >= deadline) return false;
    if (reaped == 0) Pause(std::chrono::milliseconds(1));
  }
}

}  // namespace

bool AwaitChild(pid_t child, std::chrono::milliseconds bound) {
  if (Reaped(child, Clock::now() + bound)) return true;
  kill(child, SIGKILL);
  int status = 0;
  while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
  }
  return false;
}

}  // namespace dos

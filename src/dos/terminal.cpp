// Standard output buffered in the process, written with plain write(2) calls.
#include "dos/terminal.h"

#include <cerrno>
#include <signal.h>
#include <string>
#include <termios.h>
#include <unistd.h>

namespace dos {
namespace {

std::string& Pending() {
  static std::string pending;
  return pending;
}

}  // namespace

bool StandardOutputIsTerminal() { return isatty(STDOUT_FILENO) == 1; }
bool StandardInputIsTerminal() { return isatty(STDIN_FILENO) == 1; }

void WriteStandardOutput(std::string_view bytes) {
  std::string& pending = Pending();
  pending.append(bytes);
  if (pending.size() >= 16384) FlushStandardOutput();
}

void FlushStandardOutput() {
  std::string& pending = Pending();
  if (pending.empty()) return;
  // A reader that went away must not end the run by a signal (its status would not be 0):
  // SIGPIPE is held back for the write and dropped after it. Blocked only here, so that
  // a program the run starts gets the signal as usual.
  sigset_t brokenPipe, saved;
  sigemptyset(&brokenPipe);
  sigaddset(&brokenPipe, SIGPIPE);
  sigprocmask(SIG_BLOCK, &brokenPipe, &saved);
  std::string_view rest = pending;
  bool readerGone = false;
  while (!rest.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    readerGone = put < 0 && errno == EPIPE;
    if (put <= 0) break;  // nowhere to show it: the run goes on regardless
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  if (readerGone) {
    const timespec now{};
    while (sigtimedwait(&brokenPipe, nullptr, &now) == SIGPIPE) {
    }
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  pending.clear();
}

void WriteStandardError(std::string_view bytes) {
  FlushStandardOutput();
  while (!bytes.empty()) {
    const ssize_t put = ::write(STDERR_FILENO, bytes.data(), bytes.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;  // nowhere to show it
    bytes.remove_prefix(static_cast<std::size_t>(put));
  }
}

void WaitForKey() {
  FlushStandardOutput();
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  // Ctrl-C is a key like any other here: a signal now would leave the terminal without echo.
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO | ISIG);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  tcsetattr(STDIN_FILENO, TCSANOW, &raw);
  tcflush(STDIN_FILENO, TCIFLUSH);
  char key;
  while (::read(STDIN_FILENO, &key, 1) < 0 && errno == EINTR) {
  }
  tcsetattr(STDIN_FILENO, TCSANOW, &saved);
}

}  // namespace dos

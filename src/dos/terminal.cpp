// Standard output buffered in the process, written with WriteAll.
#include "dos/terminal.h"

#include <cerrno>
#include <signal.h>
#include <string>
#include <termios.h>
#include <unistd.h>

#include "dos/write_all.h"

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
  // Nowhere to show it: the run goes on regardless.
  if (WriteAll(STDOUT_FILENO, pending) == EPIPE) {
    const timespec now{};
    while (sigtimedwait(&brokenPipe, nullptr, &now) == SIGPIPE) {
    }
  }
  sigprocmask(SIG_SETMASK, &saved, nullptr);
  pending.clear();
}

void WriteStandardError(std::string_view bytes) {
  FlushStandardOutput();
  (void)WriteAll(STDERR_FILENO, bytes);  // nowhere to show it: the run goes on regardless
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

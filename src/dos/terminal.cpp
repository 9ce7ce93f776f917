// Standard output buffered in the process, written with plain write(2) calls.
#include "dos/terminal.h"

#include <cerrno>
#include <csignal>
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
  // A reader that went away must not end the run by a signal: its status would not be 0.
  static const bool brokenPipeIgnored = (std::signal(SIGPIPE, SIG_IGN), true);
  (void)brokenPipeIgnored;
  std::string& pending = Pending();
  std::string_view rest = pending;
  while (!rest.empty()) {
    const ssize_t put = ::write(STDOUT_FILENO, rest.data(), rest.size());
    if (put < 0 && errno == EINTR) continue;
    if (put <= 0) break;  // nowhere to show it: the run goes on regardless
    rest.remove_prefix(static_cast<std::size_t>(put));
  }
  pending.clear();
}

void WaitForKey() {
  FlushStandardOutput();
  termios saved;
  if (tcgetattr(STDIN_FILENO, &saved) != 0) return;
  termios raw = saved;
  raw.c_lflag &= ~static_cast<tcflag_t>(ICANON | ECHO);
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

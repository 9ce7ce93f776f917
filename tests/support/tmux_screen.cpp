// tmux on a socket of its own, so tests never touch a user's sessions.
#include "support/tmux_screen.h"

#include <atomic>
#include <chrono>
#include <cstdio>
#include <sstream>
#include <stdexcept>
#include <thread>
#include <unistd.h>

#include "support/program.h"

namespace skorvel::testing {
namespace {

// Runs a program in a detached tmux pane and reads the screen back by shell command. Each call
// goes through Tmux() to Capture(), which collects what the command prints. The program's end is
// seen through a status file that the pane's shell writes, not through tmux, because the pane
// outlives the program. The waiting methods poll that file or the rows every 20 ms.
std::string Capture(const std::string& command) {
  std::string output;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) throw std::runtime_error("popen failed: " + command);
  char buffer[4096];
  std::size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
  pclose(pipe);
  return output;
}

}  // namespace

TmuxScreen::TmuxScreen(const std::string& program, const std::vector<std::string>& args,
                       const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd) {
  static std::atomic<int> counter{0};
  // The process id separates test processes and the counter separates screens within one.
  socket_ = "skorvel-test-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
  std::string command = "cd " + ShellQuote(cwd) + " && exec env -i TERM=xterm PATH=/usr/bin:/bin";
  for (const auto& [name, value] : env) command += " " + ShellQuote(name + "=" + value);
  command += " " + ShellQuote(program);
  for (const auto& arg : args) command += " " + ShellQuote(arg);
  // The pane stays open after the program, so that its last screen can be read as it left it.
  statusFile_ = "/tmp/" + socket_ + ".status";
  // Exited() only tests that this file exists, so a leftover one would look like a program that
  // has ended.
  std::remove(statusFile_.c_str());
  // The parentheses confine the command's exec to a subshell, so the outer shell survives to
  // record $? and then hold the pane for up to 600 seconds.
  const std::string shell = "(" + command + "); echo $? >" + ShellQuote(statusFile_) + "; exec sleep 600";
  Tmux("new-session -d -x 80 -y 25 " + ShellQuote(shell));
}

TmuxScreen::~TmuxScreen() {
  Tmux("kill-server");
  std::remove(statusFile_.c_str());
}

std::string TmuxScreen::Tmux(const std::string& arguments) const {
  // Errors are discarded, so a failed command shows up as empty output.
  return Capture("tmux -f /dev/null -L " + socket_ + " " + arguments + " 2>/dev/null");
}

std::vector<std::string> TmuxScreen::Rows() const {
  std::istringstream lines(Tmux("capture-pane -p"));
  std::vector<std::string> rows;
  std::string line;
  while (std::getline(lines, line)) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    rows.push_back(line);
  }
  // Rows() has 25 entries even if tmux gave none, so Row(25) stays in range.
  rows.resize(25);
  return rows;
}

std::pair<int, int> TmuxScreen::Cursor() const {
  int x = 0, y = 0;
  std::sscanf(Tmux("display-message -p '#{cursor_x} #{cursor_y}'").c_str(), "%d %d", &x, &y);
  // tmux counts from 0 with the column first: "4 2" becomes row 3, column 5.
  return {y + 1, x + 1};
}

bool TmuxScreen::Exited() const { return access(statusFile_.c_str(), F_OK) == 0; }

int TmuxScreen::ExitStatus() const {
  int status = -1;
  if (FILE* file = std::fopen(statusFile_.c_str(), "r")) {
    if (std::fscanf(file, "%d", &status) != 1) status = -1;
    std::fclose(file);
  }
  return status;
}

bool TmuxScreen::WaitForExit(int milliseconds) const {
  // Only the sleeps are counted, so the real wait can exceed the limit.
  for (int waited = 0; waited < milliseconds; waited += 20) {
    if (Exited()) {
      // The program has ended; give tmux a moment to draw the last of its output.
      std::this_thread::sleep_for(std::chrono::milliseconds(150));
      return true;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return Exited();
}

bool TmuxScreen::WaitForText(const std::string& text, int milliseconds) const {
  // With a limit of 0 the screen isn't read at all and the result is false.
  for (int waited = 0; waited < milliseconds; waited += 20) {
    for (const auto& row : Rows())
      if (row.find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return false;
}

// The keys reach the shell unquoted, so several names such as "Down Enter" are separate keys, and
// the caller must quote text with spaces.
void TmuxScreen::SendKeys(const std::string& keys) const { Tmux("send-keys " + keys); }

TmuxScreen RunInTerminal(const SiteFixture& site, const std::vector<std::string>& args, const std::string& cwd) {
  // The object is built directly in the caller's variable, which is why a type without a copy
  // constructor can be returned.
  return TmuxScreen(SkorvelBinary(), args, site.env, site.Path(cwd));
}

}  // namespace skorvel::testing

// fork and exec with pipes: the child gets exactly the environment the test gives.
#include "support/program.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace skorvel::testing {

std::string SkorvelBinary() { return SKORVEL_BINARY_DIR "/skorvel"; }
std::string CommandBinary() { return SKORVEL_BINARY_DIR "/skorvel-command"; }
std::string BuildDir() { return SKORVEL_BINARY_DIR; }
std::string CommandOnDriveD() { return "D:\\skorvel-command"; }
std::string SourceDir() { return SKORVEL_SOURCE_DIR; }

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

ProgramResult RunCommandLine(const TempDrive& drive, const std::string& line, const std::string& cwd,
                             std::vector<std::pair<std::string, std::string>> env) {
  const bool drivesGiven = std::any_of(env.begin(), env.end(), [](const auto& e) { return e.first == "SKORVEL_DRIVES"; });
  if (!drivesGiven) env.insert(env.begin(), {"SKORVEL_DRIVES", drive.DrivesValue()});
  return RunProgram(CommandBinary(), {{"/C", line}, env, drive.Path(cwd), ""});
}

ProgramResult RunProgram(const std::string& program, const ProgramRun& run) {
  int in[2], out[2], err[2];
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");

  std::vector<std::string> envStrings;
  bool hasPath = false;
  for (const auto& [name, value] : run.env) {
    envStrings.push_back(name + "=" + value);
    hasPath = hasPath || name == "PATH";
  }
  if (!hasPath) envStrings.emplace_back("PATH=/usr/bin:/bin");
  std::vector<char*> envp;
  for (auto& s : envStrings) envp.push_back(s.data());
  envp.push_back(nullptr);
  std::vector<std::string> argStrings{program};
  argStrings.insert(argStrings.end(), run.args.begin(), run.args.end());
  std::vector<char*> argv;
  for (auto& s : argStrings) argv.push_back(s.data());
  argv.push_back(nullptr);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    if (!run.cwd.empty() && chdir(run.cwd.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  close(err[1]);
  std::string_view input = run.input;
  while (!input.empty()) {
    const ssize_t put = write(in[1], input.data(), input.size());
    if (put <= 0) break;
    input.remove_prefix(static_cast<std::size_t>(put));
  }
  close(in[1]);

  ProgramResult result;
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
  return result;
}

}  // namespace skorvel::testing

// fork and exec: the child gets exactly the environment the test gives; a run the test waits for
// talks through pipes, one left in the background writes to a log file.
#include "support/program.h"

#include "dos/dos_name.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <poll.h>
#include <sstream>
#include <thread>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

namespace skorvel::testing {

namespace {

// argv and envp built before fork, so that the child only calls async-signal-safe functions.
class ExecImage {
 public:
  // Builds both lists while the process is still whole. An environment that names no PATH gets a
  // plain default, so that a child which starts tools by name still finds them.
  ExecImage(const std::string& program, const ProgramRun& run) : program_(program), cwd_(run.cwd) {
    bool hasPath = false;
    for (const auto& [name, value] : run.env) {
      envStrings_.push_back(name + "=" + value);
      hasPath = hasPath || name == "PATH";
    }
    if (!hasPath) envStrings_.emplace_back("PATH=/usr/bin:/bin");
    // Pointers are taken in a second pass, once the vector is full: a push_back that reallocates
    // would move the strings and leave earlier pointers dangling. The same holds for argStrings_
    // below.
    for (auto& s : envStrings_) envp_.push_back(s.data());
    envp_.push_back(nullptr);
    // argv[0] is the program's path as given; the test's arguments follow from argv[1].
    argStrings_.push_back(program);
    argStrings_.insert(argStrings_.end(), run.args.begin(), run.args.end());
    for (auto& s : argStrings_) argv_.push_back(s.data());
    argv_.push_back(nullptr);
  }

  /// In the child, with its standard files in place: enters the working directory and runs the program.
  [[noreturn]] void Exec() {
    // 126 tells a working directory that cannot be entered, 127 a program that cannot be run, as
    // shells use them. _exit, not exit, keeps the child from flushing stdio buffers and running
    // exit handlers copied from the test process.
    if (!cwd_.empty() && chdir(cwd_.c_str()) != 0) _exit(126);
    execve(program_.c_str(), argv_.data(), envp_.data());
    _exit(127);
  }

 private:
  std::string program_;
  std::string cwd_;
  std::vector<std::string> envStrings_;
  std::vector<std::string> argStrings_;
  std::vector<char*> envp_;
  std::vector<char*> argv_;
};

// Folds both ways of ending into one number: exit 3 gives 3, SIGKILL (9) gives 128 + 9 = 137. It
// is not negative, so BackgroundProgram can use -1 for "still running".
int StatusOf(int waitStatus) { return WIFEXITED(waitStatus) ? WEXITSTATUS(waitStatus) : 128 + WTERMSIG(waitStatus); }

}  // namespace

double SecondsSince(std::chrono::steady_clock::time_point start) {
  // The steady clock does not jump when the host's time is set, so limits and measured times hold.
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

std::string SkorvelBinary() { return SKORVEL_BINARY_DIR "/skorvel"; }
std::string CommandBinary() { return SKORVEL_BINARY_DIR "/skorvel-command"; }
std::string BuildDir() { return SKORVEL_BINARY_DIR; }
std::string CommandOnDriveD() { return "D:\\skorvel-command"; }
std::string SourceDir() { return SKORVEL_SOURCE_DIR; }

ProgramResult RunSkorvel(const std::vector<std::string>& wrapper, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd) {
  // RunProgram hands the path to execve, which searches no PATH: the wrapper's first word must be
  // a path, such as NeededTool returns.
  if (wrapper.empty()) return RunProgram(SkorvelBinary(), {args, env, cwd, ""});
  // The wrapper's own options come first, then the binary, then its arguments: {"/usr/bin/strace",
  // "-f"} with {"X"} runs strace -f skorvel X.
  std::vector<std::string> all(wrapper.begin() + 1, wrapper.end());
  all.push_back(SkorvelBinary());
  all.insert(all.end(), args.begin(), args.end());
  return RunProgram(wrapper.front(), {all, env, cwd, ""});
}

std::string ShellQuote(const std::string& text) {
  std::string quoted = "'";
  for (const char c : text) {
    // Nothing can be escaped inside single quotes, so a quote closes the text, adds an escaped
    // quote and opens it again: it's becomes 'it'\''s'. An empty text becomes '', still one word
    // to the shell.
    if (c == '\'') quoted += "'\\''";
    else quoted += c;
  }
  return quoted + "'";
}

ProgramResult RunCommandLine(const TempDrive& drive, const std::string& line, const std::string& cwd,
                             std::vector<std::pair<std::string, std::string>> env) {
  return RunCommandLineUnder({}, drive, line, cwd, std::move(env));
}

ProgramResult RunCommandLineUnder(const std::vector<std::string>& wrapper, const TempDrive& drive,
                                  const std::string& line, const std::string& cwd,
                                  std::vector<std::pair<std::string, std::string>> env) {
  // env is a copy, so the defaults added here do not reach the caller. An entry of the test's own
  // wins, and a default is added just where there is none.
  const bool drivesGiven = std::any_of(env.begin(), env.end(), [](const auto& e) { return e.first == "SKORVEL_DRIVES"; });
  if (!drivesGiven) env.insert(env.begin(), {"SKORVEL_DRIVES", drive.DrivesValue()});
  // Started as root, skorvel-command writes only with the rights of the BBS directory's owner:
  // the drive's root stands in for it, so that the command works as the test's own user.
  const bool bbsGiven = std::any_of(env.begin(), env.end(), [](const auto& e) { return dos::EqualIgnoringCase(e.first, "RA"); });
  if (!bbsGiven) env.push_back({"RA", "C:\\"});
  if (wrapper.empty()) return RunProgram(CommandBinary(), {{"/C", line}, env, drive.Path(cwd), ""});
  std::vector<std::string> args(wrapper.begin() + 1, wrapper.end());
  args.insert(args.end(), {CommandBinary(), "/C", line});
  return RunProgram(wrapper.front(), {args, env, drive.Path(cwd), ""});
}

ProgramResult RunProgram(const std::string& program, const ProgramRun& run) {
  int in[2], out[2], err[2];
  // Close-on-exec drops the original descriptors in the new program, while the dup2 copies on 0, 1
  // and 2 stay open. Without it the child would hold the write end of its own standard input and
  // would not see that input end.
  if (pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0 || pipe2(err, O_CLOEXEC) != 0)
    throw std::runtime_error("pipe failed");
  ExecImage image(program, run);

  const pid_t pid = fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(err[1], 2);
    image.Exec();
  }
  // The parent gives up the child's ends: while it held out[1] or err[1] itself, the reads below
  // would not come to an end of file.
  close(in[0]);
  close(out[1]);
  close(err[1]);
  std::string_view input = run.input;
  // write may take just part of the input, so the rest is offered again; an error ends the
  // feeding, and the child's status and output tell the rest.
  while (!input.empty()) {
    const ssize_t put = write(in[1], input.data(), input.size());
    if (put <= 0) break;
    input.remove_prefix(static_cast<std::size_t>(put));
  }
  // This is what the child sees as the end of its standard input.
  close(in[1]);

  ProgramResult result;
  // Both pipes are watched together. Reading one to its end first could block for good, with the
  // child stuck writing to the other, full one.
  pollfd fds[2] = {{out[0], POLLIN, 0}, {err[0], POLLIN, 0}};
  std::string* sinks[2] = {&result.out, &result.err};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    for (int i = 0; i < 2; ++i) {
      // A closed pipe reports POLLHUP without being asked for, so a non-zero revents is enough to
      // read; the read then returns 0 and the pipe is retired.
      if (fds[i].fd < 0 || fds[i].revents == 0) continue;
      char buffer[65536];
      const ssize_t got = read(fds[i].fd, buffer, sizeof buffer);
      if (got > 0) {
        sinks[i]->append(buffer, static_cast<std::size_t>(got));
      } else {
        close(fds[i].fd);
        // poll skips a negative descriptor, so the finished pipe no longer wakes the loop while
        // the other one goes on.
        fds[i].fd = -1;
        --open;
      }
    }
  }
  int status = 0;
  // Reached when both pipes have ended, which also waits for descendants that inherited them. A
  // signal may interrupt the wait, so it is repeated.
  while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
  result.status = StatusOf(status);
  return result;
}

BackgroundProgram::BackgroundProgram(const std::string& program, const ProgramRun& run, const std::string& logFile) {
  const int in = open("/dev/null", O_RDONLY | O_CLOEXEC);
  // Standard output and error become copies of this one descriptor and share its file offset, so
  // neither overwrites the other. Truncating here, before the fork, clears an earlier run's log.
  const int log = open(logFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (in < 0 || log < 0) throw std::runtime_error("cannot open /dev/null or " + logFile);
  ExecImage image(program, run);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(in, 0);
    dup2(log, 1);
    dup2(log, 2);
    image.Exec();
  }
  // Closed before the fork's result is checked, so that a failed fork leaves no descriptors
  // behind.
  close(in);
  close(log);
  if (pid_ < 0) throw std::runtime_error("fork failed");
}

BackgroundProgram::~BackgroundProgram() {
  // Once reaped, the process number may belong to another process, so it must not be signalled.
  if (status_ >= 0) return;
  kill(pid_, SIGKILL);
  int status = 0;
  while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
  }
}

bool BackgroundProgram::Running() {
  int status = 0;
  // WNOHANG returns 0 while the program runs. The status is kept at the first success, because a
  // reaped child cannot be waited for again.
  if (status_ < 0 && waitpid(pid_, &status, WNOHANG) == pid_) status_ = StatusOf(status);
  return status_ < 0;
}

void BackgroundProgram::Signal(int signal) const {
  // A program that has ended but is not yet reaped keeps its process number, so the signal cannot
  // reach a stranger.
  if (status_ < 0) kill(pid_, signal);
}

int BackgroundProgram::WaitForEnd(std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  // Running is asked before the clock, so even a limit of 0 notices a program that has already
  // ended.
  while (Running() && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  return status_;
}

std::string FindOnPath(const std::string& name) {
  const char* path = std::getenv("PATH");
  std::istringstream directories(path != nullptr ? path : "");
  for (std::string directory; std::getline(directories, directory, ':');) {
    const std::string candidate = directory + "/" + name;
    // Directories are tried in PATH's order. An empty entry, which a shell would take as the
    // current directory, is passed over.
    if (!directory.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return "";
}

}  // namespace skorvel::testing

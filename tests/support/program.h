// Runs the real programs of the build as child processes and collects what they print.
#pragma once

#include <chrono>
#include <string>
#include <sys/types.h>
#include <utility>
#include <vector>

#include "support/temp_drive.h"

namespace skorvel::testing {

struct ProgramRun {
  std::vector<std::string> args;  // after the program name
  std::vector<std::pair<std::string, std::string>> env;  // the whole environment (PATH is added)
  std::string cwd;                // host working directory
  std::string input;              // standard input
};

struct ProgramResult {
  std::string out;  // standard output, byte for byte
  std::string err;
  int status = -1;  // exit status, or 128 + signal
};

ProgramResult RunProgram(const std::string& program, const ProgramRun& run);

/// A program left running while the test goes on, with standard input empty and its standard output
/// and error in `logFile`. Ended with SIGKILL and reaped when this object goes (a program may ignore
/// SIGTERM), unless it has ended by itself before.
class BackgroundProgram {
 public:
  BackgroundProgram(const std::string& program, const ProgramRun& run, const std::string& logFile);
  ~BackgroundProgram();
  BackgroundProgram(const BackgroundProgram&) = delete;
  BackgroundProgram& operator=(const BackgroundProgram&) = delete;

  /// False once the program has ended (it is reaped then).
  bool Running();
  /// Sends `signal` to the program while it runs.
  void Signal(int signal) const;
  /// Waits for the end, at most `limit`: the exit status (128 + signal), or -1 while it still runs.
  int WaitForEnd(std::chrono::milliseconds limit);

 private:
  pid_t pid_ = -1;
  int status_ = -1;  // the exit status once reaped
};

/// The seconds gone since `start`: how long a program took.
double SecondsSince(std::chrono::steady_clock::time_point start);

/// The path of the executable `name` in this process's PATH, or empty when there is none.
std::string FindOnPath(const std::string& name);

/// Runs `skorvel-command /C line` with drive C on `drive`, in its host directory `cwd` (below
/// the root), with `env` added; an entry SKORVEL_DRIVES in `env` replaces the drive's own.
ProgramResult RunCommandLine(const TempDrive& drive, const std::string& line, const std::string& cwd = "",
                             std::vector<std::pair<std::string, std::string>> env = {});
/// RunCommandLine started through `wrapper` (a program and its arguments, such as strace, that
/// ends by running the command after it); plain RunCommandLine when empty.
ProgramResult RunCommandLineUnder(const std::vector<std::string>& wrapper, const TempDrive& drive,
                                  const std::string& line, const std::string& cwd = "",
                                  std::vector<std::pair<std::string, std::string>> env = {});

/// Runs build/skorvel with `args` and exactly `env` in the host directory `cwd`, started through
/// `wrapper` (a program and its arguments, such as setpriv or strace, that ends by running the
/// command after it) when it is not empty.
ProgramResult RunSkorvel(const std::vector<std::string>& wrapper, const std::vector<std::string>& args,
                         const std::vector<std::pair<std::string, std::string>>& env, const std::string& cwd);

/// Quotes a text for a POSIX shell.
std::string ShellQuote(const std::string& text);

std::string SkorvelBinary();         // build/skorvel
std::string CommandBinary();         // build/skorvel-command
std::string BuildDir();              // build/
/// COMSPEC's value for skorvel-command, drive D being BuildDir(): "D:\skorvel-command".
std::string CommandOnDriveD();
std::string SourceDir();

}  // namespace skorvel::testing

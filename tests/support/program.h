// Runs the real programs of the build as child processes and collects what they print.
#pragma once

#include <string>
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

/// Runs `skorvel-command /C line` with drive C on `drive`, in its host directory `cwd` (below
/// the root), with `env` added; an entry SKORVEL_DRIVES in `env` replaces the drive's own.
ProgramResult RunCommandLine(const TempDrive& drive, const std::string& line, const std::string& cwd = "",
                             std::vector<std::pair<std::string, std::string>> env = {});

/// Quotes a text for a POSIX shell.
std::string ShellQuote(const std::string& text);

std::string SkorvelBinary();         // build/skorvel
std::string CommandBinary();         // build/skorvel-command
std::string BuildDir();              // build/
/// COMSPEC's value for skorvel-command, drive D being BuildDir(): "D:\skorvel-command".
std::string CommandOnDriveD();
std::string SourceDir();

}  // namespace skorvel::testing

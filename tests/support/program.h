// Runs the real programs of the build as child processes and collects what they print.
#pragma once

#include <string>
#include <utility>
#include <vector>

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

std::string SkorvelBinary();         // build/skorvel
std::string CommandBinary();         // build/skorvel-command
std::string SourceDir();

}  // namespace skorvel::testing

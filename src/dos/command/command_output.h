// Where a built-in command's output goes: the standard output, a redirected file, or nowhere.
#pragma once

#include <string>
#include <string_view>

#include "dos/host_file.h"

namespace dos::command {

class CommandOutput {
 public:
  /// To the standard output.
  CommandOutput() = default;
  /// To a file opened already; without one (nul) the output is discarded.
  static CommandOutput ToFile(HostFile file);
  static CommandOutput Discarded();

  CommandOutput(CommandOutput&&) = default;
  CommandOutput& operator=(CommandOutput&&) = default;
  ~CommandOutput();

  /// The text and CR LF.
  void Line(std::string_view text);
  void Text(std::string_view text);
  /// Writes what is held; a failure to write is a dos::Failure.
  void Flush();
  /// True once writing to the file failed: what it holds is not the whole output.
  bool Failed() const { return failed_; }
  /// Flushes and closes the file, so that a full disk shows itself here.
  void Finish();

 private:
  enum class Sink { kStandardOutput, kFile, kNowhere };
  Sink sink_ = Sink::kStandardOutput;
  HostFile file_;
  std::string pending_;
  bool failed_ = false;
};

/// A message on the error output, with CR LF, as DOS wrote "File creation error".
void ShowError(std::string_view message);

}  // namespace dos::command

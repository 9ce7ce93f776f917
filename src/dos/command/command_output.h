// Where a built-in command's output goes: the standard output, a redirected file, or nowhere.
#pragma once

#include <string>
#include <string_view>

#include "dos/failure.h"
#include "dos/host_file.h"

namespace dos::command {

class CommandOutput {
 public:
  /// To the standard output.
  CommandOutput() = default;
  /// To a file opened already; without one (nul) the output is discarded.
  static CommandOutput ToFile(HostFile file);
  static CommandOutput Discarded();
  /// Kept in memory, for a listing taken without any file (TakeKept gives it).
  static CommandOutput InMemory();

  CommandOutput(CommandOutput&&) = default;
  CommandOutput& operator=(CommandOutput&&) = default;
  ~CommandOutput();

  /// The text and CR LF.
  void Line(std::string_view text);
  void Text(std::string_view text);
  /// Writes what is held; a failure to write is a dos::Failure.
  void Flush();
  /// True once writing to the file failed, or the command could not make its output whole:
  /// what it holds is not the whole output.
  bool Failed() const { return failed_; }
  /// Ends the command with a failure that leaves its output short (a directory that cannot be
  /// read whole): the output is not to be read as the command's whole answer.
  [[noreturn]] void FailShort(FailureCode code, std::string_view place);
  /// Flushes and closes the file, so that a full disk shows itself here.
  void Finish();
  /// Closes the file without writing what is held.
  void Abandon();

  /// What an InMemory output holds, taken.
  std::string TakeKept();

 private:
  void Hold(std::string_view text, std::string_view end);  // the text and what ends it, for the next write

  enum class Sink { kStandardOutput, kFile, kNowhere, kMemory };
  Sink sink_ = Sink::kStandardOutput;
  HostFile file_;
  std::string pending_;
  std::string memory_;
  bool failed_ = false;
};

/// A message on the error output, with CR LF, as DOS wrote "File creation error".
void ShowError(std::string_view message);

}  // namespace dos::command

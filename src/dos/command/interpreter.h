// The built-in command interpreter: set, cd, dir, attrib and copy with one output redirection.
#pragma once

#include <string>
#include <string_view>
#include <utility>

#include "dos/command/command_line.h"
#include "dos/dos_name.h"
#include "dos/failure.h"
#include "dos/host_file.h"

namespace dos::command {

/// How a command ended, for the program that ran it.
struct BuiltInResult {
  enum class Ending {
    kShown,          // it showed its answer: nothing more is known
    kRefused,        // it showed why it could not do what the line asks (DOS's message): nothing changed
    kCopied,         // a copy put a whole copy of its source in place
    kSourceMissing,  // a copy found no source to read: nothing changed
    kFailed,         // `failure` kept it from its job (a copy that could not read or write)
  };
  Ending ending = Ending::kShown;
  Failure failure;  // with kFailed

  static BuiltInResult Failed(Failure failure) { return {Ending::kFailed, std::move(failure)}; }
  static BuiltInResult Refused() { return {Ending::kRefused, {}}; }
};

/// Runs one command line inside the process. Never starts a host program or
/// shell; everything it cannot do is told on its output, as DOS told it, except
/// an output that cannot be made whole (a redirected file the disk cuts short, a
/// directory that cannot be read whole): that is a dos::Failure, and the file the
/// output was redirected to is removed, so that no part of it is read as the whole.
/// `copyInto` says where a copy may put its file. Every name is one on `drives`.
BuiltInResult RunBuiltIn(RunDrives& drives, std::string_view commandLine, CopyInto copyInto = CopyInto::kDirectoryToo);

/// RunBuiltIn("copy " + source + " " + target + ">nul", copyInto) for a caller that holds the two
/// names apart: no line is written and read back, and `openedSource`, where given, is the source
/// as the caller's look at it just before opened it, read in place of an open of the copy's own. Names that such a line would not give back as they are (an empty one, or one
/// with a blank, tab, "/", "<", ">" or "|") are run as the line: the result is the line's either way.
/// Performance-critical: bench/file-work.sh (every copy of a run).
BuiltInResult RunCopyToNul(RunDrives& drives, std::string_view source, std::string_view target, CopyInto copyInto,
                           OpenedFile* openedSource = nullptr);

/// The line RunCopyToNul stands for: "copy " + source + " " + target + ">nul"; and its length,
/// asked without making it.
std::string CopyToNulLine(std::string_view source, std::string_view target);
std::size_t CopyToNulLength(std::string_view source, std::string_view target);

/// True where the line would make, replace or add to a file: a copy, or an output redirected to
/// a file other than the null device.
bool WritesFiles(std::string_view commandLine);

/// Runs a listing command line (set, cd, dir, attrib; no redirection) inside the process and
/// gives back its output, which goes to no file: how a look at the site writes nothing. A
/// listing that cannot be made whole is a dos::Failure, as with RunBuiltIn.
std::string ListInMemory(RunDrives& drives, std::string_view commandLine);

}  // namespace dos::command

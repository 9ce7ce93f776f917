// A command line of the built-in interpreter split into its word, names, switches and redirection.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace dos::command {

enum class Redirection {
  kNone,     // output to the standard output
  kReplace,  // ">NAME": created or replaced before the command runs
  kAppend,   // ">>NAME": created when missing, else added to
};

/// Where a copy may put the file: into a directory at the target's name, under the source's own
/// name, as at the DOS prompt; or at that name only, where a directory refuses the copy, as a
/// screen's name must (the file would land inside it, and the screen stay as it was).
enum class CopyInto {
  kDirectoryToo,
  kNameOnly,
};

/// The word, names and target are views of the line that was split: valid while it is.
struct CommandLine {
  bool refused = false;                 // "<" or "|": DOS pipes and input redirection are not supported
  std::string_view word;                // the command word as written
  std::vector<std::string_view> names;  // the arguments that are not switches, in order
  std::vector<std::string> switches;    // the text after each "/", upper-cased ("S" for "/s")
  Redirection redirection = Redirection::kNone;
  std::string_view target;              // the redirection's file name as written
  CopyInto copyInto = CopyInto::kDirectoryToo;  // not written in the line: the caller's to say
};

/// Splits a line, which must outlive the result: the command word ends at the first blank, tab, "/" or ">";
/// arguments are separated by blanks or tabs; a "/" always begins a switch, also
/// right after a name ("C:\skorvel*.ctl/s" is a name and the switch S); one
/// ">NAME" or ">>NAME" with blanks allowed around it redirects the output.
CommandLine ParseCommandLine(std::string_view line);

/// True for the null device in any spelling: NUL, nul.txt, C:\ANY\NUL.
bool IsNullDevice(std::string_view name);

}  // namespace dos::command

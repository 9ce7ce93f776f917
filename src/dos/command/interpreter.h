// The built-in command interpreter: set, cd, dir, attrib and copy with one output redirection.
#pragma once

#include <optional>
#include <string_view>

#include "dos/failure.h"

namespace dos::command {

/// Runs one command line inside the process. Never starts a host program or
/// shell; everything it cannot do is told on its output, as DOS told it, except
/// an output that cannot be made whole (a redirected file the disk cuts short, a
/// directory that cannot be read whole): that is a dos::Failure, and the file the
/// output was redirected to is removed, so that no part of it is read as the whole.
/// Tells the caller that must know how the command went.
struct BuiltInResult {
  std::optional<Failure> failure;  // what kept the command from its job, such as the full disk of a copy
  bool done = false;               // it did the whole job: a copy put a whole copy of its source in place
};
BuiltInResult RunBuiltIn(std::string_view commandLine);

/// Runs a listing command line (set, cd, dir, attrib; no redirection) inside the process and
/// gives back its output, which goes to no file: how a look at the site writes nothing. A
/// listing that cannot be made whole is a dos::Failure, as with RunBuiltIn.
std::string ListInMemory(std::string_view commandLine);

}  // namespace dos::command

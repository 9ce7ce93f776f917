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
/// Returns the failure that kept the command from its job, such as the full disk
/// of a copy, for a caller that must know; none when it did it or refused the line.
std::optional<Failure> RunBuiltIn(std::string_view commandLine);

}  // namespace dos::command

// The built-in command interpreter: set, cd, dir, attrib and copy with one output redirection.
#pragma once

#include <string_view>

namespace dos::command {

/// Runs one command line inside the process. Never starts a host program or
/// shell; everything it cannot do is told on its output, as DOS told it, except
/// a redirected output that cannot be written whole: that is a dos::Failure.
void RunBuiltIn(std::string_view commandLine);

}  // namespace dos::command

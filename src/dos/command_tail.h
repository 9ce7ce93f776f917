// The DOS command tail built from the host's arguments.
#pragma once

#include <string>

namespace dos {

/// The arguments joined by single blanks, leading blanks removed, a to z upper-cased.
std::string CommandTail(int argc, const char* const* argv);

/// The arguments from `first` on, joined by single blanks.
std::string JoinedArguments(int argc, const char* const* argv, int first);

}  // namespace dos

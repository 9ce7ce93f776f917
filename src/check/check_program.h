// skorvel --check: the check as the skorvel program offers it.
#pragma once

#include <string_view>

namespace skorvel::check {

/// Sets up the drives, checks the site for the command tail after --check (such as "#2"),
/// shows the report on the standard output and gives the exit status (ExitStatus; 2 for a
/// drive setup that fails).
int RunCheck(std::string_view commandTail);

}  // namespace skorvel::check

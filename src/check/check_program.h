// skorvel --check: the check as the skorvel program offers it.
#pragma once

#include <string_view>

#include "site/program_start.h"

namespace skorvel::check {

/// Checks the site for the command tail after --check (such as "#2") on the drives the
/// program's start set up, shows the report on the standard output and gives the exit status
/// (ExitStatus; 2 for a drive setup that failed). The check reads with the rights taken on at
/// the start; root without the BBS's owner reads as root, since the check writes nothing.
int RunCheck(std::string_view commandTail, const ProgramStart& start);

}  // namespace skorvel::check

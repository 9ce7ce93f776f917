// skorvel --check: the check as the skorvel program offers it.
#pragma once

#include <string_view>

#include "dos/process_rights.h"

namespace skorvel::check {

/// Sets up the drives, checks the site for the command tail after --check (such as "#2"),
/// shows the report on the standard output and gives the exit status (ExitStatus; 2 for a
/// drive setup that fails). `rights` are those the program took on at its start: the check
/// reads with them; root without the BBS's owner reads as root, since the check writes nothing.
int RunCheck(std::string_view commandTail, const dos::BbsRights& rights);

}  // namespace skorvel::check

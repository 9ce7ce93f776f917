// The control file searched for on the whole current drive, when it is not where it belongs.
#pragma once

#include <string>
#include <vector>

#include "run/run_context.h"

namespace skorvel {

/// Lists every skorvel*.ctl of the current drive with attrib and takes the first
/// one that fits the node: the control file name becomes its path and ProgramDir
/// is emptied. Ends the run with "SKORVEL.CTL FILE MISSING" when none fits, or
/// when the path found is one of `pathsFound` (an earlier search of this run
/// already gave it, so reading it again would only repeat); adds the path found.
void SearchControlFile(RunContext& context, std::vector<std::string>& pathsFound);

}  // namespace skorvel

// The BBS directory (RA) and the program's directory (SKORVEL) from the environment listing.
#pragma once

#include <string_view>

#include "run/run_context.h"
#include "text/files.h"

namespace skorvel {

/// The variables a run reads from the environment listing.
inline constexpr std::string_view kBbsVariable = "RA";          // the BBS directory
inline constexpr std::string_view kProgramVariable = "SKORVEL";  // the directory of the program's own files

/// Lists the environment with "set" into the scratch file and takes RA and SKORVEL from it;
/// ends the run first, naming the host directory, when this user cannot write the working
/// directory.
void CaptureEnvironment(RunContext& context);

/// The reading half: RA and SKORVEL from an environment listing, one NAME=value a line.
void TakeEnvironmentListing(RunContext& context, TextFile& listing);

}  // namespace skorvel

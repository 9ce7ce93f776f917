// The BBS directory (RA) and the program's directory (SKORVEL) from the environment listing.
#pragma once

#include <string_view>

#include "run/run_context.h"

namespace skorvel {

/// The variables a run reads from the environment listing.
inline constexpr std::string_view kBbsVariable = "RA";          // the BBS directory
inline constexpr std::string_view kProgramVariable = "SKORVEL";  // the directory of the program's own files

void CaptureEnvironment(RunContext& context);

}  // namespace skorvel

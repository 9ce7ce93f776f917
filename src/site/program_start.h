// The start of every program of SKORVEL: the BBS's rights first, then the drives with the
// rights then held, so that no program sets them up in an order of its own.
#pragma once

#include <string>

#include "dos/process_rights.h"

namespace skorvel {

struct ProgramStart {
  dos::BbsRights rights;    // TakeOnBbsRightsFirst's outcome
  std::string drivesError;  // SKORVEL_DRIVES's one line when the drives could not be set up; empty when installed
};

/// Takes on the BBS's rights (TakeOnBbsRightsFirst), then sets up and installs the drives from
/// SKORVEL_DRIVES and the working directory with those rights. Shows nothing: each program says
/// what a refusal or a bad drive setup means for it, where it reads the drives first.
ProgramStart StartProgram();

}  // namespace skorvel

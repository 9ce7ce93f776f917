// The start of every program of SKORVEL: the BBS's rights first, then the drives with the
// rights then held, so that no program sets them up in an order of its own.
#pragma once

#include <string>

#include "dos/process_rights.h"

namespace dos {
struct RunDrives;
}

namespace skorvel {

struct ProgramStart {
  dos::RunDrives& drives;   // the program's drives, for every step it passes them to; they last to its end
  dos::BbsRights rights;    // kNotRoot, or what root took on (dos::TakeOnBbsRights)
  std::string drivesError;  // SKORVEL_DRIVES's one line when the drives could not be set up; empty when set up
};

/// Started as root, sets up the drives from SKORVEL_DRIVES and the working directory and takes
/// on the owner of the directory RA names (dos::TakeOnBbsRights), drives that cannot be set up
/// leaving the owner unknown, their own line saying why; then, as any user, sets up the
/// program's drives with the rights then held. Shows nothing: each program says what a refusal
/// or a bad drive setup means for it, where it reads the drives first. Called once, by the
/// program's entry.
ProgramStart StartProgram();

}  // namespace skorvel

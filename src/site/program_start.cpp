// The drives are set up again after the rights: as the BBS's user, a directory it may not
// search is no drive, as a run would find it.
#include "site/program_start.h"

#include "dos/drives.h"
#include "site/bbs_rights.h"

namespace skorvel {

ProgramStart StartProgram() {
  ProgramStart start{TakeOnBbsRightsFirst(), {}};
  dos::DriveSetup setup = dos::SetUpDrivesFromEnvironment();
  if (setup.error.empty()) dos::InstallDrives(std::move(setup.map));
  else start.drivesError = std::move(setup.error);
  return start;
}

}  // namespace skorvel

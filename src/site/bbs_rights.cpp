// The drives first, since RA is a DOS name; then RA's owner. The program sets the drives up again
// with the rights it then has, and shows their line where they fail.
#include "site/bbs_rights.h"

#include <unistd.h>

#include "dos/drives.h"
#include "dos/environment_value.h"
#include "site/environment_capture.h"

namespace skorvel {

dos::BbsRights TakeOnBbsRightsFirst() {
  if (geteuid() != 0) return {};
  dos::DriveSetup setup = dos::SetUpDrivesFromEnvironment();
  if (!setup.error.empty()) return {dos::BbsRights::Kind::kOwnerUnknown, setup.error};
  dos::InstallDrives(std::move(setup.map));
  return dos::TakeOnBbsRights(dos::EnvironmentValue(kBbsVariable));
}

}  // namespace skorvel

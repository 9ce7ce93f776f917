// The drives first, since RA is a DOS name; then RA's owner. StartProgram sets the drives up
// again with the rights then held; each program shows their line where it needs them.
#include "site/bbs_rights.h"

#include <unistd.h>

#include "dos/drives.h"
#include "dos/environment_value.h"
#include "dos/link_rule.h"
#include "site/cause_lines.h"
#include "site/environment_capture.h"

namespace skorvel {

dos::BbsRights TakeOnBbsRightsFirst() {
  if (geteuid() != 0) return {};
  dos::DriveSetup setup = dos::SetUpDrivesFromEnvironment();
  if (!setup.error.empty()) return {dos::BbsRights::Kind::kOwnerUnknown, setup.error};
  dos::InstallDrives(std::move(setup.map));
  const std::optional<std::string> bbs = dos::EnvironmentValue(kBbsVariable);
  dos::BbsRights rights = dos::TakeOnBbsRights(bbs);
  if (rights.kind != dos::BbsRights::Kind::kOwnerUnknown || !bbs) return rights;
  // What keeps RA from naming its directory, as a run's failure at RA's files would say it: a
  // link root does not follow, a host path, a drive the map lacks, the map forgotten.
  const std::string cause = dos::LastRefusedLink() ? RefusedLinkCause() : DirectoryVariableCause(kBbsVariable, *bbs);
  if (!cause.empty()) rights.line += ": " + cause;
  return rights;
}

}  // namespace skorvel

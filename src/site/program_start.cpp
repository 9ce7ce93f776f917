// The drives first, since RA is a DOS name; then RA's owner; then the drives again: as the
// BBS's user, a directory it may not search is no drive, as a run would find it.
#include "site/program_start.h"

#include <unistd.h>

#include "dos/drives.h"
#include "dos/environment_value.h"
#include "dos/link_rule.h"
#include "dos/run_drives.h"
#include "site/cause_lines.h"
#include "site/environment_capture.h"

namespace skorvel {
namespace {

// The drives of the program, made once and handed to its entry. Never destroyed: the host
// closes the directories they hold open when the process ends, where a destruction at the end
// of every run would close each with a call of its own, and free each listing, for nothing.
// Performance-critical: bench/file-work.sh (the calls of one run). Nothing else reaches them
// but through what StartProgram gives.
dos::RunDrives& ProgramDrives() {
  static auto& drives = *new dos::RunDrives;
  return drives;
}

// Started as root, sets up the drives and takes on the owner of the directory RA names
// (dos::TakeOnBbsRights); drives that cannot be set up leave the owner unknown, their own line
// saying why. Started as any other user, notes it for the link rule and does nothing (kNotRoot).
dos::BbsRights TakeOnBbsRightsFirst(dos::RunDrives& drives) {
  const uid_t user = geteuid();
  if (user != 0) {
    dos::NoteEffectiveUser(user);  // no run asks the host again
    return {};
  }
  dos::DriveSetup setup = dos::SetUpDrivesFromEnvironment(drives.directories);
  if (!setup.error.empty()) return {dos::BbsRights::Kind::kOwnerUnknown, setup.error};
  dos::UseMap(drives, std::move(setup.map));
  const std::optional<std::string> bbs = dos::EnvironmentValue(kBbsVariable);
  dos::BbsRights rights = dos::TakeOnBbsRights(drives, bbs);
  if (rights.kind != dos::BbsRights::Kind::kOwnerUnknown || !bbs) return rights;
  // What keeps RA from naming its directory, as a run's failure at RA's files would say it: a
  // link root does not follow, a host path, a drive the map lacks, the map forgotten.
  const std::string cause =
      dos::LastRefusedLink() ? RefusedLinkCause() : DirectoryVariableCause(drives, kBbsVariable, *bbs);
  if (!cause.empty()) rights.line += ": " + cause;
  return rights;
}

}  // namespace

ProgramStart StartProgram() {
  dos::RunDrives& drives = ProgramDrives();
  ProgramStart start{drives, TakeOnBbsRightsFirst(drives), {}};
  dos::DriveSetup setup = dos::SetUpDrivesFromEnvironment(drives.directories);
  if (setup.error.empty()) dos::UseMap(drives, std::move(setup.map));
  else start.drivesError = std::move(setup.error);
  return start;
}

}  // namespace skorvel

// The drive map is read as a run reads it; the service's own working directory plays no part.
#include "serve/settings.h"

#include "serve/dos_directory.h"

namespace skorvel::serve {

namespace {

bool IsUnset(const char* value) { return value == nullptr || *value == '\0'; }

}  // namespace

SettingsOrError ReadSettings(const Variables& variables, std::string program) {
  const char* const drives = variables.drives;
  const char* const skorvel = variables.skorvel;
  SettingsOrError read;
  // Each run needs all three, and a run that misses one says so in DOS in words that send the
  // sysop elsewhere (RA's to AUTOEXEC.BAT, which the service never reads): the service says
  // it first, and serves nothing.
  if (IsUnset(drives)) {
    read.error = "SKORVEL_DRIVES is not set: without it drive C: is the host's /, not the BBS's drive; set it as "
                 "the emulator mounts the drives, such as SKORVEL_DRIVES='C=/srv/bbs/drive_c'";
    return read;
  }
  if (IsUnset(variables.ra)) {
    read.error = "RA is not set: every run needs the DOS name of the BBS directory, such as RA='C:\\RA'";
    return read;
  }
  if (IsUnset(skorvel)) {
    read.error = "SKORVEL is not set: set it to the DOS name of SKORVEL's directory, where SKORVEL.COM is, "
                 "such as SKORVEL='C:\\SKORVEL'";
    return read;
  }
  // The service has no working directory on the drives (a unit starts in /): only full DOS
  // names are resolved on its map.
  dos::DriveSetup setup = dos::SetUpDriveRoots(drives);
  if (!setup.error.empty()) {
    read.error = setup.error;
    return read;
  }
  Settings& settings = read.settings;
  settings.drives = std::move(setup.map);
  const std::string skorvelValue = skorvel == nullptr ? "" : skorvel;
  const std::optional<FoundDirectory> exchange = FindDosDirectory(settings.drives, skorvelValue);
  if (!exchange) {
    read.error = "SKORVEL: \"" + skorvelValue + "\" is no directory on the drives of SKORVEL_DRIVES (" + drives +
                 "): it must be a full DOS name, a drive letter, a colon and a path, of the directory where "
                 "SKORVEL.COM is and leaves its requests";
    return read;
  }
  settings.exchangeDirectory = exchange->Host();
  settings.program = std::move(program);
  const std::pair<const char*, const char*> passed[] = {
      {"SKORVEL_DRIVES", drives}, {"RA", variables.ra}, {"SKORVEL", skorvel}, {"TZ", variables.tz},
      {"SKORVEL_LOG", variables.log}};
  for (const auto& [name, value] : passed)
    if (value != nullptr) settings.runEnvironment.push_back(std::string(name) + "=" + value);
  return read;
}

}  // namespace skorvel::serve

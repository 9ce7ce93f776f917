// The drive map is read as a run reads it; the service's own working directory plays no part.
#include "serve/settings.h"

#include "serve/dos_directory.h"

namespace skorvel::serve {

SettingsOrError ReadSettings(const Variables& variables, std::string program) {
  const char* const drives = variables.drives;
  const char* const skorvel = variables.skorvel;
  SettingsOrError read;
  // SetUpDrives places a working directory on a drive; the service has none of its own (a unit
  // starts in /), so it sets up the map a second time from the root of a drive the first found.
  const dos::DriveSetup first = dos::SetUpDrives(drives, "/");
  std::string someRoot = "/";
  for (const std::string& root : first.map.roots)
    if (!root.empty()) {
      someRoot = root;
      break;
    }
  dos::DriveSetup setup = dos::SetUpDrives(drives, someRoot);
  if (!setup.error.empty()) {
    read.error = setup.error;
    return read;
  }
  Settings& settings = read.settings;
  settings.drives = std::move(setup.map);
  const std::string skorvelValue = skorvel == nullptr ? "" : skorvel;
  const std::optional<FoundDirectory> exchange = FindDosDirectory(settings.drives, skorvelValue);
  if (!exchange) {
    read.error = "SKORVEL: \"" + skorvelValue +
                 "\" is not a full DOS name of a directory on the drives (such as C:\\SKORVEL): "
                 "SKORVEL.COM leaves its requests there";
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

// What skorvel-serve takes from its own environment: the same variables as a run, nothing from a request.
#pragma once

#include <string>
#include <vector>

#include "dos/drives.h"

namespace skorvel::serve {

struct Settings {
  dos::DriveMap drives;
  std::string exchangeDirectory;           // the host directory of SKORVEL: requests and answers
  std::string program;                     // the skorvel that runs each request
  std::vector<std::string> runEnvironment;  // every run's whole environment, "NAME=value"
};

struct SettingsOrError {
  Settings settings;
  std::string error;  // one line naming the variable at fault; empty when the settings hold
};

/// The service's own variables that its runs take (null when unset).
struct Variables {
  const char* drives = nullptr;   // SKORVEL_DRIVES
  const char* ra = nullptr;       // RA
  const char* skorvel = nullptr;  // SKORVEL
  const char* tz = nullptr;       // TZ
  const char* log = nullptr;      // SKORVEL_LOG: each run adds its line there, as a run started by hand does
};

/// From the service's variables and the program to run. SKORVEL must be a full DOS name of a
/// directory on the drives: its requests come there. Each run gets exactly those of the
/// variables that are set.
SettingsOrError ReadSettings(const Variables& variables, std::string program);

}  // namespace skorvel::serve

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

/// From the values of SKORVEL_DRIVES, RA, SKORVEL and TZ (null when unset) and the program to
/// run. SKORVEL must be a full DOS name of a directory on the drives: its requests come there.
/// Each run gets exactly those of the four that are set.
SettingsOrError ReadSettings(const char* drives, const char* ra, const char* skorvel, const char* tz,
                             std::string program);

}  // namespace skorvel::serve

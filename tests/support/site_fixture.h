// A small BBS site on a temporary drive C: RA with CONFIG.RA and TXT, SKORVEL for the program's files.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "support/program.h"
#include "support/temp_drive.h"

namespace skorvel::testing {

struct ConfigRaFields {
  std::string systemName = "Test Site BBS";
  std::string sysopName = "Test Sysop";
  std::string location = "Testville";
  std::string textDirectory = "C:\\RA\\TXT\\";
};

/// What every run of build/skorvel shows first, with standard output piped.
inline constexpr std::string_view kBannerOutput =
    "\r\n SKORVEL - screen rotation for multi-node BBS systems\r\n"
    " Written by the SKORVEL developers - skorvel@example.org\r\n\r\n";

/// What a run shows of CONFIG.RA after the banner: the site name, sysop and location, then an empty line.
std::string SiteReport(const ConfigRaFields& fields);

/// The lines of a run's console output, without their CR LF.
std::vector<std::string> ConsoleLines(const std::string& out);

/// The lines of a run's console output (without their CR LF) that begin with one of `prefixes`, in order.
std::vector<std::string> LinesStartingWith(const std::string& out, const std::vector<std::string>& prefixes);

/// CONFIG.RA bytes: zeros, with the four length-prefixed fields at 1258, 1374, 2503 and 812.
std::string MakeConfigRa(const ConfigRaFields& fields, std::size_t size = 4096);

/// What a run shows after the banner when CONFIG.RA, `dosName` on the host at `hostPath`,
/// is missing or empty: the line that names the host file, and the message.
std::string ConfigMissingReport(const std::string& dosName, const std::string& hostPath);

/// The end of a failure report: CR LF, the message, the locator, CR LF, and nothing after it.
bool EndsWithFailure(const std::string& out, const std::string& message);

/// The node's lock file in SKORVEL, which the first run there makes and every later one keeps.
inline constexpr std::string_view kSkorvelLockFile = "SKORVEL/.skorvel.lock";

/// Makes the lock file in the drive's `directory` as the first run there leaves it (empty,
/// -rw-------), so that what a later run changes are the site's own files.
void MakeNodeLockFile(const TempDrive& drive, const std::string& directory);

class SiteFixture : public TempDrive {
 public:
  /// Makes RA/TXT, RA/CONFIG.RA (from `fields`), SKORVEL and its lock file.
  explicit SiteFixture(const ConfigRaFields& fields = {});

  /// SKORVEL_DRIVES, RA=C:\RA and SKORVEL=C:\SKORVEL; change or drop entries as a test needs.
  std::vector<std::pair<std::string, std::string>> env;

  /// Runs build/skorvel with `args` and the fixture's env, in the host directory `cwd` (below the root).
  ProgramResult Run(const std::vector<std::string>& args = {}, const std::string& cwd = "SKORVEL") const;
  /// Runs build/skorvel as Run does, started through `wrapper` (a program and its arguments,
  /// such as setpriv or strace, that ends by running the command after it); plain Run when empty.
  ProgramResult RunUnder(const std::vector<std::string>& wrapper, const std::vector<std::string>& args = {},
                         const std::string& cwd = "SKORVEL") const;

  /// Sets one environment entry (added or replaced), or removes it.
  void SetEnv(const std::string& name, const std::string& value);
  void DropEnv(const std::string& name);
};

}  // namespace skorvel::testing

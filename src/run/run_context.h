// The whole state of one run of SKORVEL, and the configured screens it rotates.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "dos/external_program.h"

namespace dos {
struct RunDrives;
}

namespace skorvel {

/// The most entries a run walks; the control file's further entries are counted, not stored.
inline constexpr std::size_t kMaxEntries = 30;

/// One configured screen: variants are input name + number + extension; the BBS shows output name.
struct ScreenEntry {
  std::string inputName;
  std::string outputName;
  float lastVariant = 0;  // installed by the previous run, then the one chosen now
};

/// What the walk of one entry put in place, for the run's log.
struct EntryOutcome {
  std::string screen;   // the output name, such as WELCOME2
  std::string variant;  // the input name and number, such as LOGO3
  bool installed = false;  // false: the variant's ANSI file was missing and the screens were left
  std::vector<std::string> missingSources;  // the ASCII and Avatar files it lacked, "LOGO3.AVT"
};

struct SiteInfo {
  std::string systemName;
  std::string sysopName;
  std::string location;
};

struct RunContext {
  explicit RunContext(dos::RunDrives& runDrives) : drives(runDrives) {}

  // The drives the run works on, its entry's (dos/run_drives.h): every step resolves its DOS
  // names on them.
  dos::RunDrives& drives;
  // The interpreter the run's commands go to: the program COMSPEC names, or none for the
  // built-in one. A run's environment does not change while it runs, so it is read once, at
  // its start. Performance-critical: bench/file-work.sh (each copy of a run asked the
  // environment again).
  std::optional<std::string> comspec = dos::ComspecValue();
  bool nodeMode = false;
  std::string nodeSuffix;  // the node character, empty without a node
  std::string controlFileName;
  std::string stateFileName;
  std::string scratchFileName;
  std::string bbsDirectory;  // RA, upper-cased
  std::string programDir;    // SKORVEL, upper-cased; empty when unset
  // The options of the control file; each is on only when its line ends in Y.
  bool cycle = false;          // CYCLE: the next variant in turn; off, a variant by the clock
  bool asciiScreens = false;   // ASC: the ASCII screens are installed too
  bool avatarScreens = false;  // AVT: the Avatar screens are installed too
  std::vector<ScreenEntry> entries;  // in the control file's order, kMaxEntries at most
  SiteInfo siteInfo;
  std::string textPath;
  std::vector<EntryOutcome> walked;  // each entry walked so far, in order
  // What a step knows of a failure it may end with: a cause that the failure's own message
  // does not tell (RA a host path), shown below the failure report; empty when none.
  std::string failureCause;
  // Why the run may open no file (started as root without the BBS's owner to work as): it reads
  // its command line, which needs none, and ends there with this line. Empty when it may.
  std::string noFileWork;
};

/// A file of the program's own in ProgramDir: joined with "\" as it stands, no separator
/// removed; the name alone when ProgramDir is empty (the current directory).
inline std::string InProgramDir(const std::string& programDir, const std::string& name) {
  return programDir.empty() ? name : programDir + "\\" + name;
}
inline std::string InProgramDir(const RunContext& context, const std::string& name) {
  return InProgramDir(context.programDir, name);
}

/// Thrown by a step that ends the run on a condition it anticipates, after showing its message.
struct EarlyEnd {
  std::string reason;  // that message's first line, for the run's log; empty for the version screen
};

}  // namespace skorvel

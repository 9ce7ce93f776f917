// The whole state of one run of SKORVEL, and the configured screens it rotates.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace skorvel {

inline constexpr int kMaxEntries = 30;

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
};

struct SiteInfo {
  std::string systemName;
  std::string sysopName;
  std::string location;
};

struct RunContext {
  std::string version;
  bool nodeMode = false;
  std::string nodeSuffix;  // the node character, empty without a node
  std::string controlFileName;
  std::string stateFileName;
  std::string scratchFileName;
  std::string bbsDirectory;  // RA, upper-cased
  std::string programDir;    // SKORVEL, upper-cased; empty when unset
  std::string cycleOption;   // each option is on only when it is "Y"
  std::string asciiOption;
  std::string avatarOption;
  bool controlFileLoneLineFeeds = false;  // the control file holds an LF that follows no CR
  std::array<ScreenEntry, kMaxEntries + 1> entries;  // positions 1 to 30; 0 is never used
  int entryCount = 0;
  SiteInfo siteInfo;
  std::string textPath;
  std::vector<EntryOutcome> walked;  // each entry walked so far, in order
};

/// A file of the program's own in ProgramDir: joined with "\" as it stands, no separator
/// removed; the name alone when ProgramDir is empty (the current directory).
inline std::string InProgramDir(const RunContext& context, const std::string& name) {
  return context.programDir.empty() ? name : context.programDir + "\\" + name;
}

/// Thrown by a step that ends the run on a condition it anticipates, after showing its message.
struct EarlyEnd {
  std::string reason;  // that message's first line, for the run's log; empty for the version screen
};

}  // namespace skorvel

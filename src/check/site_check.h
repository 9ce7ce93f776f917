// What a run of a node would read, find and do, gathered without writing anything: the one
// source of the check's report and of the gallery's page.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "run/run_context.h"

namespace skorvel::check {

/// What an output screen holds now.
enum class Holding {
  kMissing,  // no such file
  kVariant,  // the bytes of one variant (ScreenFormat::nowVariant)
  kDefault,  // the bytes of the entry's default ASCII screen
  kDiffers,  // bytes of no variant
};

/// One file a variant of an entry is made of, in the census's terms.
struct Variant {
  std::string name;      // input name + number, as the listing spells it (LOGO1)
  bool chosen = false;   // a number the choice can give (1 to the count, 1 to 9 by the clock)
  std::string credits;   // the SAUCE title, author and group of its ANSI file, where it has them
};

/// One format of an entry's screen that a run installs: .ans always, .asc and .avt by their options.
struct ScreenFormat {
  std::string extension;               // ".ans", ".asc" or ".avt", as a run names the files
  std::string outputName;              // the output screen's DOS name
  bool outputPresent = false;
  std::vector<std::string> variantFiles;  // per Variant: the DOS name of its file, empty when missing
  std::string defaultName;             // .asc only: the entry's DEF + position + .ASC
  bool defaultPresent = false;
  Holding now = Holding::kMissing;
  int nowVariant = -1;                 // the Variant whose bytes the screen holds
  std::string nextSource;              // rotation: the DOS name the next run copies; empty: left as it is
  int nextVariant = -1;                // the Variant that is (-1: none, or the default screen)
};

struct EntryCheck {
  int position = 0;
  std::string inputName;   // trimmed, as the run uses it
  std::string outputName;  // trimmed, with the node character
  int count = 0;           // the census's count
  std::vector<Variant> variants;          // 1 to the count by number, then the counted files never chosen
  std::vector<std::string> missingNumbers;  // input name + number: chosen numbers without their .ans
  float lastVariant = 0;   // from the state file
  bool rotation = false;
  std::string nextVariant;  // rotation: the number the next run installs
  int drawnUpTo = 0;        // the clock: it draws 1 to this
  std::vector<ScreenFormat> formats;
};

struct SiteCheck {
  explicit SiteCheck(dos::RunDrives& drives) : context(drives) {}

  bool started = false;     // false: a run could not get to the entries (problems say why)
  bool endsAtStart = false;  // a run would end before it touches anything (problems say why)
  RunContext context;       // as a run would have it after reading the site
  std::string controlFile;  // the DOS name a run reads
  std::string controlFound; // how it is found
  std::string stateFile;
  int stateNumbers = -1;    // the numbers the state file holds; -1 when there is none yet
  std::vector<EntryCheck> entries;
  std::vector<std::string> problems;  // one line each
  std::vector<std::string> notes;     // worth knowing, no problem
};

/// Reads all that a run for the command tail (such as "#2", upper-cased) reads, in a run's
/// order, through the platform layer and the built-in listings kept in memory: nothing is
/// written, created, deleted or renamed on any drive.
SiteCheck CheckSite(dos::RunDrives& drives, std::string_view commandTail);

/// 0: a run would do its whole job with nothing to report; 1: problems; 2: a run could not start.
int ExitStatus(const SiteCheck& check);

}  // namespace skorvel::check
